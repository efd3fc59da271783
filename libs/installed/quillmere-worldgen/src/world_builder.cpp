/*
 * Writes the portal archive and then the cell archive into one directory, and returns the first
 * write error.
 */
#include <quillmere/worldgen/world_builder.hpp>

#include <quillmere/common/try.hpp>

namespace quillmere_worldgen {

std::expected<void, quillmere_dat::error::DatError> WorldBuilder::write(const std::filesystem::path& directory) const {
    QM_TRY_VOID(portal_.write(directory / portal_file_name));
    QM_TRY_VOID(cell_.write(directory / cell_file_name));
    return {};
}

}  // namespace quillmere_worldgen
