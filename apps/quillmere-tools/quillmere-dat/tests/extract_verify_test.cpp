// quillmere-dat extract and verify, run as a child process: extraction
// round-trips through the writer, and verify names every damaged id of an
// archive written by the writer and then corrupted byte by byte.

#include "extract_command.hpp"
#include "written_archive.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/dat_writer.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/files.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dat_tool_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads the whole file through slurp and copies its characters into bytes, so it compares byte for
// byte with a writer's Bytes.
Bytes file_bytes(const fs::path& path) {
    const std::string text = quillmere_test_support::slurp(path);
    return {text.begin(), text.end()};
}

// Opens with std::ofstream's default output mode, which truncates, so a damaged copy written to
// the same path replaces the previous one entirely.
void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Stores little-endian: byte i gets bits 8i to 8i+7, so 0x01020304 stored at 10 puts 04 03 02 01
// at 10 to 13. bytes.at throws std::out_of_range if the four bytes run past the end.
void store_u32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string id_text(std::uint32_t id) { return quillmere_dat::file_ids::file_id_text(id); }

// A missing id records a failed expectation that names the id through id_text.
const quillmere_dat::DatFileEntry& entry_of(const quillmere_dat::DatDatabase& database, std::uint32_t id) {
    const auto* entry = database.find_entry(id);
    EXPECT_NE(entry, nullptr) << id_text(id);
    return *entry;
}

// Where an entry's 24 bytes (flags, id, offset, size, timestamp, version)
// sit in the directory.
std::size_t directory_entry_at(const Bytes& bytes, const quillmere_dat::DatFileEntry& entry) {
    // Rebuilds the entry's directory record from the parsed fields, each as four little-endian
    // bytes in the order of the comment above, so the id sits at +4 and the offset at +8 from the
    // returned position.
    Bytes pattern(24);
    const std::uint32_t fields[] = {entry.bit_flags, entry.id, entry.offset, entry.size, entry.timestamp, entry.version};
    for (int i = 0; i < 6; ++i) store_u32(pattern, 4 * static_cast<std::size_t>(i), fields[i]);
    // std::search returns the first place the 24 bytes occur anywhere in the archive.
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end());
    return static_cast<std::size_t>(found - bytes.begin());
}

}  // namespace

TEST(DatTool, ExtractedFilesRebuildAnArchiveWithEveryFileTheSame) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "dat-tool" / "extracted";
    fs::remove_all(folder);
    // The first word of extract's output is the number of files written, and 304 is expected here.
    const Outcome extracted = dat("extract " + quote(archive().path.string()) + " " + quote(folder.string()));
    ASSERT_EQ(extracted.status, 0) << extracted.stderr_text;
    EXPECT_EQ(extracted.stdout_text.substr(0, extracted.stdout_text.find(' ')), "304");

    // A new archive is built from the extracted files alone, so any byte extract changed makes the
    // comparisons below fail.
    quillmere_dat::DatWriter writer(256);
    std::size_t files = 0;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        ASSERT_TRUE(quillmere_dat_tool::is_extracted_file_name(name)) << name;
        // A name is 0x, eight upper-case hex digits and .bin: for 0xA9B4FFFE.bin, substr(2, 8) is
        // A9B4FFFE, which base 16 reads as 0xA9B4FFFE.
        const auto id = static_cast<std::uint32_t>(std::stoul(name.substr(2, 8), nullptr, 16));
        // Each file is added again with the compression its original entry had, so the rebuilt
        // entries can be compared on is_compressed as well as on content.
        writer.add_file(id, file_bytes(item.path()), archive().compressed.at(id));
        ++files;
    }
    // Every file of the archive was extracted, and none more.
    ASSERT_EQ(files, archive().files.size());
    const fs::path rebuilt_path = folder.parent_path() / "rebuilt.dat";
    ASSERT_TRUE(writer.write(rebuilt_path).has_value());
    const auto original = quillmere_dat::DatDatabase::open(archive().path);
    const auto rebuilt = quillmere_dat::DatDatabase::open(rebuilt_path);
    ASSERT_TRUE(original.has_value() && rebuilt.has_value());
    ASSERT_EQ(rebuilt->file_ids(), original->file_ids());
    for (const auto& [id, bytes] : archive().files) {
        EXPECT_EQ(rebuilt->get_file(id).value(), bytes) << id_text(id);
        EXPECT_EQ(rebuilt->find_entry(id)->is_compressed(), archive().compressed.at(id)) << id_text(id);
    }

    // --raw writes the stored bytes; a selection writes only its files.
    const fs::path raw = test_world::scratch() / "dat-tool" / "extracted-raw";
    fs::remove_all(raw);
    const Outcome raw_run =
        dat("extract --raw --ids A9B4,00000000 " + quote(archive().path.string()) + " " + quote(raw.string()));
    ASSERT_EQ(raw_run.status, 0) << raw_run.stderr_text;
    std::size_t raw_files = 0;
    for (const std::uint32_t id : {0x00000000U, 0xA9B4FFFEU, 0xA9B4FFFFU}) {
        const auto& entry = entry_of(*original, id);
        EXPECT_EQ(file_bytes(raw / quillmere_dat_tool::extracted_file_name(id)),
                  original->read_file_data(entry.offset, entry.size).value());
        ++raw_files;
    }
    // The folder holds only the three selected files.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(raw), fs::directory_iterator())), raw_files);
}

