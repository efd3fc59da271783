// A whole archive file: DatDatabase::open, then get_file and check_entry
// (what an archive check runs) of every id its directory lists. The input is the archive's bytes, served from an
// in-memory file. Opening, the directory and every file's bytes must agree
// with the reader written from the format's description.

#include "fuzz_checks.hpp"
#include "memory_file.hpp"
#include "reference_archive.hpp"

#include <quillmere/dat/archive_check.hpp>
#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/utils/lrs.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace {

using quillmere_dat::DatDatabase;
using quillmere_dat::DatFileEntry;
using ExpectedFiles = std::map<std::uint32_t, quillmere_fuzz::reference::Entry>;
using quillmere_fuzz::MemoryFile;
using quillmere_fuzz::fail;
using quillmere_fuzz::require;

// Reading every file of an archive whose entries all claim its whole length
// costs entries x length; these bounds keep one input's work small without
// skipping the interesting first files.
constexpr std::size_t max_files_read = 256;
constexpr std::uint64_t max_bytes_read = std::uint64_t{64} << 20;

// Whether the format's reading of a file finds it damaged the way an
// archive check does: stored bytes that cannot be gathered, a block read
// twice, or a compressed file whose tokens do not give its declared size.
bool damaged_by_the_format(const quillmere_fuzz::reference::Archive& expected, const DatFileEntry& entry) {
    std::vector<std::uint32_t> visited;
    const auto stored = expected.read_file_data(entry.offset, entry.size, &visited);
    if (!stored) return true;
    std::sort(visited.begin(), visited.end());
    if (std::adjacent_find(visited.begin(), visited.end()) != visited.end()) return true;
    if (!entry.is_compressed()) return false;
    if (stored->size() < 4) return true;
    const std::uint32_t declared = static_cast<std::uint32_t>((*stored)[0]) |
                                   static_cast<std::uint32_t>((*stored)[1]) << 8 |
                                   static_cast<std::uint32_t>((*stored)[2]) << 16 |
                                   static_cast<std::uint32_t>((*stored)[3]) << 24;
    return quillmere_dat::utils::decompress_lrs(*stored).size() != declared;
}

void check_verification(const DatDatabase& archive, const quillmere_fuzz::reference::Archive& expected,
                        const DatFileEntry& entry) {
    std::vector<std::uint32_t> blocks;
    const auto checked = quillmere_dat::check_entry(archive, entry, blocks);
    if (!checked) quillmere_fuzz::check_error(checked.error());
    require(checked.has_value() != damaged_by_the_format(expected, entry),
            checked.has_value() ? "the check passed a damaged file" : "the check failed a sound file");

    // One rule for a chain that comes back on itself: a read that refuses
    // damage refuses exactly the chains the check does, with its words.
    const auto sound = archive.get_sound_file(entry, DatDatabase::Contents::as_stored);
    if (!sound) quillmere_fuzz::check_error(sound.error());
    if (checked) {
        require(sound.has_value(), "a file the check passes is refused as damaged");
    } else if (checked.error().display().find(" comes back to block ") != std::string::npos) {
        require(!sound.has_value() && sound.error().display() == checked.error().display(),
                "the check and a read disagree on a chain that comes back");
    }
}

void check_file(const DatDatabase& archive, const quillmere_fuzz::reference::Archive& expected,
                const quillmere_fuzz::reference::Entry& expected_entry, std::uint64_t& bytes_read) {
    const std::uint32_t id = expected_entry.id;
    const DatFileEntry* entry = archive.find_entry(id);
    if (entry == nullptr) fail("an id of the directory has no entry");
    require(entry->id == id && entry->bit_flags == expected_entry.bit_flags &&
                entry->offset == expected_entry.offset && entry->size == expected_entry.size &&
                entry->timestamp == expected_entry.timestamp && entry->version == expected_entry.version,
            "an entry differs from the one the directory's walk order keeps");

    check_verification(archive, expected, *entry);
    const auto expected_stored = expected.read_file_data(entry->offset, entry->size);
    auto stored = archive.read_file_data(entry->offset, entry->size);
    auto file = archive.get_file(id);
    if (!stored.has_value()) {
        require(!expected_stored.has_value(), "stored bytes the format can gather were not read");
        quillmere_fuzz::check_error(stored.error());
        require(!file.has_value(), "get_file succeeded where its stored bytes cannot be read");
        quillmere_fuzz::check_error(file.error());
        return;
    }
    require(expected_stored.has_value(), "stored bytes were read where the format gathers none");
    require(*stored == *expected_stored, "stored bytes differ from the block chain's");
    if (!file.has_value()) fail("get_file failed where its stored bytes can be read: " + file.error().display());
    bytes_read += stored->size() + file->size();

    if (!entry->is_compressed()) {
        require(*file == *stored, "an uncompressed file differs from its stored bytes");
        return;
    }
    require(*file == quillmere_dat::utils::decompress_lrs(*stored),
            "a compressed file differs from its decompressed stored bytes");
}

}  // namespace

QUILLMERE_FUZZ_TARGET(archive) {
    static const MemoryFile memory_file("quillmere-fuzz-archive");
    const auto input = quillmere_fuzz::input_span(data, size);

    quillmere_fuzz::reference::Archive expected(input);
    std::optional<ExpectedFiles> expected_files;
    if (expected.read_header()) expected_files = expected.read_directory();
    auto archive = DatDatabase::open(memory_file.path_with(input));
    if (!archive.has_value()) {
        quillmere_fuzz::check_error(archive.error());
        require(!expected_files.has_value(), "an archive the format can read failed to open");
        return 0;
    }
    require(expected_files.has_value(), "an archive the format cannot read opened");

    const std::vector<std::uint32_t> ids = archive->file_ids();
    require(ids.size() == archive->file_count(), "file_ids and file_count disagree");
    require(ids.size() == expected_files->size(), "the directory lists a different number of files");
    std::size_t i = 0;
    for (const auto& [id, entry] : *expected_files) {
        require(ids[i++] == id, "the directory's ids differ");
    }

    std::uint64_t bytes_read = 0;
    std::size_t files_read = 0;
    for (const auto& [id, entry] : *expected_files) {
        if (files_read++ == max_files_read || bytes_read >= max_bytes_read) break;
        check_file(*archive, expected, entry, bytes_read);
    }

    // An id the directory does not list is NotFound.
    std::uint32_t absent = 0;
    while (archive->find_entry(absent) != nullptr) ++absent;
    auto missing = archive->get_file(absent);
    require(!missing.has_value() && missing.error().get_if<quillmere_dat::error::DatError::NotFound>() != nullptr,
            "an unlisted id is not NotFound");
    return 0;
}
