// Damage that leaves the container sound, and archives cut short: verify
// --decode names the records that do not decode, info shows what it can
// read of a cut archive and says what is wrong, and dump refuses a record
// that leaves bytes unread.

#include "written_archive.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/test_support/damaged_copy.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace dat_tool_test;

namespace {

// Standard output's lines that start with `prefix`, each with its line feed.
std::string lines_starting(const std::string& text, const std::string& prefix) {
    std::string found;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        const std::string line = text.substr(at, text.find('\n', at) + 1 - at);
        if (line.starts_with(prefix)) found += line;
    }
    return found;
}

fs::path cut_copy(const fs::path& archive, const std::string& name, std::size_t size) {
    std::string bytes = quillmere_test_support::slurp(archive);
    bytes.resize(size);
    const fs::path path = test_world::scratch() / "dat-tool" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

// The demo world's three damaged records are exactly what --decode names;
// without it both archives are sound containers.
TEST(DatTool, VerifyDecodeNamesExactlyTheRecordsThatDoNotDecode) {
    QM_NEEDS_POSIX_SHELL();
    const std::string portal = test_world::demo().portal.string();
    const std::string cell = test_world::demo().cell.string();
    struct Case {
        std::string archive;
        std::string findings;
    };
    const std::vector<Case> cases = {
        // The region, 53 graphics objects, 22 setups and the 43 scenes the
        // region lists; the 22 scenes it does not list have no kind.
        {portal, "0x12000FFE: scene does not decode: failed to fill whole buffer\n" + portal +
                     ": 141 entries (41 compressed, 119 decoded): 1 does not decode\n"},
        {cell,
         "0xA7B2FFFF: terrain does not decode: failed to fill whole buffer, while parsing field 'height' in "
         "CellLandblock\n"
         "0xA8B3FFFE: objects does not decode: failed to fill whole buffer, while parsing field 'model_id' in "
         "BuildInfo, while parsing field 'buildings' in LandblockInfo\n" +
             cell + ": 412 entries (72 compressed, 412 decoded): 2 do not decode\n"},
    };
    for (const auto& c : cases) {
        const Outcome plain = dat("verify " + quote(c.archive));
        EXPECT_EQ(plain.status, 0) << plain.stdout_text;
        EXPECT_TRUE(plain.stdout_text.ends_with(": sound\n")) << plain.stdout_text;
        const Outcome decoded = dat("verify --decode " + quote(c.archive));
        EXPECT_EQ(decoded.status, 1);
        EXPECT_EQ(decoded.stdout_text, c.findings);
        EXPECT_EQ(decoded.stderr_text, "");
    }

    // Bytes overwritten inside a stored scene: the container is still sound.
    const fs::path damaged = test_world::scratch() / "dat-tool" / "damaged-scene.dat";
    fs::create_directories(damaged.parent_path());
    quillmere_test_support::write_damaged_copy(portal, damaged, {0x12000006});
    EXPECT_EQ(dat("verify " + quote(damaged.string())).status, 0);
    const Outcome decoded = dat("verify " + quote(damaged.string()) + " --decode");
    EXPECT_EQ(decoded.status, 1);
    EXPECT_EQ(decoded.stdout_text, "0x12000006: scene does not decode: failed to fill whole buffer\n"
                                   "0x12000FFE: scene does not decode: failed to fill whole buffer\n" +
                                       damaged.string() + ": 141 entries (41 compressed, 119 decoded): 2 do not decode\n");
}

// Cut inside the files' blocks, the directory still reads: info shows all
// of it, and what cannot be read. Cut inside the directory, it shows the
// header and how far the directory read.
TEST(DatTool, InfoShowsWhatACutArchiveHoldsAndWhatIsWrong) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path whole = test_world::demo().portal;
    const Outcome sound = dat("info " + quote(whole.string()));
    ASSERT_EQ(sound.status, 0);
    EXPECT_EQ(lines_starting(sound.stdout_text, "damage: "), "");

    const fs::path cut = cut_copy(whole, "cut-portal.dat", 100'000);
    const Outcome info = dat("info " + quote(cut.string()));
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.stderr_text, "");
    EXPECT_TRUE(info.stdout_text.starts_with("archive: " + cut.string() + "\narchive bytes: 100000\n"))
        << info.stdout_text;
    EXPECT_EQ(lines_starting(info.stdout_text, "damage: "),
              "damage: the archive is 100000 bytes, 55648 fewer than the 155648 its header gives: it was cut short\n"
              "damage: 52 of 141 entries cannot be read (not counted in the bytes after decompression), the first "
              "0x1200000F: its first block lies past the archive's end; quillmere-dat verify names them all\n");
    EXPECT_NE(info.stdout_text.find("\nentries: 141\n"), std::string::npos) << "the whole directory reads";

    const fs::path cut_directory = cut_copy(whole, "cut-directory.dat", 0x400);
    const Outcome early = dat("info " + quote(cut_directory.string()));
    EXPECT_EQ(early.status, 1);
    EXPECT_EQ(early.stdout_text, "archive: " + cut_directory.string() +
                                     "\n"
                                     "archive bytes: 1024\n"
                                     "magic: 0x00000000\n"
                                     "block size: 1024\n"
                                     "file size: 155648\n"
                                     "dataset: 0\n"
                                     "subset: 0\n"
                                     "free head: 0x00000000\n"
                                     "free tail: 0x00000000\n"
                                     "free count: 0\n"
                                     "root offset: 0x00000400\n"
                                     "new lru: 0x00000000\n"
                                     "old lru: 0x00000000\n"
                                     "use lru: 0\n"
                                     "master map id: 0x00000000\n"
                                     "engine version: 0\n"
                                     "game version: 0\n"
                                     "version string: 00000000000000000000000000000000\n"
                                     "version minor: 0\n"
                                     "directory nodes read: 0\n"
                                     "entries read: 0\n"
                                     "damage: the archive is 1024 bytes, 154624 fewer than the 155648 its header "
                                     "gives: it was cut short\n"
                                     "damage: the directory cannot be read whole: IO error: failed to fill whole "
                                     "buffer\n");
    EXPECT_EQ(early.stderr_text, "");

    // Cut after a few of the directory's nodes: those are counted.
    const Outcome partly = dat("info " + quote(cut_copy(whole, "cut-later.dat", 8192).string()));
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(lines_starting(partly.stdout_text, "directory nodes read: ") + lines_starting(partly.stdout_text, "entries read: "),
              "directory nodes read: 3\nentries read: 95\n");
}

