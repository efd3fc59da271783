/*
 * Opens a world from a portal archive and a cell archive, then reads and parses the region record
 * from the portal. Each step wraps its error with a label, so a report names the step that failed.
 * Damage the region read reports does not fail the open; it is kept as text in the World.
 */
#include <quillmere/world/world.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

namespace quillmere_world {

std::expected<quillmere_dat::DatDatabase, ContextError> open_archive(const std::filesystem::path& path,
                                                                     const std::string& context) {
    return QM_TRY_CONTEXT(quillmere_dat::DatDatabase::open(path), context);
}

std::expected<quillmere_dat::file_type::region::Region, ContextError> read_region(
    const quillmere_dat::DatDatabase& portal, std::optional<std::string>* damage) {
    const auto read = QM_TRY_CONTEXT(portal.read_file(region_file_id), "fetch Region 0x13000000");
    // The read still succeeds with damage. Its text is stored only when the caller passes a
    // pointer, and the region is parsed from the same bytes.
    if (damage != nullptr && read.damage) *damage = read.damage->display();
    quillmere_dat::utils::ByteReader reader(read.bytes);
    return QM_TRY_CONTEXT(quillmere_dat::file_type::region::Region::unpack(reader), "parse Region");
}

std::expected<World, ContextError> World::open(std::filesystem::path portal_path, std::filesystem::path cell_path) {
    // The portal is opened first, then the cell, then the region is read. The first failure is
    // returned and later steps do not run.
    auto portal = QM_TRY(open_archive(portal_path, "open portal"));
    auto cell = QM_TRY(open_archive(cell_path, "open cell"));
    std::optional<std::string> region_damage;
    auto region = QM_TRY(read_region(portal, &region_damage));
    return World{std::move(portal_path), std::move(cell_path), std::move(portal),
                 std::move(cell),        std::move(region),    std::move(region_damage)};
}

std::expected<World, ContextError> World::open(const std::filesystem::path& folder) {
    // Joins the fixed portal and cell file names onto the folder.
    return open(folder / portal_file_name, folder / cell_file_name);
}

}  // namespace quillmere_world
