/*
 * Covers how landblock files are named and written. A name is "0x", four upper-case hex digits and
 * ".scenery.jsonl", and landblock_of_file_name turns only that exact form back into a landblock.
 * write_landblock_file writes the content as given, replacing what was there, and on failure
 * reports the path together with the system error. Each write test works in a fresh temporary
 * directory of its own and removes it at the end.
 */
#include <quillmere/world/landblock_file.hpp>

#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using quillmere_test_support::slurp;
using quillmere_world::landblock_file_name;
using quillmere_world::write_landblock_file;

namespace {

// The process id keeps concurrent runs apart, and removing the directory first stops files left by
// an earlier run from affecting the result.
fs::path fresh_directory(const char* name) {
    const fs::path dir =
        fs::temp_directory_path() / (std::string("landblock-file-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

}  // namespace

TEST(LandblockFile, NameHasFourUpperCaseHexDigits) {
    EXPECT_EQ(landblock_file_name(0xA9B4), "0xA9B4.scenery.jsonl");
    // Small landblocks are padded with zeros to four digits.
    EXPECT_EQ(landblock_file_name(0x00AB), "0x00AB.scenery.jsonl");
}

TEST(LandblockFile, OnlyItsOwnNamesReadBackAsLandblocks) {
    // The round trip includes both ends of the 16-bit range.
    for (const std::uint16_t landblock : {0x0000, 0x00AB, 0xA9B4, 0xFFFF}) {
        EXPECT_EQ(quillmere_world::landblock_of_file_name(landblock_file_name(static_cast<std::uint16_t>(landblock))),
                  landblock);
    }
    // Rejected forms: lower-case digits, no "0x" prefix, three or five digits, the wrong
    // extension, a non-hex digit and the empty string.
    for (const char* other : {"0xa9b4.scenery.jsonl", "A9B4.scenery.jsonl", "0xA9B.scenery.jsonl",
                              "0xA9B4.scenery.json", "0xA9B45.scenery.jsonl", "0xA9G4.scenery.jsonl", ""}) {
        EXPECT_EQ(quillmere_world::landblock_of_file_name(other), std::nullopt) << other;
    }
}

TEST(LandblockFile, ContentIsWrittenAsGivenAndAnExistingFileIsTruncated) {
    const fs::path dir = fresh_directory("content");
    ASSERT_TRUE(write_landblock_file(dir, 0xA9B4, "{\"a\":1}\n{\"b\":2}\n").has_value());
    EXPECT_EQ(slurp(dir / "0xA9B4.scenery.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
    // Writing an empty string must leave a zero-length file, which shows the earlier content was
    // truncated rather than kept.
    ASSERT_TRUE(write_landblock_file(dir, 0xA9B4, "").has_value());
    EXPECT_EQ(fs::file_size(dir / "0xA9B4.scenery.jsonl"), 0U);
    fs::remove_all(dir);
}

TEST(LandblockFile, FailureNamesThePathAndCarriesTheSystemError) {
    const fs::path dir = fresh_directory("failure");
    // The parent directory does not exist, so the write must fail.
    const fs::path missing = dir / "no-such-directory";
    const auto result = write_landblock_file(missing, 0x0001, "x\n");
    ASSERT_FALSE(result.has_value());
    // The report puts the failed path on the first line and the operating system's error under
    // "Caused by".
    EXPECT_EQ(result.error().report(),
              "Error: write " + (missing / "0x0001.scenery.jsonl").string() +
                  "\n\nCaused by:\n    No such file or directory (os error 2)\n");
    fs::remove_all(dir);
}
