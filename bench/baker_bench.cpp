// The baker's speed in landblocks per second: every landblock of a world
// that has terrain, baked as the check bakes one (terrain and object records
// from the cell archive, building footprints, bake_landblock_impl), with the
// run's scene and mesh caches warm (kept across iterations, filled by an
// untimed pass) or cold (made afresh for every pass).
//
// Crowded landblocks (quillmere-mkworld --crowd): one landblock whose every
// vertex grows a scene of 1,000 to 4,000 objects, so that the overlap test
// weighs up to 324,000 footprints. Bake/crowded/KIND/growth bakes the 1,000-
// and the 4,000-object landblock in turns and reports the growth exponent
// log(t4000 / t1000) / log 4: 1 is linear, 2 quadratic.

#include "bench_data.hpp"
#include "bench_main.hpp"
#include "paired.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>
#include <quillmere/worldgen/crowded_world.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using quillmere_dat::DatDatabase;
namespace world_lib = quillmere_world;

struct World {
    DatDatabase portal;
    DatDatabase cell;
    quillmere_dat::file_type::region::Region region;
    std::vector<std::uint16_t> landblocks;  // every landblock with a terrain record
};

World open_world(const quillmere_bench::WorldPaths& paths) {
    auto portal = DatDatabase::open(paths.portal);
    if (!portal) quillmere_bench::setup_failure(portal.error().display());
    auto cell = DatDatabase::open(paths.cell);
    if (!cell) quillmere_bench::setup_failure(cell.error().display());
    auto region = world_lib::read_region(*portal);
    if (!region) quillmere_bench::setup_failure(region.error().report());
    auto landblocks = world_lib::world_landblocks(*cell);
    return {std::move(*portal), std::move(*cell), std::move(*region), std::move(landblocks)};
}

// Bakes every landblock once; the number of placements.
std::size_t bake_all(const World& world, world_lib::LandblockBaker& baker) {
    std::size_t placements = 0;
    for (const std::uint16_t landblock : world.landblocks) {
        const auto bake = baker.bake(landblock);
        if (bake) placements += bake->placements.size();
    }
    return placements;
}

void bake_world(benchmark::State& state, const World& world, bool warm) {
    std::optional<world_lib::LandblockBaker> baker;
    if (warm) {
        baker.emplace(world.region, world.portal, world.cell);
        bake_all(world, *baker);
    }
    std::size_t placements = 0;
    for (auto _ : state) {
        if (!warm) baker.emplace(world.region, world.portal, world.cell);
        placements = bake_all(world, *baker);
        benchmark::DoNotOptimize(placements);
    }
    const double landblocks = static_cast<double>(world.landblocks.size());
    state.counters["landblocks"] = landblocks;
    state.counters["placements"] = static_cast<double>(placements);
    state.counters["landblocks_per_s"] =
        benchmark::Counter(landblocks, benchmark::Counter::kIsIterationInvariantRate);
}

// A crowded world opened once, with a baker whose caches stay warm.
struct Crowded {
    quillmere_world::World world;
    std::unique_ptr<world_lib::LandblockBaker> baker;

    std::size_t bake() {
        const auto bake = baker->bake(quillmere_worldgen::crowded_landblock);
        if (!bake) quillmere_bench::setup_failure("the crowded landblock has no terrain");
        return bake->placements.size();
    }
};

Crowded& crowded(quillmere_worldgen::Crowd crowd, std::uint32_t objects) {
    static std::map<std::pair<quillmere_worldgen::Crowd, std::uint32_t>, std::unique_ptr<Crowded>> worlds;
    auto& slot = worlds[{crowd, objects}];
    if (!slot) {
        const auto paths = quillmere_bench::crowded_world(crowd, objects);
        auto opened = world_lib::World::open(paths.portal, paths.cell);
        if (!opened) quillmere_bench::setup_failure(opened.error().report());
        slot = std::make_unique<Crowded>(Crowded{std::move(*opened), nullptr});
        slot->baker = std::make_unique<world_lib::LandblockBaker>(slot->world);
        slot->bake();  // fills the caches
    }
    return *slot;
}

void bake_crowded(benchmark::State& state, quillmere_worldgen::Crowd crowd, std::uint32_t objects) {
    Crowded& world = crowded(crowd, objects);
    std::size_t placements = 0;
    for (auto _ : state) {
        placements = world.bake();
        benchmark::DoNotOptimize(placements);
    }
    state.counters["objects"] = 81.0 * objects;
    state.counters["placements"] = static_cast<double>(placements);
}

void crowded_growth(benchmark::State& state, quillmere_worldgen::Crowd crowd) {
    Crowded& small = crowded(crowd, 1000);
    Crowded& big = crowded(crowd, 4000);
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(big.bake()); }, [&] { benchmark::DoNotOptimize(small.bake()); });
    state.counters["growth_exponent"] = std::log(state.counters["vs_floor"]) / std::log(4.0);
}

void register_all() {
    static std::optional<World> demo;
    static std::optional<World> large;
    const auto demo_world = []() -> const World& {
        if (!demo) demo.emplace(open_world(quillmere_bench::demo_world()));
        return *demo;
    };
    const auto large_world = []() -> const World& {
        if (!large) large.emplace(open_world(quillmere_bench::large_world()));
        return *large;
    };
    benchmark::RegisterBenchmark("Bake/demo/warm", [=](benchmark::State& s) { bake_world(s, demo_world(), true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Bake/demo/cold", [=](benchmark::State& s) { bake_world(s, demo_world(), false); })
        ->Unit(benchmark::kMillisecond);
    // A pass over the whole large world takes seconds: a few passes are
    // enough.
    benchmark::RegisterBenchmark("Bake/large/warm", [=](benchmark::State& s) { bake_world(s, large_world(), true); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("Bake/large/cold", [=](benchmark::State& s) { bake_world(s, large_world(), false); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);

    for (const auto crowd : {quillmere_worldgen::Crowd::points, quillmere_worldgen::Crowd::slivers,
                             quillmere_worldgen::Crowd::clusters, quillmere_worldgen::Crowd::mixed}) {
        const std::string name = "Bake/crowded/" + std::string(quillmere_worldgen::crowd_name(crowd));
        for (const std::uint32_t objects : {1000U, 2000U, 4000U}) {
            benchmark::RegisterBenchmark((name + "/" + std::to_string(objects)).c_str(),
                                         [=](benchmark::State& s) { bake_crowded(s, crowd, objects); })
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((name + "/growth").c_str(),
                                     [=](benchmark::State& s) { crowded_growth(s, crowd); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(10);
    }
}

}  // namespace

int main(int argc, char** argv) { return quillmere_bench::run_benchmarks(argc, argv, register_all); }
