/*
 * Checks the output helpers: landblock files named "0x" plus four hex digits plus
 * ".scenery.jsonl", file replacement with and without creating folders, folder creation, and
 * listing an output folder's earlier files. Each failure is expected as an error whose message is
 * "write" or "create" plus the path, with the system error as its cause.
 */
#include <quillmere/tool_support/output_files.hpp>

#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using quillmere_test_support::slurp;
using quillmere_test_support::fresh_folder;
namespace tool = quillmere_tool_support;

TEST(OutputFiles, ALandblockFileIsWrittenAsGivenAndAnExistingFileIsTruncated) {
    const fs::path dir = fresh_folder("output-files-content");
    // Landblock 0xA9B4 gives the file name 0xA9B4.scenery.jsonl, and 0x00AB keeps its leading
    // zeros below.
    ASSERT_TRUE(tool::write_landblock_file(dir, 0xA9B4, "{\"a\":1}\n{\"b\":2}\n").has_value());
    EXPECT_EQ(slurp(dir / "0xA9B4.scenery.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
    // Writing empty content over the earlier file truncates it to zero bytes.
    ASSERT_TRUE(tool::write_landblock_file(dir, 0xA9B4, "").has_value());
    EXPECT_EQ(fs::file_size(dir / "0xA9B4.scenery.jsonl"), 0U);
    ASSERT_TRUE(tool::replace_landblock_file(dir, 0x00AB, "x\n").has_value());
    EXPECT_EQ(slurp(dir / "0x00AB.scenery.jsonl"), "x\n");
    fs::remove_all(dir);
}

TEST(OutputFiles, FailuresNameThePathAndCarryTheSystemError) {
    const fs::path dir = fresh_folder("output-files-failure");
    const fs::path missing = dir / "no-such-directory";
    const auto written = tool::write_landblock_file(missing, 0x0001, "x\n");
    ASSERT_FALSE(written.has_value());
    // A report is "Error: " plus the message, a blank line, then "Caused by:" with the indented
    // system message and its error number.
    EXPECT_EQ(written.error().report(), "Error: write " + (missing / "0x0001.scenery.jsonl").string() +
                                            "\n\nCaused by:\n    No such file or directory (os error 2)\n");
    // replace_file does not create the missing folder; replace_file_creating_folders in the next
    // test does.
    const auto replaced = tool::replace_file(missing / "out.svg", "<svg/>");
    ASSERT_FALSE(replaced.has_value());
    EXPECT_EQ(replaced.error().report(), "Error: write " + (missing / "out.svg").string() +
                                             "\n\nCaused by:\n    No such file or directory (os error 2)\n");

    // A file where a folder is wanted.
    std::ofstream(dir / "plain").put('x');
    const auto created = tool::create_folders(dir / "plain" / "below");
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error().report(), "Error: create " + (dir / "plain" / "below").string() +
                                            "\n\nCaused by:\n    Not a directory (os error 20)\n");
    // make_folders returns the bare system error, while create_folders wraps it with "create" and
    // the path.
    EXPECT_EQ(tool::make_folders(dir / "plain" / "below").error().display(), "Not a directory (os error 20)");
    fs::remove_all(dir);
}

TEST(OutputFiles, MissingFoldersAreCreatedAndAFailedReplacementLeavesWhatWasThere) {
    const fs::path dir = fresh_folder("output-files-folders");
    ASSERT_TRUE(tool::replace_file_creating_folders(dir / "a" / "b" / "map.svg", "<svg/>").has_value());
    EXPECT_EQ(slurp(dir / "a" / "b" / "map.svg"), "<svg/>");
    // A bare relative name has no folder part, and writing it still succeeds even though
    // make_folders on an empty path fails on the next line.
    ASSERT_TRUE(tool::replace_file_creating_folders("relative-output-files-test.txt", "x").has_value());
    EXPECT_EQ(slurp("relative-output-files-test.txt"), "x");
    fs::remove("relative-output-files-test.txt");
    EXPECT_EQ(tool::make_folders("").error().display(), "Invalid argument (os error 22)");

    // A folder stands where the file should go, so the replacement fails with "write" plus the
    // path. The folder survives, and the two entries left, "a" and "blocked.manifest", show that
    // no temporary file remains.
    fs::create_directories(dir / "blocked.manifest");
    const auto blocked = tool::replace_file_creating_folders(dir / "blocked.manifest", "text");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().message(), "write " + (dir / "blocked.manifest").string());
    EXPECT_TRUE(fs::is_directory(dir / "blocked.manifest"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file left";
    fs::remove_all(dir);
}

TEST(OutputFiles, AnOutputFolderIsMadeAndListedWithTheEarlierFilesApart) {
    // Two levels below the fresh folder and not yet created: listing creates it and finds nothing.
    const fs::path dir = fresh_folder("output-files-listing") / "made" / "here";
    const auto is_output = [](std::string_view name) { return name.ends_with(".out"); };
    auto empty = tool::list_output_folder(dir, is_output);
    ASSERT_TRUE(empty.has_value()) << empty.error().report();
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(empty->earlier_files.empty());
    EXPECT_EQ(empty->other_entries, 0U);

    std::ofstream(dir / "a.out") << "a";
    std::ofstream(dir / "notes.txt") << "n";
    // folder.out passes is_output but is a folder, so other_entries counts it along with
    // notes.txt, giving 2.
    fs::create_directories(dir / "folder.out");  // a folder is never an earlier file
    auto listed = tool::list_output_folder(dir, is_output);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->earlier_files, std::vector<fs::path>{dir / "a.out"});
    EXPECT_EQ(listed->other_entries, 2U);
    // Only the listed earlier files are removed, so notes.txt stays.
    ASSERT_TRUE(tool::remove_files(listed->earlier_files).has_value());
    EXPECT_FALSE(fs::exists(dir / "a.out"));
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));

    // Listing a path that is a regular file fails, and the report names that path.
    const auto in_a_file = tool::list_output_folder(dir / "notes.txt", is_output);
    ASSERT_FALSE(in_a_file.has_value());
    EXPECT_NE(in_a_file.error().report().find((dir / "notes.txt").string()), std::string::npos);
    // Goes up two levels to remove the fresh folder along with everything made beneath it.
    fs::remove_all(dir.parent_path().parent_path());
}
