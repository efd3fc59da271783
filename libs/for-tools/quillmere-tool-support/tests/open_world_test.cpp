// Where the tools look for the archives: the command line's path, then the
// archive's variable when set and not empty, then the fixed places; and what
// they say when an archive is not there or is not the one it should be.

#include <quillmere/tool_support/open_world.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere_tool_support;
using quillmere_tool_support::ArchiveEnvironment;

namespace {

const fs::path& portal() { return test_world::demo().portal; }
const fs::path& cell() { return test_world::demo().cell; }

fs::path missing(const std::string& name) { return test_world::scratch() / "absent" / name; }

bool any_fixed_place_exists() {
    for (const auto paths : {quillmere_tool_support::portal_fixed_paths(), quillmere_tool_support::cell_fixed_paths()}) {
        for (const auto& path : paths) {
            if (fs::exists(path)) return true;
        }
    }
    return false;
}

// The failure's chain, or a failure of the test when the world opened.
std::vector<std::string> failure(const ArchivePaths& paths, const ArchiveEnvironment& environment) {
    const auto world = open_world(paths, environment);
    EXPECT_FALSE(world.has_value());
    return world ? std::vector<std::string>{} : world.error().chain();
}

}  // namespace

TEST(OpenWorld, ThePathOnTheCommandLineComesBeforeTheVariable) {
    const ArchiveEnvironment elsewhere{missing("portal.dat").string(), missing("cell.dat").string()};
    const auto world = open_world({portal(), cell()}, elsewhere);
    ASSERT_TRUE(world.has_value()) << world.error().report();
    EXPECT_EQ(world->portal_path, portal());
    EXPECT_EQ(world->cell_path, cell());
}

TEST(OpenWorld, TheVariableIsUsedWhenNoPathIsGiven) {
    const auto world = open_world({}, {portal().string(), cell().string()});
    ASSERT_TRUE(world.has_value()) << world.error().report();
    EXPECT_EQ(world->portal_path, portal());
    EXPECT_EQ(world->cell_path, cell());

    // Each archive is looked for on its own.
    const auto mixed = open_world({portal(), std::nullopt}, {missing("portal.dat").string(), cell().string()});
    ASSERT_TRUE(mixed.has_value()) << mixed.error().report();
    EXPECT_EQ(mixed->portal_path, portal());
    EXPECT_EQ(mixed->cell_path, cell());
}

// A path the user gave, on the command line or in the variable, is the file
// they mean: when it is missing, that is the error, and nothing else is tried.
TEST(OpenWorld, AMissingPathTheUserGaveIsNamedInTheError) {
    struct Case {
        const char* name;
        ArchivePaths paths;
        ArchiveEnvironment environment;
        std::string context;
        fs::path path;
    };
    const std::vector<Case> cases = {
        {"portal on the command line", {missing("p.dat"), cell()}, {portal().string(), std::nullopt}, "open portal",
         missing("p.dat")},
        {"cell on the command line", {portal(), missing("c.dat")}, {std::nullopt, cell().string()}, "open cell",
         missing("c.dat")},
        {"portal variable", {std::nullopt, cell()}, {missing("p.dat").string(), std::nullopt}, "open portal",
         missing("p.dat")},
        {"cell variable", {portal(), std::nullopt}, {std::nullopt, missing("c.dat").string()}, "open cell",
         missing("c.dat")},
    };
    for (const auto& c : cases) {
        const auto chain = failure(c.paths, c.environment);
        ASSERT_EQ(chain.size(), 3U) << c.name;
        EXPECT_EQ(chain[0], c.context) << c.name;
        EXPECT_EQ(chain[1], "Failed to open file at " + c.path.string() + ": " + chain[2]) << c.name;
    }
}

// Without a path or a variable that says anything, the fixed places are
// searched; on a machine that has none of them the error says how to name
// the archive.
TEST(OpenWorld, WithoutPathOrVariableTheFixedPlacesAreSearched) {
    if (any_fixed_place_exists()) GTEST_SKIP() << "this machine has archives in the fixed places";
    const std::vector<std::string> no_portal = {
        "no portal archive: give --portal PATH or set QUILLMERE_PORTAL_DAT",
        "client_portal.dat not found in any candidate location",
    };
    const std::vector<std::string> no_cell = {
        "no cell archive: give --cell PATH or set QUILLMERE_CELL_DAT",
        "client_cell_1.dat not found in any candidate location",
    };
    EXPECT_EQ(failure({}, {}), no_portal);
    EXPECT_EQ(failure({}, {"", ""}), no_portal);  // set but empty: as if not set
    EXPECT_EQ(failure({std::nullopt, cell()}, {}), no_portal);
    EXPECT_EQ(failure({portal(), std::nullopt}, {}), no_cell);
    EXPECT_EQ(failure({portal(), std::nullopt}, {std::nullopt, ""}), no_cell);
}

TEST(OpenWorld, APortalWithoutARegionFailsOnTheRegion) {
    const auto chain = failure({cell(), cell()}, {});
    EXPECT_EQ(chain, (std::vector<std::string>{"fetch Region 0x13000000", "File ID 13000000 not found in provider"}));
}

TEST(RequireLandblocks, TheCellArchiveMustHoldTerrain) {
    const auto world = open_world({portal(), cell()}, {});
    ASSERT_TRUE(world.has_value()) << world.error().report();
    EXPECT_TRUE(require_landblocks(*world).has_value());

    // The portal archive given twice opens, but has no landblocks.
    const auto twice = open_world({portal(), portal()}, {});
    ASSERT_TRUE(twice.has_value()) << twice.error().report();
    const auto required = require_landblocks(*twice);
    ASSERT_FALSE(required.has_value());
    EXPECT_EQ(required.error().chain(),
              std::vector<std::string>{portal().string() + " holds no landblock terrain: is it the cell archive?"});
}
