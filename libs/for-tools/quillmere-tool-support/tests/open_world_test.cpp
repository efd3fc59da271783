// Where the tools look for the archives: the command line's path, then the
// --world folder, then the archive's variable when set and not empty, then
// the current folder and the fixed places; and what they say when an archive
// is not there or is not the one it should be.

#include <quillmere/tool_support/open_world.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string_view>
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
        fs::path path;
    };
    const std::vector<Case> cases = {
        {"portal on the command line", {missing("p.dat"), cell()}, {portal().string(), std::nullopt}, missing("p.dat")},
        {"cell on the command line", {portal(), missing("c.dat")}, {std::nullopt, cell().string()}, missing("c.dat")},
        {"portal variable", {std::nullopt, cell()}, {missing("p.dat").string(), std::nullopt}, missing("p.dat")},
        {"cell variable", {portal(), std::nullopt}, {std::nullopt, missing("c.dat").string()}, missing("c.dat")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure(c.paths, c.environment), std::vector<std::string>{c.path.string() + " does not exist"})
            << c.name;
    }
}

namespace {

// Runs `body` with the current folder set to `folder`, then sets it back.
template <typename Body>
void in_folder(const fs::path& folder, Body body) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    body();
    fs::current_path(before);
}

fs::path empty_folder(const std::string& name) {
    const fs::path folder = test_world::scratch() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

}  // namespace

// Without a path, a folder or a variable that says anything, the current
// folder is searched, then the fixed places; on a machine that has none of
// them the error names every place looked and how to name the archive.
TEST(OpenWorld, WithoutPathOrVariableTheCurrentFolderThenTheFixedPlacesAreSearched) {
    if (any_fixed_place_exists()) GTEST_SKIP() << "this machine has archives in the fixed places";
    const fs::path nothing_here = empty_folder("no-archives-here");
    const auto places = [&](std::string_view file_name, std::span<const fs::path> fixed) {
        std::string looked = file_name == portal_file_name ? "no portal archive: give --world DIR, --portal PATH or set QUILLMERE_PORTAL_DAT"
                                                            : "no cell archive: give --world DIR, --cell PATH or set QUILLMERE_CELL_DAT";
        std::string where = std::string(file_name) + " is in none of the places looked: " +
                            (fs::current_path() / file_name).string() + " (the current folder)";
#ifndef _WIN32
        for (const auto& path : fixed) where += ", " + path.string();
#else
        (void)fixed;  // Linux paths, which the tools do not look for on Windows
#endif
        return std::vector<std::string>{looked, where};
    };
    in_folder(nothing_here, [&] {
        const auto no_portal = places(portal_file_name, portal_fixed_paths());
        const auto no_cell = places(cell_file_name, cell_fixed_paths());
        EXPECT_EQ(failure({}, {}), no_portal);
        EXPECT_EQ(failure({}, {"", ""}), no_portal);  // set but empty: as if not set
        EXPECT_EQ(failure({std::nullopt, cell()}, {}), no_portal);
        EXPECT_EQ(failure({portal(), std::nullopt}, {}), no_cell);
        EXPECT_EQ(failure({portal(), std::nullopt}, {std::nullopt, ""}), no_cell);
    });

    // Archives in the current folder are found there, before the fixed places.
    const fs::path here = empty_folder("archives-here");
    fs::copy_file(portal(), here / portal_file_name);
    fs::copy_file(cell(), here / cell_file_name);
    in_folder(here, [&] {
        const auto world = open_world({}, {});
        ASSERT_TRUE(world.has_value()) << world.error().report();
        EXPECT_EQ(world->portal_path, fs::path(portal_file_name));
        EXPECT_EQ(world->cell_path, fs::path(cell_file_name));
        // A variable the user set still wins.
        const auto elsewhere = open_world({}, {missing("p.dat").string(), std::nullopt});
        EXPECT_FALSE(elsewhere.has_value());
    });
}

// --world names the folder both archives are in; --portal and --cell still
// name their own archive.
TEST(OpenWorld, TheWorldFolderHoldsBothArchives) {
    const fs::path folder = portal().parent_path();
    const ArchiveEnvironment elsewhere{missing("portal.dat").string(), missing("cell.dat").string()};
    const auto world = open_world({std::nullopt, std::nullopt, folder}, elsewhere);
    ASSERT_TRUE(world.has_value()) << world.error().report();
    EXPECT_EQ(world->portal_path, folder / portal_file_name);
    EXPECT_EQ(world->cell_path, folder / cell_file_name);

    const auto one_given = open_world({std::nullopt, missing("c.dat"), folder}, {});
    EXPECT_FALSE(one_given.has_value());

    const fs::path half = empty_folder("half-a-world");
    fs::copy_file(portal(), half / portal_file_name);
    EXPECT_EQ(failure({std::nullopt, std::nullopt, half}, {}),
              std::vector<std::string>{(half / cell_file_name).string() + " does not exist"});
    EXPECT_EQ(failure({std::nullopt, std::nullopt, missing("nowhere")}, {}),
              std::vector<std::string>{"--world " + missing("nowhere").string() + ": no such folder"});
    EXPECT_EQ(failure({std::nullopt, std::nullopt, portal()}, {}),
              std::vector<std::string>{"--world " + portal().string() +
                                       ": not a folder; give the folder that holds the two archives"});
}

// The archives given the wrong way round are named for what they are not.
TEST(OpenWorld, TheArchivesTheWrongWayRoundAreSaidSo) {
    EXPECT_EQ(failure({cell(), portal()}, {}),
              std::vector<std::string>{cell().string() + " holds no region: is it the portal archive?"});
    EXPECT_EQ(failure({cell(), cell()}, {}),
              std::vector<std::string>{cell().string() + " holds no region: is it the portal archive?"});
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
