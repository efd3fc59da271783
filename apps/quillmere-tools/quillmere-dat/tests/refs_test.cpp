// quillmere-dat refs, run as a child process on two archives written here,
// so that every reference is known: the region's scene lists, scenes'
// models, a setup's parts, a landblock's placed objects and buildings.

#include "written_archive.hpp"

#include <quillmere/dat/dat_writer.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/world_builder.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace dat_tool_test;

namespace {

namespace region = quillmere_dat::file_type::region;
using quillmere_worldgen::WorldBuilder;

// These are the ids the records below use. model and other_model are only named; they are never
// written as files of their own.
constexpr std::uint32_t first_scene = 0x12000001;
constexpr std::uint32_t second_scene = 0x12000002;
constexpr std::uint32_t model = 0x01000010;
constexpr std::uint32_t other_model = 0x01000011;
constexpr std::uint32_t setup = 0x02000020;
constexpr std::uint32_t objects_record = 0xA9B4FFFE;

// Builds a placement that sets only the placed id, which refs reports as objects[i].obj_id.
quillmere_dat::file_type::object_desc::ObjectDesc placing(std::uint32_t what) {
    quillmere_dat::file_type::object_desc::ObjectDesc object;
    object.obj_id = what;
    return object;
}

struct Archives {
    fs::path portal;
    fs::path cell;
};

// The first scene places the model and the setup, the second the model;
// the setup's parts are the model and another; the region lists the first
// scene in both its scene types and the second in one; the landblock places
// the setup, then the model, and builds with the model.
const Archives& archives() {
    // The static lambda writes both archives once, on the first call, and every later test
    // searches the same files.
    static const Archives written = [] {
        Archives a{test_world::scratch() / "refs-portal.dat", test_world::scratch() / "refs-cell.dat"};
        region::Region r;
        r.id = quillmere_dat::file_ids::region;
        r.name = "Refs";
        r.part_flags = region::part_scene;
        r.scene_desc =
            region::SceneDesc{{region::SceneType{0, {first_scene}}, region::SceneType{1, {second_scene, first_scene}}}};
        quillmere_dat::file_type::setup_model::SetupModel s;
        s.id = setup;
        s.parts = {model, other_model};
        quillmere_dat::landblock::LandblockInfo objects;
        objects.id = objects_record;
        // objects[0] places the setup and objects[1] places the model; these are the indexes the
        // expected output names.
        objects.objects = {{setup, {}}, {model, {}}};
        objects.buildings.push_back({model, {}, 0, {}});

        quillmere_dat::DatWriter portal(256);
        // The region is added with the compression flag set, while the other records use
        // add_file's default.
        portal.add_file(r.id, WorldBuilder::pack(r), true);
        portal.add_file(first_scene, WorldBuilder::pack(quillmere_dat::file_type::scene::Scene{
                                         first_scene, {placing(model), placing(setup)}}));
        portal.add_file(second_scene,
                        WorldBuilder::pack(quillmere_dat::file_type::scene::Scene{second_scene, {placing(model)}}));
        portal.add_file(setup, WorldBuilder::pack(s));
        quillmere_dat::DatWriter cell(256);
        cell.add_file(objects_record, WorldBuilder::pack(objects));
        EXPECT_TRUE(portal.write(a.portal).has_value());
        EXPECT_TRUE(cell.write(a.cell).has_value());
        return a;
    }();
    return written;
}

// Every search names the portal archive, then the cell archive, then the given arguments.
Outcome refs(const std::string& arguments) {
    return dat("refs " + quote(archives().portal.string()) + " " + quote(archives().cell.string()) + " " + arguments);
}

}  // namespace

TEST(DatRefs, EveryRecordThatNamesAnIdAndNoOther) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome to_model = refs("01000010");
    EXPECT_EQ(to_model.status, 0) << to_model.stderr_text;
    // Results come in ascending id of the naming record, and within one record in field order.
    // other_model never appears because it is a different id from the one searched.
    EXPECT_EQ(to_model.stdout_text,
              "0x02000020 setup parts[0] → 0x01000010\n"
              "0x12000001 scene objects[0].obj_id → 0x01000010\n"
              "0x12000002 scene objects[0].obj_id → 0x01000010\n"
              "0xA9B4FFFE objects objects[1].id → 0x01000010\n"
              "0xA9B4FFFE objects buildings[0].model_id → 0x01000010\n");

    // The id is accepted both with and without the 0x prefix.
    const Outcome to_scene = refs("0x12000001");
    EXPECT_EQ(to_scene.stdout_text,
              "0x13000000 region scene_desc.scene_types[0].scenes[0] → 0x12000001\n"
              "0x13000000 region scene_desc.scene_types[1].scenes[1] → 0x12000001\n");

    const Outcome to_setup = refs("02000020");
    EXPECT_EQ(to_setup.stdout_text,
              "0x12000001 scene objects[1].obj_id → 0x02000020\n"
              "0xA9B4FFFE objects objects[0].id → 0x02000020\n");

    // Nothing found is said, and is exit 1, as for a search that finds nothing.
    const Outcome unnamed = refs("01000099");
    // A search that finds no reference exits 1 with empty stdout and puts its message on stderr.
    EXPECT_EQ(unnamed.status, 1);
    EXPECT_EQ(unnamed.stdout_text, "");
    EXPECT_TRUE(unnamed.stderr_text.starts_with("quillmere-dat refs: no record names 0x01000099 ("))
        << unnamed.stderr_text;
}

TEST(DatRefs, FromListsWhatARecordNames) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome from_setup = refs("02000020 --from");
    EXPECT_EQ(from_setup.status, 0) << from_setup.stderr_text;
    // With --from, the setup's own references are listed, one per element of parts.
    EXPECT_EQ(from_setup.stdout_text,
              "0x02000020 setup parts[0] → 0x01000010\n"
              "0x02000020 setup parts[1] → 0x01000011\n");
    EXPECT_EQ(refs("A9B4FFFE --from").stdout_text,
              "0xA9B4FFFE objects objects[0].id → 0x02000020\n"
              "0xA9B4FFFE objects objects[1].id → 0x01000010\n"
              "0xA9B4FFFE objects buildings[0].model_id → 0x01000010\n");

    const Outcome absent = refs("01000099 --from");
    EXPECT_EQ(absent.status, 1);
    // An id found in neither archive is an error that names both archive paths.
    EXPECT_EQ(absent.stderr_text, "Error: 0x01000099 is not in " + archives().portal.string() + ", " +
                                      archives().cell.string() + "\n");
}

TEST(DatRefs, DamagedRecordsAreListedAndFailTheSearch) {
    QM_NEEDS_POSIX_SHELL();
    // The demo world's truncated scene cannot be searched.
    const Outcome searched = dat("refs " + quote(test_world::demo().portal.string()) + " 01001001");
    // The demo world's 0x12000FFE fails to decode, so the search exits 1 and lists it on stderr,
    // yet still prints the references it did find.
    EXPECT_EQ(searched.status, 1);
    EXPECT_NE(searched.stderr_text.find("records could not be searched:\n  0x12000FFE: decode Scene: "),
              std::string::npos)
        << searched.stderr_text;
    EXPECT_NE(searched.stdout_text.find(" → 0x01001001\n"), std::string::npos);
    const Outcome accepted = dat("refs " + quote(test_world::demo().portal.string()) + " 01001001 --accept-damaged");
    EXPECT_EQ(accepted.status, 0);
    // --accept-damaged changes only the exit status: stdout matches the search without it.
    EXPECT_EQ(accepted.stdout_text, searched.stdout_text);
}
