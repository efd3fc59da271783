// scenery-diff --archives, run as a child process on bakes of the demo world
// and of its patched second version (quillmere_worldgen::patch_world): each
// landblock whose scenery moved is explained by records the patch changed.

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/world_patch.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

namespace fs = std::filesystem;
using test_world::Outcome;
using test_world::quote;

namespace {

// Bakes the world whose two archives sit in `world` into the folder `out`, and fails the test when
// scenery-bake exits non-zero.
void bake_world(const fs::path& world, const fs::path& out) {
    const Outcome baked = test_world::run_command(
        quote(SCENERY_BAKE_EXE) + " --portal " + quote((world / "client_portal.dat").string()) + " --cell " +
        quote((world / "client_cell_1.dat").string()) + " --accept-damaged --replace --out " + quote(out.string()));
    ASSERT_EQ(baked.status, 0) << baked.stderr_text;
}

}  // namespace

TEST(SceneryDiffArchives, EveryMovedLandblockIsExplainedByRecordsThePatchChanged) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path root = test_world::scratch() / "diff-archives";
    const fs::path old_world = test_world::demo().portal.parent_path();
    const fs::path new_world = root / "patched";
    fs::create_directories(new_world);
    // Builds the demo profile with seed 1 and lets patch_world edit it in place. Each changed
    // record's id is kept in the text form that the report's "id" fields use, so the two can be
    // matched below.
    auto world = quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1);
    std::set<std::string> patched;
    for (const auto& change : quillmere_worldgen::patch_world(world)) {
        patched.insert(quillmere_dat::file_ids::file_id_text(change.id));
    }
    ASSERT_TRUE(world.write(new_world).has_value());
    bake_world(old_world, root / "old-bake");
    bake_world(new_world, root / "new-bake");

    // JSON Lines are asked for so that each line parses. "causes" lines carry a landblock and its
    // explained_by records, and "landblock" lines carry a status.
    const Outcome diffed = test_world::run_command(quote(SCENERY_DIFF_EXE) + " " + quote((root / "old-bake").string()) +
                                                   " " + quote((root / "new-bake").string()) + " --json --archives " +
                                                   quote(old_world.string()) + " " + quote(new_world.string()));
    // The patch moved scenery, so the bakes differ and the status is 1.
    EXPECT_EQ(diffed.status, 1) << diffed.stderr_text;
    std::istringstream lines(diffed.stdout_text);
    std::set<std::string> differing;
    std::set<std::string> explained;
    std::set<std::string> causes;
    for (std::string line; std::getline(lines, line);) {
        const auto parsed = nlohmann::json::parse(line);
        if (parsed.value("type", "") == "causes") {
            const auto landblock = parsed.at("landblock").get<std::string>();
            // Each explained landblock must name at least one record, and every record it names
            // must be one the patch changed.
            EXPECT_FALSE(parsed.at("explained_by").empty()) << landblock;
            explained.insert(landblock);
            for (const auto& cause : parsed.at("explained_by")) {
                const auto id = cause.at("id").get<std::string>();
                EXPECT_TRUE(patched.contains(id)) << landblock << " " << id;
                causes.insert(id);
            }
        } else if (parsed.value("type", "") == "landblock" && parsed.value("status", "") == "differing") {
            differing.insert(parsed.at("landblock").get<std::string>());
        }
    }
    EXPECT_FALSE(differing.empty()) << diffed.stdout_text;
    // Set equality means every differing landblock has a causes line, and no causes line names a
    // landblock that does not differ.
    EXPECT_EQ(explained, differing);
    // The moved scene object and the replaced setup part both moved scenery.
    EXPECT_TRUE(causes.contains("0x1200003D")) << diffed.stdout_text;
    EXPECT_TRUE(causes.contains("0x02000101")) << diffed.stdout_text;

    // The second archive folder does not exist, so the comparison cannot be made. The run exits 2,
    // and the error names the path it failed to open.
    const Outcome missing =
        test_world::run_command(quote(SCENERY_DIFF_EXE) + " " + quote((root / "old-bake").string()) + " " +
                                quote((root / "new-bake").string()) + " --archives " + quote(old_world.string()) + " " +
                                quote((root / "none").string()));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.stderr_text.find("open " + (root / "none").string()), std::string::npos) << missing.stderr_text;

    // The suggested traces name each side's archives and run as printed.
    const Outcome text = test_world::run_command(quote(SCENERY_DIFF_EXE) + " " + quote((root / "old-bake").string()) +
                                                 " " + quote((root / "new-bake").string()) + " --archives " +
                                                 quote(old_world.string()) + " " + quote(new_world.string()));
    // The text report's suggested trace commands are found by their two-space indent. Each runs
    // from root with the built scenery-bake in place of the printed name, must succeed and must
    // name its side's archives with --world. There is one per side, so two in all.
    std::size_t traced = 0;
    std::istringstream suggested(text.stdout_text);
    for (std::string line; std::getline(suggested, line);) {
        if (!line.starts_with("  scenery-bake ")) continue;
        const Outcome trace = test_world::run_command("cd " + quote(root.string()) + " && " + quote(SCENERY_BAKE_EXE) +
                                                      line.substr(std::string("  scenery-bake").size()));
        EXPECT_EQ(trace.status, 0) << line << "\n" << trace.stderr_text;
        EXPECT_NE(line.find(" --world "), std::string::npos) << line;
        ++traced;
    }
    EXPECT_EQ(traced, 2U) << text.stdout_text;

    // Another seed's world shares no landblock record with the demo world:
    // its archives are not a version of it.
    const fs::path other_world = root / "other-seed";
    fs::create_directories(other_world);
    // Seed 2 gives a different world built the same way.
    ASSERT_TRUE(quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 2).write(other_world).has_value());
    const Outcome unrelated =
        test_world::run_command(quote(SCENERY_DIFF_EXE) + " " + quote((root / "old-bake").string()) + " " +
                                quote((root / "new-bake").string()) + " --archives " + quote(old_world.string()) + " " +
                                quote(other_world.string()));
    EXPECT_EQ(unrelated.status, 2);
    // The whole error text is checked, along with an empty standard output: the unrelated archives
    // are refused before any report is written.
    EXPECT_EQ(unrelated.stderr_text, "Error: --archives " + old_world.string() + " " + other_world.string() +
                                         ": their client_cell_1.dat have no file in common: they are not two "
                                         "versions of one world\n");
    EXPECT_EQ(unrelated.stdout_text, "");
}
