/*
 * Checks that bytes gathered by an OutputStream reach a file unchanged and in order, and that a
 * failed write comes back as an error whose message names standard output.
 */
#include <quillmere/tool_support/standard_output.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tool = quillmere_tool_support;

namespace {

struct CloseFile {
    // unique_ptr skips its deleter for a null pointer, so fclose only ever gets a file that
    // opened.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

std::string read_all(std::FILE* file) {
    // Writing leaves the position at the end; rewinding lets the read start from the first byte.
    std::rewind(file);
    std::string text;
    char piece[4096];
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, file)) > 0;) text.append(piece, got);
    return text;
}

}  // namespace

TEST(StandardOutput, GatheredBytesArriveWholeAndInOrder) {
    const File file(std::tmpfile());
    ASSERT_TRUE(file);
    tool::OutputStream out(file.get());
    std::string expected;
    // Enough lines to pass several pieces, with bytes a text mode would change.
    for (int i = 0; i < 20000; ++i) {
        // The length 5 keeps the embedded NUL and the newline after it; the const char*
        // constructor alone would stop at the NUL.
        const std::string line = "line " + std::to_string(i) + std::string("\r\n\x1a\0\n", 5);
        expected += line;
        ASSERT_TRUE(out.append(line).has_value());
    }
    ASSERT_TRUE(out.write("last").has_value());
    EXPECT_EQ(read_all(file.get()), expected + "last");
    ASSERT_TRUE(tool::write_standard_output("", file.get()).has_value());
}

TEST(StandardOutput, AFailedWriteIsAnErrorNamingStandardOutput) {
    const File full(std::fopen("/dev/full", "wb"));
    if (!full) GTEST_SKIP() << "no /dev/full here";
    const auto written = tool::write_standard_output("bytes", full.get());
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().message(), "write standard output");
    // Two entries: the message, then one cause beneath it.
    EXPECT_EQ(written.error().chain().size(), 2U) << written.error().report();
    tool::OutputStream out(full.get());
    ASSERT_TRUE(out.append("small").has_value());  // gathered, not yet written
    EXPECT_FALSE(out.flush().has_value());
}
