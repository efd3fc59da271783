// OutputFolder: files appear whole under their names, and a failure leaves
// neither a partial file nor a temporary one.

#include <quillmere/dat/file_output.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::span<const std::byte> bytes_of(const std::string& text) { return std::as_bytes(std::span(text)); }

}  // namespace

TEST(OutputFolder, WritesAndReplacesFilesWhole) {
    const fs::path folder = fs::temp_directory_path() / ("quillmere-output-folder-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "taken" / "inside");
    auto opened = quillmere_dat::OutputFolder::open(folder);
    ASSERT_TRUE(opened.has_value());
    const quillmere_dat::OutputFolder output = std::move(*opened);
    EXPECT_EQ(output.path(), folder);

    ASSERT_TRUE(output.replace_file("a.bin", bytes_of("first")).has_value());
    ASSERT_TRUE(output.replace_file("a.bin", bytes_of("second, longer")).has_value());
    ASSERT_TRUE(output.replace_file("empty.bin", {}).has_value());
    EXPECT_EQ(contents(folder / "a.bin"), "second, longer");
    EXPECT_EQ(contents(folder / "empty.bin"), "");

    // A name held by a folder with something in it cannot be replaced: the
    // error comes back and no temporary file stays.
    const auto refused = output.replace_file("taken", bytes_of("lost"));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"a.bin", "empty.bin", "taken"}));
    EXPECT_TRUE(fs::is_directory(folder / "taken" / "inside"));

    EXPECT_FALSE(quillmere_dat::OutputFolder::open(folder / "a.bin").has_value());
    EXPECT_FALSE(quillmere_dat::OutputFolder::open(folder / "missing").has_value());
    fs::remove_all(folder);
}
