#pragma once

#include <quillmere/tool_support/archive_locator.hpp>
#include <quillmere/common/context_error.hpp>

#include <expected>
#include <optional>
#include <ostream>
#include <string>

namespace scenery_bake_determinism {

using quillmere_common::ContextError;

// The environment variables the check reads, as raw values.
struct Environment {
    quillmere_tool_support::ArchiveEnvironment archives;  // QUILLMERE_PORTAL_DAT, QUILLMERE_CELL_DAT
    std::optional<std::string> determinism_out;    // QUILLMERE_DETERMINISM_OUT
    std::optional<std::string> math;               // QUILLMERE_MATH: platform (the default) or portable

    static Environment from_process();
};

// The whole check: choose the math mode, locate and open both archives, read
// the region, bake the landblock square twice, write both runs, compare them
// and report on `log`. Success is PASS; every failure, FAIL included, is the
// error to report.
std::expected<void, ContextError> run(const Environment& environment, std::ostream& log);

}  // namespace scenery_bake_determinism
