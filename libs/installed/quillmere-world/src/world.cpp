#include <quillmere/world/world.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

namespace quillmere_world {

std::expected<quillmere_dat::DatDatabase, ContextError> open_archive(const std::filesystem::path& path,
                                                                     const std::string& context) {
    return QM_TRY_CONTEXT(quillmere_dat::DatDatabase::open(path), context);
}

std::expected<quillmere_dat::file_type::region::Region, ContextError> read_region(
    const quillmere_dat::DatDatabase& portal) {
    const auto bytes = QM_TRY_CONTEXT(portal.get_file(region_file_id), "fetch Region 0x13000000");
    quillmere_dat::utils::ByteReader reader(bytes);
    return QM_TRY_CONTEXT(quillmere_dat::file_type::region::Region::unpack(reader), "parse Region");
}

std::expected<World, ContextError> World::open(std::filesystem::path portal_path, std::filesystem::path cell_path) {
    auto portal = QM_TRY(open_archive(portal_path, "open portal"));
    auto cell = QM_TRY(open_archive(cell_path, "open cell"));
    auto region = QM_TRY(read_region(portal));
    return World{std::move(portal_path), std::move(cell_path), std::move(portal), std::move(cell), std::move(region)};
}

}  // namespace quillmere_world
