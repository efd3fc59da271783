// quillmere-dat's info, ls and cat, run as a child process on archives built
// by the writer, so every expected id and byte is known.

#include "id_selection.hpp"
#include "written_archive.hpp"

#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <fstream>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dat_tool_test;

namespace {

// Takes the first 8 characters of each line, each followed by a space. Every line, the last one
// included, must end in '\n': after the last newline, at equals the size and the loop stops. An
// empty listing gives "".
std::string ids_listed(const std::string& listing) {
    std::string ids;
    for (std::size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1) ids += listing.substr(at, 8) + " ";
    return ids;
}

}  // namespace

// The listing must match the writer's ids one for one and in the order the files map holds them;
// 102 of them are compressed.
TEST(DatTool, LsListsExactlyTheWrittenIdsInOrder) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome listed = dat("ls " + quote(archive().path.string()));
    ASSERT_EQ(listed.status, 0) << listed.stderr_text;
    std::string expected;
    for (const auto& [id, bytes] : archive().files) {
        char line[64];
        std::snprintf(line, sizeof line, "%08X ", id);
        expected += line;
    }
    EXPECT_EQ(ids_listed(listed.stdout_text), expected);
    EXPECT_EQ(test_world::count_occurrences(listed.stdout_text, " compressed\n"), 102U);

    // The selection mixes a lower-case landblock, an id with 0x and a range. The landblock expands
    // to its FFFE and FFFF records, and the range yields only the ids the archive holds. The
    // output comes sorted by id, whatever the order given.
    const Outcome selected = dat("ls " + quote(archive().path.string()) + " --ids a9b4,0x00000000,01000007-0100000E");
    ASSERT_EQ(selected.status, 0) << selected.stderr_text;
    EXPECT_EQ(ids_listed(selected.stdout_text), "00000000 01000007 0100000E A9B4FFFE A9B4FFFF ");

    // With --json --long, each entry is an object that starts with the id string and size, and the
    // flags follow later.
    const Outcome json = dat("ls " + quote(archive().path.string()) + " --ids A9B4FFFF --json --long");
    ASSERT_EQ(json.status, 0);
    EXPECT_TRUE(json.stdout_text.starts_with("{\"id\":\"0xA9B4FFFF\",\"size\":")) << json.stdout_text;
    EXPECT_NE(json.stdout_text.find("\"compressed\":false,\"bit_flags\":0,\"offset\":"), std::string::npos);
}

// Every eighth file (stored and compressed alike, empty ones among them) and
// the ids at both ends.
TEST(DatTool, CatGivesTheBytesGivenToTheWriter) {
    QM_NEEDS_POSIX_SHELL();
    // k counts every file, so every eighth one is taken, plus 0xFFFFFFFF even when it falls
    // between.
    std::size_t k = 0;
    for (const auto& [id, bytes] : archive().files) {
        if (k++ % 8 != 0 && id != 0xFFFFFFFF) continue;
        char id_text[16];
        std::snprintf(id_text, sizeof id_text, "0x%08X", id);
        const Outcome file = dat("cat " + quote(archive().path.string()) + " " + id_text);
        ASSERT_EQ(file.status, 0) << id_text << file.stderr_text;
        ASSERT_EQ(file.stdout_text, std::string(bytes.begin(), bytes.end())) << id_text;
        // Only stored files are compared under --raw; for them the raw bytes must equal what cat
        // gives.
        if (!archive().compressed.at(id)) {
            EXPECT_EQ(dat("cat --raw " + quote(archive().path.string()) + " " + id_text).stdout_text, file.stdout_text);
        }
    }
}

TEST(DatTool, InfoCountsEntriesBytesAndNodes) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome info = dat("info " + quote(archive().path.string()));
    ASSERT_EQ(info.status, 0) << info.stderr_text;
    std::uint64_t unpacked = 0;
    for (const auto& [id, bytes] : archive().files) unpacked += bytes.size();
    // The entries and compressed counts match the written archive. The decompressed byte total
    // must equal the sum of the sizes given to the writer.
    for (const std::string& line : {std::string("block size: 256\n"), std::string("entries: 304\n"),
                                   std::string("compressed entries: 102\n"),
                                   "bytes after decompression: " + std::to_string(unpacked) + "\n",
                                   std::string("ids listed more than once: 0\n")}) {
        EXPECT_NE(info.stdout_text.find(line), std::string::npos) << line << info.stdout_text;
    }
    EXPECT_NE(info.stdout_text.find("directory depth: 2\n"), std::string::npos) << info.stdout_text;
}

