// How much work a small hostile world can ask for: each case builds a world
// whose files are shaped to multiply the work (a huge mesh under every
// object, a setup of thousands of parts, a scene list of 100,000 scenes, a
// landblock of 65,535 buildings, ...), bakes its landblock as the check
// bakes one, and prints the archive bytes against the wall time and the
// peak heap of opening the world and baking. Prints a Markdown table.
//
//   quillmere-bench-amplification [CASE...]     (default: every case)

#include "bench_data.hpp"
#include "heap_meter.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/world.hpp>
#include <quillmere/worldgen/crowded_world.hpp>
#include <quillmere/worldgen/model_content.hpp>
#include <quillmere/worldgen/world_builder.hpp>
#include <quillmere/worldgen/world_shape.hpp>

#include <quillmere/dat/landblock/landblock_info.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace wg = quillmere_worldgen;
using quillmere_common::math::Vector3;
using quillmere_dat::file_type::scene::Scene;
using quillmere_dat::file_type::setup_model::SetupModel;

constexpr std::uint16_t landblock = wg::crowded_landblock;
constexpr std::uint32_t scene_id = wg::ids::first_scene;
constexpr std::uint32_t first_model = 0x01000001;
constexpr std::uint32_t first_setup = 0x02000001;
constexpr std::uint32_t most_vertices = 65536;  // vertex ids are 16-bit: the most one object holds

// `count` distinct vertices on a ring of radius `radius`, from integers only.
std::vector<Vector3> ring_of(std::uint32_t count, float radius) {
    std::vector<Vector3> vertices;
    vertices.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A square ring: walk its four sides.
        const float t = static_cast<float>(i % (count / 4 + 1)) / static_cast<float>(count / 4 + 1);
        const float along = (2.0F * t - 1.0F) * radius;
        // The side comes from i % 4, so consecutive vertices rotate around the four sides instead
        // of filling one side before the next.
        switch (i % 4) {
            case 0: vertices.push_back({along, radius, 0.0F}); break;
            case 1: vertices.push_back({radius, -along, 0.0F}); break;
            case 2: vertices.push_back({-along, -radius, 0.0F}); break;
            default: vertices.push_back({-radius, along, 0.0F}); break;
        }
    }
    return vertices;
}

SetupModel setup_over(std::uint32_t id, std::vector<std::uint32_t> parts) {
    SetupModel setup;
    setup.id = id;
    // The size is read before parts is moved from, which keeps num_parts equal to the list that
    // ends up in setup.parts.
    setup.num_parts = static_cast<std::uint32_t>(parts.size());
    setup.parts = std::move(parts);
    return setup;
}

// A scene of `count` objects of `model_of(i)` spread over the vertex's cell.
Scene scene_of(std::uint32_t count, const std::function<std::uint32_t(std::uint32_t)>& model_of) {
    // Every scene built here takes scene_id; many-scenes overwrites the id afterwards for its
    // extra scenes.
    Scene scene{scene_id, {}};
    for (std::uint32_t i = 0; i < count; ++i) {
        // The objects sit on a 64 by 64 grid at 0.375 spacing, so i = 130 lands at (0.75, 0.75).
        // Index 4096 wraps back to (0, 0), and later objects repeat earlier positions.
        const float x = static_cast<float>(i % 64) * 0.375F;
        const float y = static_cast<float>(i / 64 % 64) * 0.375F;
        scene.objects.push_back(wg::object_at(model_of(i), x, y));
    }
    return scene;
}

// The region's one scene type lists scene_ids, and the given scene is written under its own id
// along with flat terrain for the landblock. Callers then add the models and setups that the
// scene's objects name.
wg::WorldBuilder base_world(const Scene& scene, std::vector<std::uint32_t> scene_ids = {scene_id}) {
    wg::WorldBuilder world;
    world.add_portal(wg::ids::region, wg::make_one_scene_type_region(std::move(scene_ids)));
    world.add_portal(scene.id, scene);
    world.add_cell(wg::ids::landblock_terrain(landblock), wg::make_flat_terrain(landblock, 1));
    return world;
}

