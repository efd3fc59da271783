#include <quillmere/world/world.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

namespace quillmere_world {

std::expected<quillmere_dat::DatDatabase, ContextError> open_archive(const std::filesystem::path& path,
                                                                     const std::string& context) {
    auto database = quillmere_dat::DatDatabase::open(path);
    if (!database) return std::unexpected(ContextError::wrap(context, database.error()));
    return std::move(*database);
}

std::expected<quillmere_dat::file_type::region::Region, ContextError> read_region(
    const quillmere_dat::DatDatabase& portal) {
    const auto bytes = portal.get_file(region_file_id);
    if (!bytes) return std::unexpected(ContextError::wrap("fetch Region 0x13000000", bytes.error()));
    quillmere_dat::utils::ByteReader reader(*bytes);
    auto region = quillmere_dat::file_type::region::Region::unpack(reader);
    if (!region) return std::unexpected(ContextError::wrap("parse Region", region.error()));
    return std::move(*region);
}

std::expected<World, ContextError> World::open(std::filesystem::path portal_path, std::filesystem::path cell_path) {
    auto portal = QM_TRY(open_archive(portal_path, "open portal"));
    auto cell = QM_TRY(open_archive(cell_path, "open cell"));
    auto region = QM_TRY(read_region(portal));
    return World{std::move(portal_path), std::move(cell_path), std::move(portal), std::move(cell), std::move(region)};
}

}  // namespace quillmere_world
