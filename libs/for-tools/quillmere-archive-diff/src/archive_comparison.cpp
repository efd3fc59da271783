/*
 * Compares two versions of an archive file by file by walking their two id-ordered directories
 * together, sorting each selected id into only_old, only_new, or a same_file test. same_file reads
 * both stored copies through stored_bytes, and decompresses only when the stored forms cannot
 * settle equality on their own. read_context labels a read failure, and the first failure ends the
 * whole comparison.
 */
#include <quillmere/archive_diff/archive_comparison.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/utils/lrs.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <string>

namespace quillmere_archive_diff {

namespace {

using quillmere_common::ContextError;
using quillmere_dat::DatFileEntry;

// The context that wraps a read failure, with the id as file_id_text writes it and the path as
// UTF-8 text.
std::string read_context(std::uint32_t id, const ComparedArchive& version) {
    return "read " + quillmere_dat::file_ids::file_id_text(id) + " in " + quillmere_system::utf8_text(version.path);
}

std::expected<std::vector<std::uint8_t>, ContextError> stored_bytes(const ComparedArchive& version,
                                                                    const DatFileEntry& entry) {
    // Fetches the entry as stored (Contents::as_stored), still compressed if it is, so that equal
    // stored copies can be compared without decompressing; any error gains read_context.
    return QM_TRY_CONTEXT(version.archive.get_sound_file(entry, quillmere_dat::DatDatabase::Contents::as_stored), read_context(entry.id, version));
}

// Whether the two versions of one file hold the same bytes once decompressed.
std::expected<bool, ContextError> same_file(const ComparedArchive& old_version, const DatFileEntry& old_entry,
                                            const ComparedArchive& new_version, const DatFileEntry& new_entry,
                                            std::size_t& decompressed) {
    auto old_bytes = QM_TRY(stored_bytes(old_version, old_entry));
    auto new_bytes = QM_TRY(stored_bytes(new_version, new_entry));
    // Equal stored bytes prove equal contents only when both copies are stored the same way; a
    // compressed copy and a plain one must go through decompression first.
    if (old_entry.is_compressed() == new_entry.is_compressed() && old_bytes == new_bytes) return true;
    // Each side that is decompressed adds one to the count, so a pair of compressed copies adds
    // two.
    if (old_entry.is_compressed()) {
        old_bytes = quillmere_dat::utils::decompress_lrs(old_bytes);
        ++decompressed;
    }
    if (new_entry.is_compressed()) {
        new_bytes = quillmere_dat::utils::decompress_lrs(new_bytes);
        ++decompressed;
    }
    return old_bytes == new_bytes;
}

}  // namespace

std::expected<ArchiveDifference, ContextError> compare_archives(ComparedArchive old_version,
                                                                ComparedArchive new_version,
                                                                const std::function<bool(std::uint32_t)>& selected) {
    ArchiveDifference difference;
    const auto old_entries = old_version.archive.entries();
    const auto new_entries = new_version.archive.entries();
    // An empty function selects every id.
    const auto chosen = [&](std::uint32_t id) { return !selected || selected(id); };
    std::size_t o = 0;
    std::size_t n = 0;
    // Both directories are in id order: one walk over the two.
    while (o < old_entries.size() || n < new_entries.size()) {
        // Either the old id is smaller or the new list is used up, so the id exists only in the
        // old version; the loop condition keeps o in range once n has reached its end.
        if (n == new_entries.size() || (o < old_entries.size() && old_entries[o].id < new_entries[n].id)) {
            if (chosen(old_entries[o].id)) difference.only_old.push_back(old_entries[o].id);
            ++o;
        } else if (o == old_entries.size() || new_entries[n].id < old_entries[o].id) {
            if (chosen(new_entries[n].id)) difference.only_new.push_back(new_entries[n].id);
            ++n;
        } else {
            // The same id is in both versions. Pairs that are not selected are skipped unread, so
            // they count as neither changed nor unchanged.
            if (chosen(old_entries[o].id)) {
                // A read failure of either copy returns from compare_archives at once, and
                // everything collected so far is discarded.
                const bool same = QM_TRY(
                    same_file(old_version, old_entries[o], new_version, new_entries[n], difference.decompressed));
                if (same) {
                    ++difference.unchanged;
                } else {
                    difference.changed.push_back(old_entries[o].id);
                }
            }
            // Both cursors advance past the shared id.
            ++o;
            ++n;
        }
    }
    return difference;
}

}  // namespace quillmere_archive_diff
