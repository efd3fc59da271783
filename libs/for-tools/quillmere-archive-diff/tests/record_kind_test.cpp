// The kind of a record from its id, and for scenes from the region's lists.

#include <quillmere/archive_diff/record_kind.hpp>

#include <quillmere/dat/dat_writer.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/world_builder.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace {

using quillmere_archive_diff::KindRule;
using quillmere_archive_diff::RecordKind;

// The archive is written to a scratch file and opened again; a failed write is recorded by
// EXPECT_TRUE but the open still runs, and `.value()` throws if the open fails.
quillmere_dat::DatDatabase opened(const quillmere_dat::DatWriter& writer, const char* name) {
    const auto path = test_world::scratch() / name;
    EXPECT_TRUE(writer.write(path).has_value());
    return std::move(quillmere_dat::DatDatabase::open(path).value());
}

}  // namespace

TEST(RecordKind, FromTheIdAndTheRegionsSceneLists) {
    namespace region = quillmere_dat::file_type::region;
    region::Region r;
    r.id = quillmere_dat::file_ids::region;
    r.part_flags = region::part_scene;
    // The one scene type lists two ids: 0x12000001, which the portal rule then reports as a scene,
    // and 0x0102FFFF, an id that is also a landblock's.
    r.scene_desc = region::SceneDesc{{region::SceneType{0, {0x12000001, 0x0102FFFF}}}};
    quillmere_dat::DatWriter portal(256);
    portal.add_file(r.id, quillmere_worldgen::WorldBuilder::pack(r));
    quillmere_dat::DatWriter cell(256);
    // The cell archive holds a single file under 0xA9B4FFFF and no region, and in its cases the
    // scene id has no kind.
    cell.add_file(0xA9B4FFFF, {1, 2, 3});

    const KindRule portal_rule = KindRule::of(opened(portal, "kinds-portal.dat"));
    const KindRule cell_rule = KindRule::of(opened(cell, "kinds-cell.dat"));
    // Each id is asked of both rules, since one id can have a different kind, or none, depending
    // on the archive: 0x0102FFFF is a gfxobj in the portal archive but terrain in the cell
    // archive.
    const struct {
        std::uint32_t id;
        std::optional<RecordKind> in_portal;
        std::optional<RecordKind> in_cell;
    } cases[] = {
        {0x13000000, RecordKind::region, RecordKind::region},
        {0xA9B4FFFF, RecordKind::terrain, RecordKind::terrain},
        {0xA9B4FFFE, RecordKind::objects, RecordKind::objects},
        // A model's id that is also a landblock's: the model in the portal archive.
        {0x0102FFFF, RecordKind::gfxobj, RecordKind::terrain},
        {0x02000101, RecordKind::setup, RecordKind::setup},
        {0x12000001, RecordKind::scene, std::nullopt},
        {0x12000002, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(portal_rule.kind_of(c.id), c.in_portal) << std::hex << c.id;
        EXPECT_EQ(cell_rule.kind_of(c.id), c.in_cell) << std::hex << c.id;
    }
    // The region written above was decoded, so the portal rule's scene answers come from its
    // lists.
    EXPECT_FALSE(portal_rule.region_undecodable());
}
