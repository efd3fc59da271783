/*
 * Bakes one landblock's scenery from a world's archives. It reads the landblock's terrain and
 * objects from the cell archive, works out building footprints, then places scenery through the
 * scene and mesh caches. Damage met along the way goes into problems_ with the landblock attached:
 * the landblock's own records, the region's, and what the caches noted during the bake.
 * append_lines and lines write the placements out as text, one line each.
 */
#include <quillmere/world/landblock_baker.hpp>

#include "fetch_record.hpp"
#include <quillmere/world/world.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/scenery_bake/building_footprint.hpp>
#include <quillmere/scenery_format/placement_line.hpp>

namespace quillmere_world {

using quillmere_dat::landblock::CellLandblock;
using quillmere_dat::landblock::LandblockInfo;
namespace file_ids = quillmere_dat::file_ids;

namespace {

// Reads one of `landblock`'s records; damage is noted in `problems`, and a
// record that does not decode counts as absent.
template <typename Record>
std::optional<Record> read_noting(const quillmere_dat::FileSource& cell, std::uint16_t landblock, std::uint32_t id,
                                  quillmere_dat::RecordKind kind, std::vector<RecordProblem>& problems) {
    auto read = read_record<Record>(cell, id);
    // baked_as_read records whether the record still decoded, which tells a record used from a
    // looping chain apart from one treated as absent.
    if (read.problem) problems.push_back({landblock, id, std::move(*read.problem), kind, read.record.has_value()});
    return std::move(read.record);
}

}  // namespace

LandblockBaker::LandblockBaker(const World& world, MathMode math_mode)
    : LandblockBaker(world.region, world.portal, world.cell, math_mode) {
    region_damage_ = world.region_damage;
}

std::optional<LandblockBake> LandblockBaker::bake(std::uint16_t landblock,
                                                  quillmere_scenery_bake::ObjectObserver* observer) {
    using quillmere_dat::RecordKind;
    // What the caches noted for answers given outside a bake (a caller that
    // looks up models itself) belongs to no landblock.
    (void)damage_.take();
    auto terrain = read_noting<CellLandblock>(cell_, landblock, file_ids::landblock_terrain(landblock),
                                              RecordKind::terrain, problems_);
    // Without terrain nothing else is read, but a terrain problem stays in problems_.
    if (!terrain) return std::nullopt;
    // The region is read once per world, so its damage is noted again for each landblock that
    // bakes.
    if (region_damage_) {
        problems_.push_back({landblock, file_ids::region, *region_damage_, RecordKind::region, true});
    }
    LandblockBake bake{std::move(*terrain), {}, {}};
    if (const auto info = read_noting<LandblockInfo>(cell_, landblock, file_ids::landblock_objects(landblock),
                                                     RecordKind::objects, problems_)) {
        // A missing or undecodable objects record leaves the buildings empty, and scenery is then
        // placed with nothing to avoid.
        bake.buildings = quillmere_scenery_bake::building_footprints(*info, meshes_, math_mode_);
    }
    // The landblock goes in shifted to the high half; for example, 0xA9B4 becomes 0xA9B40000.
    bake.placements = quillmere_scenery_bake::bake_landblock_impl(
        region_, bake.terrain, std::uint32_t{landblock} << 16, scenes_, meshes_, bake.buildings,
        {.observer = observer, .math_mode = math_mode_});
    // The take at the start emptied the log, so everything noted here came from this landblock's
    // bake.
    for (auto& record : damage_.take()) {
        problems_.push_back({landblock, record.file_id, std::move(record.reason), record.kind, record.baked_as_read});
    }
    return bake;
}

std::size_t LandblockBaker::append_lines(std::uint16_t landblock, std::string& out) {
    const auto baked = bake(landblock);
    // A failed bake appends nothing to `out` and counts 0.
    if (!baked) return 0;
    for (const auto& placement : baked->placements) {
        quillmere_scenery_format::append_placement_line(out, placement);
        out += '\n';
    }
    return baked->placements.size();
}

std::string LandblockBaker::lines(std::uint16_t landblock) {
    std::string out;
    append_lines(landblock, out);
    return out;
}

}  // namespace quillmere_world