TEST(DatTool, ErrorsNameThePathAndTheId) {
    QM_NEEDS_POSIX_SHELL();
    const std::string path = archive().path.string();
    const std::string hint = "Run 'quillmere-dat --help' for the options.\n";
    struct Case {
        std::string arguments;
        int status;
        std::string error;
    };
    // This path under scratch is never created.
    const fs::path missing = test_world::scratch() / "dat-tool" / "missing.dat";
    // Usage errors exit with 2 and end with the help hint; a missing id or file exits with 1.
    // --verbose adds the numbered cause chain.
    const std::vector<Case> cases = {
        {"", 2, "Error: A subcommand is required\n" + hint},
        {"cat " + quote(path) + " 0x12345678", 1, "Error: 0x12345678 is not in " + path + "\n"},
        {"cat " + quote(path) + " 1234", 2,
         "Error: invalid id\n\nCaused by:\n    '1234' is not a file id: expected 8 hexadecimal digits, e.g. "
         "0x01000001\nRun 'quillmere-dat cat --help' for the options.\n"},
        {"ls " + quote(path) + " --ids A9B4,xyz", 2,
         "Error: invalid ids 'A9B4,xyz'\n\nCaused by:\n    'xyz' is not an id, a range of ids or a landblock: expected "
         "0x01000001, 01000000-01FFFFFF, A9B4 or A3AE-AFBA\nRun 'quillmere-dat ls --help' for the options.\n"},
        {"info " + quote(missing.string()), 1, "Error: " + missing.string() + " does not exist\n"},
        {"info " + quote(missing.string()) + " --verbose", 1,
         "Error: " + missing.string() + " does not exist\n\nCaused by:\n    0: open " + missing.string() +
             "\n    1: Failed to open file at " + missing.string() + ": No such file or directory (os error 2)\n"},
        {"frob", 2, "Error: unknown subcommand 'frob': give info, ls, cat, extract, verify, dump, export, refs or diff\n" + hint},
        {"frob " + quote(path), 2, "Error: unknown subcommand 'frob': give info, ls, cat, extract, verify, dump, export, refs or diff\n" + hint},
        {"ls --bogus", 2,
         "Error: unknown option '--bogus'\nRun 'quillmere-dat ls --help' for the options.\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = dat(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error) << c.arguments;
    }
}

// Files that are no archive at all get one sentence from every subcommand
// that opens one.
TEST(DatTool, FilesThatAreNoArchiveAreSaidSo) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "dat-tool" / "not-archives";
    fs::create_directories(folder);
    // 500 'n's plus the newline make the 501 bytes the expected sentence names. empty.dat is
    // created by the ofstream alone, and short.dat holds 300 zero bytes, under the 400-byte
    // header.
    std::ofstream(folder / "notes.txt") << std::string(500, 'n') << "\n";
    std::ofstream(folder / "empty.dat");
    std::ofstream(folder / "short.dat", std::ios::binary) << std::string(300, '\0');
    struct Case {
        fs::path path;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {folder / "notes.txt", " is text (501 bytes); an archive is binary, its header at bytes 320 to 399"},
        {folder / "empty.dat", " is empty; an archive's header alone is 400"},
        {"/dev/null", " is a character device; an archive is a regular file"},
        {folder, " is a folder; an archive is a file"},
        {folder / "short.dat", " is 300 bytes; an archive's header alone is 400"},
    };
    for (const auto& c : cases) {
        // cat and dump also take an id; the open fails before the id matters, so every command
        // gives the same sentence.
        for (const std::string command : {"info", "ls", "verify", "cat", "dump"}) {
            const std::string id = command == "cat" || command == "dump" ? " 0x13000000" : "";
            const Outcome outcome = dat(command + " " + quote(c.path.string()) + id);
            EXPECT_EQ(outcome.status, 1) << command << " " << c.path;
            EXPECT_EQ(outcome.stderr_text, "Error: " + c.path.string() + c.sentence + "\n") << command << " " << c.path;
        }
    }
}

TEST(IdSelection, RangesMergeAndLandblocksNameTheirTwoRecords) {
    // The two overlapping ranges merge to cover 01000000 through 01000020. A3AE-A4AF covers
    // landblocks A3 to A4 by AE to AF, each naming its FFFE and FFFF records.
    const auto selection = quillmere_dat_tool::IdSelection::parse("A3AE-A4AF,01000000-01000010,01000008-01000020");
    ASSERT_TRUE(selection.has_value());
    for (const std::uint32_t id : {0xA3AEFFFEU, 0xA3AFFFFFU, 0xA4AEFFFFU, 0xA4AFFFFEU, 0x01000000U, 0x01000015U, 0x01000020U}) {
        EXPECT_TRUE(selection->contains(id)) << std::hex << id;
    }
    // These sit just outside: FFFD is neither landblock record, A5 and B0 fall outside the
    // landblock range, and 01000021 and 00FFFFFF lie one past each end of the merged range.
    for (const std::uint32_t id : {0xA3AEFFFDU, 0xA5AEFFFFU, 0x01000021U, 0x00FFFFFFU, 0xA3B0FFFFU}) {
        EXPECT_FALSE(selection->contains(id)) << std::hex << id;
    }
}

// The help lists every subcommand, and every subcommand's help is in the
// tool's own words.
TEST(DatTool, HelpListsEverySubcommandInTheToolsOwnWords) {
    QM_NEEDS_POSIX_SHELL();
    test_world::expect_help_and_version(QUILLMERE_DAT_EXE, "quillmere-dat", "--verbose");
    const Outcome help = dat("--help");
    // Each subcommand must start a line of the main help, indented by two spaces and followed by a
    // space.
    for (const char* subcommand : {"info", "ls", "cat", "extract", "verify", "dump", "export", "refs", "diff"}) {
        EXPECT_NE(help.stdout_text.find("\n  " + std::string(subcommand) + " "), std::string::npos) << subcommand;
        const Outcome own = dat(std::string(subcommand) + " --help");
        EXPECT_EQ(own.status, 0) << subcommand;
        test_world::expect_help_in_own_words(own.stdout_text);
    }
}
