// Scenes and models that are in the portal archive but do not decode: the
// bake still writes what the check would (they count as absent), reports
// each with its kind, the decoder's reason and the landblocks it affected,
// and fails unless told to accept it.

#include "baking_the_demo_world.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/damaged_copy.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <string>

using test_world::Outcome;
using test_world::quote;

namespace {

using quillmere_dat::file_ids::file_id_text;
using scenery_bake_test::bake;

// The landblocks the report names for `record`: the text between its "("
// and ")".
std::string affected(const std::string& report, const std::string& record) {
    const auto line = report.find("  " + record + ", used by ");
    if (line == std::string::npos) return {};
    const auto open = report.find('(', line);
    return report.substr(open + 1, report.find(')', open) - open - 1);
}

}  // namespace

TEST(SceneryBake, DamagedScenesAndModelsAreReportedWithTheLandblocksTheyAffected) {
    QM_NEEDS_POSIX_SHELL();
    const std::string square = " --landblocks A3AE-AFBA";
    const Outcome healthy = bake(scenery_bake_test::demo_archives() + square + " --accept-damaged --out -");
    ASSERT_EQ(healthy.status, 0) << healthy.stderr_text;
    const auto damaged = quillmere_test_support::damaged_demo_portal(healthy.stdout_text);
    const std::string archives =
        "--portal " + quote(damaged.portal.string()) + " --cell " + quote(test_world::demo().cell.string());

    const Outcome refused = bake(archives + square + " --digest");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.stdout_text, test_world::golden().at("sha256") + "\n") << "the scene changes the bake";
    const std::string& report = refused.stderr_text;
    EXPECT_TRUE(report.starts_with("scenery-bake: 2 of 169 landblocks could not be read:\n")) << report;
    // The demo world's own cut scene, 0x12000FFE, is the fourth.
    EXPECT_NE(report.find("\nscenery-bake: 4 portal records could not be read, used by "), std::string::npos)
        << report;
    for (const auto& [id, kind] : {std::pair{damaged.scene, "scene"}, std::pair{damaged.graphics_object, "gfxobj"},
                                   std::pair{damaged.setup, "setup"}, std::pair{0x12000FFEU, "scene"}}) {
        const std::string record = file_id_text(id) + " " + kind;
        EXPECT_NE(affected(report, record), "") << record << "\n" << report;
    }
    EXPECT_TRUE(report.ends_with("; --accept-damaged accepts that and exits 0\n")) << report;

    // Every landblock is still baked and written; accepted, the damage is
    // still reported.
    const Outcome accepted = bake(archives + square + " --digest --accept-damaged --threads 3");
    EXPECT_EQ(accepted.status, 0);
    EXPECT_EQ(accepted.stdout_text, refused.stdout_text);
    EXPECT_EQ(accepted.stderr_text, report);

    // Tracing a landblock that used the scene names the first damaged
    // record it met, and traces it without them only when accepted, naming
    // each.
    const std::string landblock = affected(report, file_id_text(damaged.scene) + " scene").substr(0, 4);
    const std::string problem = "landblock " + landblock + ": scene " + file_id_text(damaged.scene) + " cannot be read: ";
    const Outcome traced = bake(archives + " --trace " + landblock + " --out -");
    EXPECT_EQ(traced.status, 1);
    EXPECT_TRUE(traced.stderr_text.starts_with("Error: landblock " + landblock + ": ")) << traced.stderr_text;
    EXPECT_NE(traced.stderr_text.find(" cannot be read: failed to fill whole buffer (give --accept-damaged to trace "
                                      "the landblock without it)"),
              std::string::npos)
        << traced.stderr_text;
    const Outcome traced_anyway = bake(archives + " --trace " + landblock + " --out - --accept-damaged");
    EXPECT_EQ(traced_anyway.status, 0) << traced_anyway.stderr_text;
    EXPECT_NE(traced_anyway.stderr_text.find("scenery-bake: " + problem), std::string::npos)
        << traced_anyway.stderr_text;
    EXPECT_NE(traced_anyway.stdout_text.find("\"outcome\":\"scene missing\""), std::string::npos);
}