TEST(DatTool, ExtractRefusesAFolderThatHoldsFilesUnlessToldToReplace) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "dat-tool" / "extract-again";
    fs::remove_all(folder);
    const std::string base = "extract " + quote(archive().path.string()) + " " + quote(folder.string());
    // A first extraction of a range of ids leaves the folder holding files.
    ASSERT_EQ(dat(base + " --ids 01000000-01000100").status, 0);
    // This file does not have an extracted file name, so the test can check that --replace leaves
    // it alone.
    write_bytes(folder / "notes.txt", {'k', 'e', 'e', 'p'});

    const Outcome refused = dat(base + " --ids A9B4");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.stderr_text.find(folder.string() + " is not empty: give --replace"), std::string::npos)
        << refused.stderr_text;
    // The refusal comes before any file of the new selection is written.
    EXPECT_FALSE(fs::exists(folder / "0xA9B4FFFF.bin"));

    // The files of the earlier extraction go; other files stay.
    ASSERT_EQ(dat(base + " --ids A9B4 --replace").status, 0);
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    // The files from the 01000000-01000100 range are gone, the A9B4 pair is written and notes.txt
    // is kept.
    EXPECT_EQ(names, (std::vector<std::string>{"0xA9B4FFFE.bin", "0xA9B4FFFF.bin", "notes.txt"}));
}

TEST(DatTool, ExtractedFileNames) {
    using quillmere_dat_tool::is_extracted_file_name;
    EXPECT_EQ(quillmere_dat_tool::extracted_file_name(0xA9B4FFFE), "0xA9B4FFFE.bin");
    // Accepted names are 0x, eight upper-case hex digits and .bin, including both ends of the id
    // range.
    for (const char* name : {"0x00000000.bin", "0xFFFFFFFF.bin", "0x0A1B2C3D.bin"}) EXPECT_TRUE(is_extracted_file_name(name)) << name;
    // Each of these fails for one reason: lower-case digits, seven digits, a suffix after .bin, no
    // 0x, or G, which is not a hex digit.
    for (const char* name : {"0xa9b4fffe.bin", "0xA9B4FFF.bin", "0xA9B4FFFE.bin.partial-1-0", "A9B4FFFE.bin", "0xA9B4FFFG.bin"}) {
        EXPECT_FALSE(is_extracted_file_name(name)) << name;
    }
}

