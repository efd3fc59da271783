/*
 * Tests the order in which locate_archive tries candidates: the environment path first, then the
 * fixed paths in turn. The first candidate that exists wins, and the report names the archive when
 * none does. Each test works in its own scratch folder, made in SetUp and removed in TearDown.
 */
#include <quillmere/tool_support/archive_locator.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using quillmere_tool_support::ArchiveCandidates;
using quillmere_tool_support::locate_archive;

namespace {

class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random seed and the test name give each test its own folder; leftovers from an
        // earlier run are removed first.
        dir_ = fs::temp_directory_path() /
               ("locator-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path touch(const std::string& name) {
        const fs::path path = dir_ / name;
        // Any content will do; only the file's existence matters to the locator.
        std::ofstream(path) << "x";
        return path;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(LocatorTest, EnvironmentNamingAMissingPathFallsThroughToFixedPaths) {
    const std::vector<fs::path> fixed = {dir_ / "absent.dat", touch("second.dat")};
    // The environment candidate names a missing file, so the search moves on, past the absent
    // first fixed path, to the second.
    const auto found = locate_archive({"client_portal.dat", dir_ / "missing.dat", fixed});
    EXPECT_EQ(found, fixed[1]);
}

TEST_F(LocatorTest, EnvironmentComesFirstAndEmptyValueIsACandidate) {
    const std::vector<fs::path> fixed = {touch("fixed.dat")};
    const fs::path env = touch("env.dat");
    EXPECT_EQ(locate_archive({"client_cell_1.dat", env, fixed}), env);
    // An empty value is probed (and, as a path, never exists).
    EXPECT_EQ(locate_archive({"client_cell_1.dat", fs::path(""), fixed}), fixed[0]);
}

TEST_F(LocatorTest, SymbolicLinksAreFollowedAndAnyKindOfFileCounts) {
    std::error_code error;
    // A link to a path that does not exist.
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling", error);
    if (error) GTEST_SKIP() << "this system makes no symbolic links here: " << error.message();
    const std::vector<fs::path> fixed = {dir_ / "dangling", dir_};
    // The dangling link does not count as existing, while the folder does, though it is not a
    // file.
    EXPECT_EQ(locate_archive({"client_cell_1.dat", std::nullopt, fixed}), dir_);
}

TEST_F(LocatorTest, NothingFoundNamesTheArchive) {
    const std::vector<fs::path> fixed = {dir_ / "a", dir_ / "b"};
    EXPECT_EQ(locate_archive({"client_portal.dat", std::nullopt, fixed}).error().report(),
              "Error: client_portal.dat not found in any candidate location\n");
}
