/*
 * Writes lines into a fresh folder and checks the file's text, truncation to zero bytes by an
 * empty list, and the error message when the target folder does not exist.
 */
#include "line_list.hpp"
#include "write_lines.hpp"

#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using quillmere_test_support::slurp;
using scenery_bake_determinism::LineList;
using scenery_bake_determinism::write_lines;

TEST(WriteLines, EveryLineEndsInALineFeedAndExistingFilesAreTruncated) {
    const fs::path dir = quillmere_test_support::fresh_folder("write-lines");
    const LineList lines = {"{\"a\":1}", "{\"b\":2}"};
    ASSERT_TRUE(write_lines(dir, 0xA9B4, lines).has_value());
    EXPECT_EQ(slurp(dir / "0xA9B4.scenery.jsonl"), "{\"a\":1}\n{\"b\":2}\n");

    ASSERT_TRUE(write_lines(dir, 0xA9B4, {}).has_value());
    EXPECT_EQ(fs::file_size(dir / "0xA9B4.scenery.jsonl"), 0U);

    // A failure is the landblock file's: "write {path}" over the system's error.
    const auto failed = write_lines(dir / "missing", 0x0001, {"x"});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().message(), "write " + (dir / "missing" / "0x0001.scenery.jsonl").string());
    // Runs only if every ASSERT above held, since a failed ASSERT returns from the test.
    fs::remove_all(dir);
}