// Each way an archive can be damaged, made by corrupting the writer's
// bytes: verify exits 1, names exactly the damaged ids with the archive
// layer's text, and still reads everything else.
TEST(DatTool, VerifyNamesEveryDamagedId) {
    QM_NEEDS_POSIX_SHELL();
    const Bytes sound = file_bytes(archive().path);
    const auto database = quillmere_dat::DatDatabase::open(archive().path).value();
    // Files of three blocks and more (up to 699 bytes in blocks of 252).
    std::vector<std::uint32_t> stored_long;
    std::vector<std::uint32_t> compressed;
    for (const auto& entry : database.entries()) {
        // More than 600 bytes stored uncompressed is more than two blocks can carry, since two
        // blocks of 252 hold 504.
        if (!entry.is_compressed() && entry.size > 600) stored_long.push_back(entry.id);
        if (entry.is_compressed() && entry.size > 40) compressed.push_back(entry.id);
    }
    // Three cases each damage a different stored file, so each expected line names its own id.
    ASSERT_GE(stored_long.size(), 3U);
    ASSERT_GE(compressed.size(), 1U);
    const auto& looping = entry_of(database, stored_long[0]);
    const auto& leaving = entry_of(database, stored_long[1]);
    const auto& moved = entry_of(database, stored_long[2]);
    const auto& short_tokens = entry_of(database, compressed[0]);
    const auto length = static_cast<std::uint32_t>(sound.size());
    // The entry with the greatest offset is the file stored furthest into the archive, the one a
    // cut near the end reaches.
    const quillmere_dat::DatFileEntry* last = &database.entries().front();
    for (const auto& entry : database.entries()) {
        if (entry.offset > last->offset) last = &entry;
    }

    struct Case {
        std::string name;
        std::function<void(Bytes&)> damage;
        std::vector<std::string> lines;  // expected findings, in id order
    };
    // The byte offsets work like this. At a file's offset sits the four-byte link to its next
    // block: writing the file's own offset makes the chain loop, and writing length + 4096 points
    // past the end. A directory record's offset field is at +8. The cut keeps the last file's link
    // and half its size, e.g. a size of 600 cuts at offset + 304. The compressed case writes 1 <<
    // 20, which is 1048576, into the four bytes after the link.
    const std::vector<Case> cases = {
        {"a chain that comes back to its first block",
         [&](Bytes& b) { store_u32(b, looping.offset, looping.offset); },
         {id_text(looping.id) + ": Corruption detected: block chain of file " + id_text(looping.id).substr(2) +
          " comes back to block"}},
        {"a link that leaves the file",
         [&](Bytes& b) { store_u32(b, leaving.offset, length + 4096); },
         {id_text(leaving.id) + ": IO error: "}},
        {"an entry whose offset is past the end",
         [&](Bytes& b) { store_u32(b, directory_entry_at(b, moved) + 8, length + 256); },
         {id_text(moved.id) + ": IO error: "}},
        {"the archive cut inside the last file's chain",
         [&](Bytes& b) { b.resize(last->offset + 4 + last->size / 2); },
         {id_text(last->id) + ": IO error: "}},
        {"a compressed file that declares more than its tokens give",
         [&](Bytes& b) { store_u32(b, short_tokens.offset + 4, 1U << 20); },
         {id_text(short_tokens.id) + ": Corruption detected: compressed file " + id_text(short_tokens.id).substr(2) +
          " gives "}},
    };
    const fs::path folder = test_world::scratch() / "dat-tool" / "damaged";
    fs::create_directories(folder);
    for (const auto& c : cases) {
        // Each case starts from an undamaged copy, so each run damages exactly one id.
        Bytes bytes = sound;
        c.damage(bytes);
        // One path serves every case, and write_bytes replaces the file each time.
        const fs::path path = folder / "damaged.dat";
        write_bytes(path, bytes);
        const Outcome verified = dat("verify " + quote(path.string()));
        EXPECT_EQ(verified.status, 1) << c.name;
        std::vector<std::string> findings;
        std::string rest = verified.stdout_text;
        // Splits stdout at each newline. Because the output ends with one, the step after the last
        // line lands on its size and the loop stops.
        for (std::size_t at = 0; at < rest.size(); at = rest.find('\n', at) + 1) {
            findings.push_back(rest.substr(at, rest.find('\n', at) - at));
        }
        // Expects one line per finding plus a closing summary line.
        ASSERT_EQ(findings.size(), c.lines.size() + 1) << c.name << "\n" << verified.stdout_text;
        // Only the start of each line is compared, since the archive layer's message goes on with
        // details the case does not fix.
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(findings[i].starts_with(c.lines[i])) << c.name << ": " << findings[i];
        // Each case damages one file, so the summary counts 1 damaged among the 304 entries.
        EXPECT_EQ(findings.back(), path.string() + ": 304 entries (102 compressed): 1 damaged") << c.name;
    }

    // The archive cut short inside the directory cannot be opened at all.
    Bytes cut(sound.begin(), sound.begin() + 0x200);
    write_bytes(folder / "cut.dat", cut);
    const Outcome cut_run = dat("verify " + quote((folder / "cut.dat").string()));
    EXPECT_EQ(cut_run.status, 1);
    EXPECT_TRUE(cut_run.stderr_text.starts_with("Error: open " + (folder / "cut.dat").string())) << cut_run.stderr_text;
}