// name is matched against the command-line arguments and printed in the case column, shape fills
// the world column, and build runs once per run().
struct Case {
    const char* name;
    const char* shape;
    std::function<wg::WorldBuilder()> build;
};

std::vector<Case> cases() {
    return {
        {"big-mesh", "one 65,536-vertex graphics object under each of a scene's 64 objects",
         [] {
             // All 64 objects name the same model, so the one large mesh is reached 64 times.
             auto world = base_world(scene_of(64, [](std::uint32_t) { return first_model; }));
             world.add_portal(first_model, wg::make_outline_object(first_model, ring_of(most_vertices, 0.1F)));
             return world;
         }},
        {"repeated-part", "a setup listing one 65,536-vertex part 10,000 times, under 64 objects",
         [] {
             auto world = base_world(scene_of(64, [](std::uint32_t) { return first_setup; }));
             world.add_portal(first_model, wg::make_outline_object(first_model, ring_of(most_vertices, 0.1F)));
             // The setup's part list holds 10,000 copies of the same model id.
             world.add_portal(first_setup, setup_over(first_setup, std::vector<std::uint32_t>(10000, first_model)));
             return world;
         }},
        {"many-parts", "a setup of 10,000 distinct 8-vertex parts, under 64 objects",
         [] {
             auto world = base_world(scene_of(64, [](std::uint32_t) { return first_setup; }));
             std::vector<std::uint32_t> parts;
             for (std::uint32_t i = 0; i < 10000; ++i) {
                 // Each part is its own portal entry, with ids first_model through first_model +
                 // 9999.
                 world.add_portal(first_model + i, wg::make_outline_object(first_model + i, ring_of(8, 0.1F)));
                 parts.push_back(first_model + i);
             }
             world.add_portal(first_setup, setup_over(first_setup, std::move(parts)));
             return world;
         }},
        {"many-setups", "400 setups over one 65,536-vertex part, one object each",
         [] {
             // Object i names setup first_setup + i, so each of the 400 objects reaches the shared
             // part through a different setup.
             auto world = base_world(scene_of(400, [](std::uint32_t i) { return first_setup + i; }));
             world.add_portal(first_model, wg::make_outline_object(first_model, ring_of(most_vertices, 0.1F)));
             for (std::uint32_t i = 0; i < 400; ++i) world.add_portal(first_setup + i, setup_over(first_setup + i, {first_model}));
             return world;
         }},
        {"many-scenes", "a scene type listing 100,000 scenes (1,000 of them written)",
         [] {
             std::vector<std::uint32_t> ids;
             // The scene type lists 100,000 ids, but only scene_id through scene_id + 999 are
             // written; the rest name no scene in the archive.
             for (std::uint32_t i = 0; i < 100000; ++i) ids.push_back(scene_id + i);
             auto world = base_world(scene_of(16, [](std::uint32_t) { return first_model; }), ids);
             // The loop starts at 1 because base_world already wrote the scene under scene_id.
             for (std::uint32_t i = 1; i < 1000; ++i) {
                 Scene scene = scene_of(16, [](std::uint32_t) { return first_model; });
                 scene.id = scene_id + i;
                 world.add_portal(scene.id, scene);
             }
             world.add_portal(first_model, wg::make_outline_object(first_model, ring_of(8, 0.1F)));
             return world;
         }},
        {"many-buildings", "a landblock of 65,535 buildings (the most its count holds), 1,000 objects per vertex",
         [] {
             auto world = base_world(scene_of(1000, [](std::uint32_t) { return first_model; }));
             world.add_portal(first_model, wg::make_outline_object(first_model, ring_of(8, 0.05F)));
             quillmere_dat::landblock::LandblockInfo info;
             info.id = wg::ids::landblock_objects(landblock);
             // Buildings fill a 256-wide grid at 0.75 spacing. For example, i = 300 sits at (33,
             // 0.75), and the last rows reach y = 255 * 0.75.
             for (std::uint32_t i = 0; i < 65535; ++i) {
                 quillmere_dat::landblock::BuildInfo building;
                 building.model_id = first_model;
                 building.frame.origin = {static_cast<float>(i % 256) * 0.75F, static_cast<float>(i / 256) * 0.75F,
                                          0.0F};
                 building.frame.orientation = {1.0F, 0.0F, 0.0F, 0.0F};
                 info.buildings.push_back(building);
             }
             world.add_cell(info.id, info);
             return world;
         }},
        {"crowded-points", "a scene of 4,000 one-point objects at every vertex (quillmere-mkworld --crowd points)",
         [] { return wg::build_crowded_world(wg::Crowd::points, 4000, 1); }},
    };
}

