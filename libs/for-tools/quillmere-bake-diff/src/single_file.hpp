#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/scenery_format/manifest.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

// A bake written as one file (scenery-bake --out FILE.jsonl): every
// landblock's lines one after the other, with nothing that names the
// landblocks. They are found again from what is known about them.
namespace quillmere_bake_diff::single_file {

using quillmere_common::ContextError;

// The largest single file compared (a whole generated world's is 1.1 GB).
inline constexpr std::uint64_t most_file_bytes = std::uint64_t{4} << 30;

// Some lines of the file, whole.
struct Part {
    std::string_view content;
    std::size_t first_line = 1;  // of the file, from 1
    std::size_t lines = 0;
};

// The file cut where the baker's order starts over: within a landblock
// placements come in vertex order, then object order, each (vertex, object)
// once, so a line whose (vertex, object) does not come after the line
// before it starts the next landblock. A landblock without placements
// leaves no part, and one whose placements all come after the previous
// one's last shares its part; two bakes of the same landblocks are cut
// alike. A line that is not a placement fails with "{name} line N: {why}".
[[nodiscard]] std::expected<std::vector<Part>, ContextError> parts_by_order(std::string_view content,
                                                                            const std::string& name);

// The manifest of the file, cut into the landblocks of `shape` by their
// line counts: for a file of the same landblocks, the manifest of its bake.
// A file with more or fewer lines than `shape` counts fails ("{name} holds
// N lines where {shape_name} counts M: ...").
[[nodiscard]] std::expected<quillmere_scenery_format::Manifest, ContextError> manifest_like(
    std::string_view content, const std::string& name, const quillmere_scenery_format::Manifest& shape,
    const std::string& shape_name);

}  // namespace quillmere_bake_diff::single_file