// A record read as the wrong kind mostly stops early: the bytes it leaves
// unread make it an error, whatever --type said. (A landblock's terrain is
// 251 bytes.)
// A record that leaves bytes unread is what the format reads: dump prints
// it, as export does, and says how many bytes it left.
TEST(DatTool, DumpPrintsARecordThatLeavesBytesUnreadAndSaysSo) {
    QM_NEEDS_POSIX_SHELL();
    const std::string portal = test_world::demo().portal.string();
    const auto archive = quillmere_dat::DatDatabase::open(portal);
    ASSERT_TRUE(archive.has_value());
    const std::size_t size = archive->get_file(0x0100100E).value().size();
    const Outcome terrain = dat("dump " + quote(portal) + " 0x0100100E --type terrain");
    EXPECT_EQ(terrain.status, 0);
    EXPECT_TRUE(terrain.stdout_text.starts_with("{")) << terrain.stdout_text;
    EXPECT_EQ(terrain.stderr_text, "quillmere-dat dump: CellLandblock 0x0100100E: decoded 251 of " +
                                       std::to_string(size) + " bytes: the " + std::to_string(size - 251) +
                                       " after its last field were not read\n");
    const Outcome right = dat("dump " + quote(portal) + " 0x0100100E --type gfxobj");
    EXPECT_EQ(right.status, 0) << right.stderr_text;
    EXPECT_EQ(right.stderr_text, "");
}

// A block chain that comes back on itself gathers bytes, some repeated, and
// is corrupt for every subcommand that hands out, decodes or compares a
// file: each refuses it with verify's reason and writes none of its bytes.
TEST(DatTool, EveryCommandRefusesAFileWhoseChainComesBack) {
    QM_NEEDS_POSIX_SHELL();
    const std::uint32_t id = 0xA3AEFFFE;  // 276 bytes in blocks of 256
    const fs::path folder = test_world::scratch() / "dat-tool" / "looped";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path looped_path = folder / "client_cell_1.dat";
    quillmere_test_support::write_looped_copy(test_world::demo().cell, looped_path, id);
    const std::string looped = quote(looped_path.string());
    const std::string reason = "block chain of file A3AEFFFE comes back to block 0x";
    const std::vector<std::string> commands = {
        "verify " + looped,
        "cat " + looped + " 0xA3AEFFFE",
        "cat --raw " + looped + " 0xA3AEFFFE",
        "extract --ids A3AEFFFE " + looped + " " + quote((folder / "extracted").string()),
        "extract --raw --ids A3AEFFFE " + looped + " " + quote((folder / "extracted-raw").string()),
        "dump " + looped + " 0xA3AEFFFE",
        "export --ids A3AEFFFE " + looped + " " + quote((folder / "export.jsonl").string()),
        "refs " + looped + " 0x01000001",
        "diff " + quote(test_world::demo().cell.string()) + " " + looped,
    };
    for (const auto& command : commands) {
        const Outcome run = dat(command);
        EXPECT_NE(run.status, 0) << command;
        EXPECT_NE((run.stdout_text + run.stderr_text).find(reason), std::string::npos)
            << command << "\n" << run.stdout_text << run.stderr_text;
    }
    EXPECT_FALSE(fs::exists(folder / "extracted" / "0xA3AEFFFE.bin"));
    EXPECT_FALSE(fs::exists(folder / "extracted-raw" / "0xA3AEFFFE.bin"));
    EXPECT_EQ(quillmere_test_support::slurp(folder / "export.jsonl"), "");
}
