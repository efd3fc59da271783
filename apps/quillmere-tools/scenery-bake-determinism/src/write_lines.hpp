#pragma once

#include "line_list.hpp"

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>

namespace scenery_bake_determinism {

// Writes one landblock's lines as its file "0x{lb}.scenery.jsonl" in
// `directory`, created or truncated, in one write. Fails with "write {path}"
// and the file system's error as its cause.
std::expected<void, quillmere_common::ContextError> write_lines(const std::filesystem::path& directory,
                                                               std::uint16_t landblock, const LineList& lines);

}  // namespace scenery_bake_determinism
