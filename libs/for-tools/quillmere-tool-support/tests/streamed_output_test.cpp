// Output written as it is made: a file's bytes reach the disk a piece at a
// time, under a temporary name, and the file appears at its path whole or
// not at all.

#include <quillmere/tool_support/streamed_output.hpp>

#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using quillmere_test_support::fresh_folder;
using quillmere_test_support::slurp;
using quillmere_tool_support::StreamedOutput;

namespace {

// The sizes of the files in `folder` other than `path`: the temporary ones.
std::vector<std::uintmax_t> others(const fs::path& folder, const fs::path& path) {
    std::vector<std::uintmax_t> sizes;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (item.path() != path) sizes.push_back(item.file_size());
    }
    return sizes;
}

}  // namespace

TEST(StreamedOutput, AFileIsWrittenAsItIsMadeAndAppearsWhole) {
    const fs::path folder = fresh_folder("streamed-output");
    const fs::path path = folder / "deeper" / "out.jsonl";
    const std::string line(1000, 'x');
    std::string expected;
    {
        auto output = StreamedOutput::to_file(path);
        ASSERT_TRUE(output.has_value()) << output.error().report();
        for (int i = 0; i < 3000; ++i) {
            ASSERT_TRUE(output->append(line).has_value());
            expected += line;
        }
        EXPECT_FALSE(fs::exists(path));
        const auto written = others(path.parent_path(), path);
        ASSERT_EQ(written.size(), 1U);
        // All but less than a piece is on the disk already, not in memory.
        EXPECT_GT(written[0] + StreamedOutput::piece, expected.size());
        ASSERT_TRUE(output->finish().has_value());
    }
    EXPECT_EQ(slurp(path), expected);
    EXPECT_TRUE(others(path.parent_path(), path).empty());

    // Left unfinished, it leaves nothing, and what the path held stays.
    {
        auto output = StreamedOutput::to_file(path);
        ASSERT_TRUE(output.has_value());
        for (int i = 0; i < 3000; ++i) ASSERT_TRUE(output->append(line).has_value());
    }
    EXPECT_EQ(slurp(path), expected);
    EXPECT_TRUE(others(path.parent_path(), path).empty());
    fs::remove_all(folder);
}