TEST(DatTool, VerifyPassesASoundArchiveAndNotesAnIdListedTwice) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome sound = dat("verify " + quote(archive().path.string()));
    EXPECT_EQ(sound.status, 0) << sound.stderr_text;
    // A sound archive prints only its summary line, ending with the word sound.
    EXPECT_EQ(sound.stdout_text, archive().path.string() + ": 304 entries (102 compressed): sound\n");

    // One entry takes the id of another: both chains still read, the later
    // entry counts, and that is a notice, not damage.
    Bytes bytes = file_bytes(archive().path);
    const auto database = quillmere_dat::DatDatabase::open(archive().path).value();
    const auto& first = entry_of(database, 0x01000000);
    const auto& second = entry_of(database, 0x01000007);
    // Offset +4 of the directory record is the id, so the entry for 0x01000007 now claims
    // 0x01000000.
    store_u32(bytes, directory_entry_at(bytes, second) + 4, first.id);
    const fs::path path = test_world::scratch() / "dat-tool" / "repeated.dat";
    write_bytes(path, bytes);
    const Outcome repeated = dat("verify " + quote(path.string()));
    EXPECT_EQ(repeated.status, 0) << repeated.stdout_text;
    // The count drops to 303 because two entries now share one id, and the exit status stays 0.
    EXPECT_EQ(repeated.stdout_text, "notice: 0x01000000 is listed more than once in the directory: the entry read last "
                                    "counts\n" + path.string() + ": 303 entries (102 compressed): sound\n");
}

// With files limited to 512 bytes, extraction stops at the first larger
// file: it is not there, nor any temporary file, and every file before it
// is whole.
TEST(DatTool, AFailedWriteLeavesNoPartOfTheFile) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path folder = test_world::scratch() / "dat-tool" / "extract-limited";
    fs::remove_all(folder);
    // trap '' XFSZ ignores SIGXFSZ, so a write over the shell's file-size limit fails with EFBIG
    // (File too large) instead of killing the tool. That failure then shows up as the error
    // message and exit status 1.
    const Outcome limited = test_world::run_command("trap '' XFSZ; ulimit -f 1; " + quote(QUILLMERE_DAT_EXE) +
                                                    " extract " + quote(archive().path.string()) + " " +
                                                    quote(folder.string()));
    EXPECT_EQ(limited.status, 1);
    std::uint32_t failed = 0;
    // The file expected to fail is the first one over 512 bytes in archive().files' order, which
    // the test takes to be the order extract writes in.
    for (const auto& [id, bytes] : archive().files) {
        if (bytes.size() > 512) {
            failed = id;
            break;
        }
    }
    const fs::path failed_path = folder / quillmere_dat_tool::extracted_file_name(failed);
    EXPECT_EQ(limited.stderr_text,
              "Error: write " + failed_path.string() + "\n\nCaused by:\n    File too large (os error 27)\n");
    std::size_t whole = 0;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        // Only extracted file names remain, so no temporary file from the failed write is left
        // behind.
        ASSERT_TRUE(quillmere_dat_tool::is_extracted_file_name(name)) << name;
        const auto id = static_cast<std::uint32_t>(std::stoul(name.substr(2, 8), nullptr, 16));
        // Every file left comes before the one that failed.
        EXPECT_LT(id, failed);
        EXPECT_EQ(file_bytes(item.path()), archive().files.at(id)) << name;
        ++whole;
    }
    // At least one file was written in full before the failure.
    EXPECT_GT(whole, 0U);
}
