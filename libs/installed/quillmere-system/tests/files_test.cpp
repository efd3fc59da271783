/*
 * Tests the file functions against a real folder under the temporary directory, one per test,
 * emptied when built and removed when destroyed. They check three things: paths survive the trip
 * through UTF-8 unchanged, written bytes read back exactly at any offset with exclusive creation
 * refusing an existing file, and replacement by move leaves the new content whole with no
 * temporary behind.
 */
#include <quillmere/system/files.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
namespace system_files = quillmere_system;

namespace {

// A folder of its own, with a name that is not ASCII, removed afterwards.
struct Folder {
    // The process id keeps concurrent test processes apart, and the non-ASCII letter makes every
    // file call go through a path that is not plain ASCII.
    fs::path path = fs::temp_directory_path() /
                    system_files::utf8_path("quillmere-system-f\xC3\xB6lder " + system_files::process_id_text());
    Folder() {
        // Removing first clears a folder left behind by an earlier run that had the same process
        // id.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::span<const std::byte> bytes_of(const std::string& text) { return std::as_bytes(std::span(text)); }

}  // namespace

TEST(SystemFiles, PathsGoToAndFromUtf8Unchanged) {
    // The name contains a slash, so filename() must give only the part after it.
    const std::string name = "w\xC3\xB6rld \xC3\xBCnd space/\xE6\x97\xA5\xE6\x9C\xAC";
    EXPECT_EQ(system_files::utf8_text(system_files::utf8_path(name)), name);
    EXPECT_EQ(system_files::utf8_text(system_files::utf8_path(name).filename()), "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST(SystemFiles, WrittenBytesReadBackWholeAtAnyOffset) {
    const Folder folder;
    const fs::path file = folder.path / "bytes.bin";
    // The length 16 keeps the embedded NUL and the text after it. The carriage return, lone line
    // feed and 0x1A byte would all be changed, or would end the file, in text mode.
    const std::string content = std::string("line\r\nnext\n\x1a\0end", 16);
    const auto out = system_files::create_for_writing(file, true, 0666);
    ASSERT_TRUE(out.has_value()) << system_files::error_text(out.error());
    ASSERT_TRUE(system_files::write_all(*out, bytes_of(content)).has_value());
    ASSERT_TRUE(system_files::close_file(*out).has_value());
    EXPECT_EQ(slurp(file), content);  // no line-feed translation
    // A second exclusive create of the same file must fail, and with EEXIST rather than some other
    // error.
    const auto again = system_files::create_for_writing(file, true, 0666);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), EEXIST);

    const auto in = system_files::open_for_reading(file);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(system_files::file_size(*in), content.size());
    EXPECT_EQ(system_files::regular_file_size(*in), content.size());
    std::array<std::uint8_t, 4> first{};
    std::array<std::uint8_t, 6> second{};
    // Reads bytes 4 to 13 of the content across two spans, so the second read must start exactly
    // where the first ended.
    const auto got = system_files::read_some_at(*in, 4, first, second);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(*got, 10U);
    EXPECT_EQ(std::string(first.begin(), first.end()) + std::string(second.begin(), second.end()),
              content.substr(4, 10));
    // A read starting exactly at the end gives 0 bytes, not an error.
    EXPECT_EQ(system_files::read_some_at(*in, content.size(), first), 0U);  // the end
    ASSERT_TRUE(system_files::close_file(*in).has_value());

    EXPECT_FALSE(system_files::open_for_reading(folder.path / "missing").has_value());
}

TEST(SystemFiles, AFileIsReplacedWholeAndAFolderWritesEachFileWhole) {
    const Folder folder;
    const fs::path target = folder.path / "target.txt";
    std::ofstream(target) << "old";
    std::ofstream(folder.path / "new.tmp") << "new";
    ASSERT_TRUE(system_files::replace_with(folder.path / "new.tmp", target).has_value());
    EXPECT_EQ(slurp(target), "new");
    EXPECT_FALSE(fs::exists(folder.path / "new.tmp"));

    auto writing = system_files::WritingFolder::open(folder.path);
    ASSERT_TRUE(writing.has_value());
    // Each pass reuses the same temporary name with exclusive creation, so the second pass also
    // checks that the first left no temporary behind.
    for (const std::string text : {"first", "second, longer"}) {
        ASSERT_TRUE(writing->replace_file("file.txt", "file.txt.partial", bytes_of(text), 0666).has_value());
        EXPECT_EQ(slurp(folder.path / "file.txt"), text);
    }
    EXPECT_FALSE(fs::exists(folder.path / "file.txt.partial"));
    // A path to a file is refused, because the folder check requires a directory.
    EXPECT_FALSE(system_files::WritingFolder::open(target).has_value());  // not a folder
}
