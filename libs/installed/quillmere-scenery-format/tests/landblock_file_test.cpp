/*
 * Checks landblock file names and folder listing. landblock_file_name writes '0x', four upper-case
 * hex digits and '.scenery.jsonl'; landblock_of_file_name accepts only that exact spelling; and
 * landblock_files lists a folder's landblock numbers in ascending order. The tests also pin the
 * errors for a folder entry that uses a landblock name and for a folder that does not exist.
 */
#include <quillmere/scenery_format/landblock_file.hpp>

#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quillmere_scenery_format::landblock_file_name;
using quillmere_test_support::fresh_folder;

TEST(LandblockFile, NameHasFourUpperCaseHexDigits) {
    EXPECT_EQ(landblock_file_name(0xA9B4), "0xA9B4.scenery.jsonl");
    EXPECT_EQ(landblock_file_name(0x00AB), "0x00AB.scenery.jsonl");
}

TEST(LandblockFile, OnlyItsOwnNamesReadBackAsLandblocks) {
    // The ends of the range and a number with leading zeros must survive the round trip.
    for (const std::uint16_t landblock : {0x0000, 0x00AB, 0xA9B4, 0xFFFF}) {
        EXPECT_EQ(quillmere_scenery_format::landblock_of_file_name(
                      landblock_file_name(static_cast<std::uint16_t>(landblock))),
                  landblock);
    }
    // Each near miss differs in one way: case, prefix, digit count, suffix, a non-hex digit, a
    // sign, or an empty name.
    for (const char* other : {"0xa9b4.scenery.jsonl", "A9B4.scenery.jsonl", "0xA9B.scenery.jsonl",
                              "0xA9B4.scenery.json", "0xA9B45.scenery.jsonl", "0xA9G4.scenery.jsonl",
                              "0x0xA9.scenery.jsonl", "0XA9B4.scenery.jsonl", "0x+9B4.scenery.jsonl", ""}) {
        EXPECT_EQ(quillmere_scenery_format::landblock_of_file_name(other), std::nullopt) << other;
    }
}

TEST(LandblockFile, AFolderListsItsLandblockFilesInOrderAndNothingElse) {
    const fs::path dir = fresh_folder("landblock-file-list");
    for (const char* name : {"0xA9B5.scenery.jsonl", "0x00AB.scenery.jsonl", "0xa9b4.scenery.jsonl", "notes.txt"}) {
        // One byte is enough, since only the names matter here; the lower-case name and notes.txt
        // must be skipped.
        std::ofstream(dir / name).put('x');
    }
    const auto listed = quillmere_scenery_format::landblock_files(dir);
    ASSERT_TRUE(listed.has_value()) << listed.error().report();
    // Ascending order, although the files were created out of order.
    EXPECT_EQ(*listed, (std::vector<std::uint16_t>{0x00AB, 0xA9B5}));

    // A landblock file's name on a folder is not taken for a file.
    fs::create_directories(dir / "0xA9B6.scenery.jsonl");
    const auto refused = quillmere_scenery_format::landblock_files(dir);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(), (dir / "0xA9B6.scenery.jsonl").string() + " is not a file");

    const auto missing = quillmere_scenery_format::landblock_files(dir / "missing");
    ASSERT_FALSE(missing.has_value());
    // The report places the OS error as a cause beneath the read failure.
    EXPECT_EQ(missing.error().report(), "Error: read " + (dir / "missing").string() +
                                            "\n\nCaused by:\n    No such file or directory (os error 2)\n");
    fs::remove_all(dir);
}
