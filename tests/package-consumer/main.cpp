// Uses the installed libraries: writes an archive with one compressed file
// and reads it back, asks the terrain height of a flat landblock, then
// generates the demo world and bakes its centre landblock through the world
// library in one call.
#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/dat_writer.hpp>
#include <quillmere/scenery_bake/height.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/world.hpp>
#include <quillmere/worldgen/profiles.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

bool archive_round_trip(const std::filesystem::path& path) {
    quillmere_dat::DatWriter writer(256);
    writer.add_file(0x12345678, std::vector<std::uint8_t>(1000, 'q'), true);
    if (!writer.write(path)) return false;
    auto archive = quillmere_dat::DatDatabase::open(path);
    if (!archive) return false;
    auto bytes = archive->get_file(0x12345678);
    return bytes && *bytes == std::vector<std::uint8_t>(1000, 'q');
}

bool flat_height() {
    quillmere_scenery_bake::height::HeightGrid grid{};
    grid.fill(12.5F);
    return quillmere_scenery_bake::height::triangle_plane_height_from_grid(grid, 0xA9B4, 100.0F, 50.0F) == 12.5F;
}

// The README's example, checked: a world opened and one landblock baked.
bool bake_demo_landblock(const std::filesystem::path& folder) {
    if (!quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1).write(folder)) return false;

    auto world = quillmere_world::World::open(folder);
    if (!world) {
        std::fputs(world.error().report().c_str(), stderr);
        return false;
    }
    quillmere_world::LandblockBaker baker(*world);
    const auto bake = baker.bake(0xA9B4);
    const std::string lines = baker.lines(0xA9B4);
    std::printf("0xA9B4: %zu placements, %zu bytes of lines\n", bake ? bake->placements.size() : 0, lines.size());
    for (const auto& problem : baker.take_problems()) {
        std::printf("0x%08X: %s\n", static_cast<unsigned>(problem.file_id), problem.reason.c_str());
    }
    return bake && !bake->placements.empty() && lines.starts_with("{\"obj_id\":\"0x") && lines.ends_with("}\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path work = argv[1];
    std::filesystem::create_directories(work / "world");
    if (!archive_round_trip(work / "archive.dat")) return 1;
    if (!flat_height()) return 1;
    return bake_demo_landblock(work / "world") ? 0 : 1;
}