// The figure is the combined size of the two written archives, portal and cell.
std::uintmax_t archive_bytes(const fs::path& folder) {
    return fs::file_size(folder / wg::portal_file_name) + fs::file_size(folder / wg::cell_file_name);
}

void run(const Case& c) {
    const fs::path folder = quillmere_bench::data_directory() / "amplification" / c.name;
    // The folder is emptied and recreated, so files from an earlier run of the same case cannot
    // change the sizes or the opened world. A failed write stops the run through setup_failure.
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (auto written = c.build().write(folder); !written) quillmere_bench::setup_failure(written.error().display());

    std::size_t placements = 0;
    // The clock starts after writing, so the timed span covers only opening the world and baking
    // inside measure_heap.
    const auto start = std::chrono::steady_clock::now();
    const auto heap = quillmere_bench::measure_heap([&] {
        auto world = quillmere_world::World::open(folder / wg::portal_file_name, folder / wg::cell_file_name);
        if (!world) quillmere_bench::setup_failure(world.error().report());
        quillmere_world::LandblockBaker baker(*world);
        const auto bake = baker.bake(landblock);
        // If the bake yields no value, placements stays 0 and the row is still printed.
        if (bake) placements = bake->placements.size();
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Archive size and peak heap are shown in decimal megabytes (bytes / 1e6).
    std::printf("| %s | %s | %.2f MB | %.3f s | %.1f MB | %zu |\n", c.name, c.shape,
                static_cast<double>(archive_bytes(folder)) / 1e6, seconds, static_cast<double>(heap.peak) / 1e6,
                placements);
}

// This row only opens the prebuilt archive and counts its file ids. Nothing is baked, so the
// placements cell stays empty.
void run_directory() {
    const fs::path archive = quillmere_bench::million_file_archive();
    const auto start = std::chrono::steady_clock::now();
    std::size_t entries = 0;
    const auto heap = quillmere_bench::measure_heap([&] {
        auto opened = quillmere_dat::DatDatabase::open(archive);
        if (!opened) quillmere_bench::setup_failure(opened.error().display());
        entries = opened->file_ids().size();
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("| million-entries | opening an archive of %zu entries | %.2f MB | %.3f s | %.1f MB | |\n", entries,
                static_cast<double>(fs::file_size(archive)) / 1e6, seconds, static_cast<double>(heap.peak) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    // argv + 1 skips the program name; each remaining argument names a case to run.
    std::vector<std::string_view> wanted(argv + 1, argv + argc);
    const auto selected = [&](std::string_view name) {
        // With no arguments every case is selected. An argument that matches no name selects
        // nothing and raises no error.
        return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    };
    // The header row and Markdown separator are printed once, before any case rows.
    std::printf("| case | world | archive bytes | open + bake | peak heap | placements |\n|---|---|---|---|---|---|\n");
    for (const auto& c : cases()) {
        if (selected(c.name)) run(c);
    }
    // million-entries is not in cases(), so it is checked by name here and always prints last.
    if (selected("million-entries")) run_directory();
    return 0;
}
