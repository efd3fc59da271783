// Files that are no archive at all, named by a user: one sentence saying
// what the file is, instead of the archive layer's chain; the chain again
// with --verbose; and archives, sound or damaged, left to the archive layer.

#include <quillmere/tool_support/archive_opening.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quillmere_tool_support;

namespace {

fs::path write_bytes(const std::string& name, const std::string& bytes) {
    const fs::path path = test_world::scratch() / "not-archives" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// An archive-sized file of binary bytes whose header (at byte 320) gives
// `block_size` and `root_offset`.
std::string with_header(std::size_t length, std::uint32_t block_size, std::uint32_t root_offset,
                        std::uint32_t file_size = 0x01010101) {
    std::string bytes(length, '\x01');
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFFU);
    };
    put(0x144, block_size);
    put(0x148, file_size);
    put(0x160, root_offset);
    return bytes;
}

std::vector<std::string> failure(const fs::path& path) {
    const auto opened = open_archive_for_people(path, "open " + path.string());
    EXPECT_FALSE(opened.has_value()) << path;
    return opened ? std::vector<std::string>{} : opened.error().chain();
}

// The failure as --verbose reports it: at least the sentence, the context
// and the archive layer's error.
std::vector<std::string> verbose_failure(const fs::path& path) {
    set_verbose_reports(true);
    auto chain = failure(path);
    set_verbose_reports(false);
    EXPECT_GE(chain.size(), 3U) << path;
    chain.resize(3);
    return chain;
}

}  // namespace

TEST(ArchiveOpening, GroupsThousands) {
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(400), "400");
    EXPECT_EQ(grouped(1024), "1,024");
    EXPECT_EQ(grouped(123456), "123,456");
    EXPECT_EQ(grouped(4294967295U), "4,294,967,295");
}

TEST(ArchiveOpening, AFileThatIsNoArchiveGetsOneSentence) {
    const fs::path folder = test_world::scratch() / "not-archives" / "a-folder";
    fs::create_directories(folder);
    std::string notes;
    while (notes.size() < 2000) notes += "These are notes, not an archive.\n";
    std::string short_binary(300, '\0');
    short_binary[7] = '\x7F';
    struct Case {
        fs::path path;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {test_world::scratch() / "not-archives" / "absent.dat", "{} does not exist"},
        {folder, "{} is a folder; an archive is a file"},
        {"/dev/null", "{} is a character device; an archive is a regular file"},
        {write_bytes("empty.dat", ""), "{} is empty; an archive's header alone is 400"},
        {write_bytes("short.dat", short_binary), "{} is 300 bytes; an archive's header alone is 400"},
        {write_bytes("one.dat", "x"), "{} is 1 byte; an archive's header alone is 400"},
        {write_bytes("notes.txt", notes), "{} is text (2,013 bytes); an archive is binary, its header at bytes 320 to 399"},
        {write_bytes("tiny-blocks.dat", with_header(4096, 4, 1024)),
         "{} is not an archive: its header (bytes 320 to 399) gives blocks of 4 bytes, and the file is 4,096 bytes"},
        {write_bytes("zeros.dat", std::string(4096, '\0')),
         "{} is not an archive: its header (bytes 320 to 399) gives blocks of 0 bytes, and the file is 4,096 bytes"},
        {write_bytes("no-file-size.dat", with_header(4096, 256, 0, 0)),
         "{} is not an archive: its header (bytes 320 to 399) gives a file size of 0 bytes, less than the header's "
         "own 400"},
        {write_bytes("far-root.dat", with_header(4096, 256, 0x10000000)),
         "{} is not an archive: its header (bytes 320 to 399) puts the directory at byte 268,435,456, outside the "
         "file's 4,096 bytes"},
    };
    for (const auto& c : cases) {
        if (!fs::exists(c.path) && c.path == "/dev/null") continue;  // a system without it
        std::string sentence = c.sentence;
        sentence.replace(sentence.find("{}"), 2, c.path.string());
        EXPECT_EQ(not_an_archive(c.path), sentence) << c.path;
        EXPECT_EQ(failure(c.path), std::vector<std::string>{sentence}) << c.path;
    }
}

// --verbose keeps the archive layer's reasons under the sentence; a file
// that cannot be opened has the system's error once.
TEST(ArchiveOpening, VerboseKeepsTheChainAndTheSystemErrorIsSaidOnce) {
    const fs::path absent = test_world::scratch() / "not-archives" / "gone.dat";
    const auto chain = verbose_failure(absent);
    EXPECT_EQ(chain[0], absent.string() + " does not exist");
    EXPECT_EQ(chain[1], "open " + absent.string());
    EXPECT_TRUE(chain[2].starts_with("Failed to open file at " + absent.string() + ": ")) << chain[2];
    EXPECT_TRUE(chain[2].ends_with("(os error 2)")) << chain[2];
    EXPECT_EQ(failure(absent).size(), 1U);

    const fs::path short_file = write_bytes("verbose-short.dat", std::string(300, '\0'));
    const auto short_chain = verbose_failure(short_file);
    EXPECT_EQ(short_chain[0], short_file.string() + " is 300 bytes; an archive's header alone is 400");
    EXPECT_EQ(short_chain[1], "open " + short_file.string());
    EXPECT_TRUE(short_chain[2].starts_with("Binary read error")) << short_chain[2];
}

// Archives, whole or cut short, are the archive layer's to report.
TEST(ArchiveOpening, ArchivesAreNotExplainedAway) {
    const fs::path portal = test_world::demo().portal;
    EXPECT_EQ(not_an_archive(portal), std::nullopt);
    EXPECT_TRUE(open_archive_for_people(portal, "open portal").has_value());

    const std::string whole = test_world::slurp(portal);
    const fs::path cut = write_bytes("cut.dat", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(not_an_archive(cut), std::nullopt);
    // Cut where its directory begins: the header still gives the whole size.
    EXPECT_EQ(not_an_archive(write_bytes("cut-at-directory.dat", whole.substr(0, 512))), std::nullopt);
    const auto opened = open_archive_for_people(cut, "open cut");
    if (!opened) {
        EXPECT_EQ(opened.error().chain().front(), "open cut");
    }
}
