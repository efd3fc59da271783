/*
 * Writes a landblock's whole text in one call to the shared landblock-file writer, and passes that
 * writer's success or error on unchanged.
 */
#include "write_lines.hpp"

#include <quillmere/tool_support/output_files.hpp>

namespace scenery_bake_determinism {

std::expected<void, quillmere_common::ContextError> write_lines(const std::filesystem::path& directory,
                                                               std::uint16_t landblock, const LineList& lines) {
    return quillmere_tool_support::write_landblock_file(directory, landblock, lines.text());
}

}  // namespace scenery_bake_determinism
