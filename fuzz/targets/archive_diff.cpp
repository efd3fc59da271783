// Two versions of an archive compared as quillmere-dat diff compares them:
// the input is a u32 length n, then the old archive's n bytes, then the new
// archive's. Both are opened from in-memory files; when both open, they are
// compared id by id, each changed record of a known kind is decoded in both
// versions and its references collected. The comparison must be consistent
// (ascending, disjoint lists that account for every id) and an archive
// compared with itself must be the same without a file decompressed.

#include "fuzz_checks.hpp"
#include "memory_file.hpp"

#include <quillmere/archive_diff/archive_comparison.hpp>
#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/archive_diff/references.hpp>
#include <quillmere/dat/dat_database.hpp>

#include <algorithm>
#include <set>
#include <string>

namespace {

namespace archive_diff = quillmere_archive_diff;
using quillmere_dat::DatDatabase;
using quillmere_fuzz::MemoryFile;
using quillmere_fuzz::fail;
using quillmere_fuzz::require;

// Comparing reads every file both versions list, and a hostile directory can
// make each of them the whole archive; only the first ids are compared, so
// one input's work stays small.
constexpr std::uint32_t ids_compared = 256;

// The ids selected: the first `ids_compared` of either directory.
std::set<std::uint32_t> first_ids(const DatDatabase& a, const DatDatabase& b) {
    std::set<std::uint32_t> ids;
    for (const DatDatabase* archive : {&a, &b}) {
        const auto entries = archive->entries();
        for (std::size_t i = 0; i < entries.size() && i < ids_compared; ++i) ids.insert(entries[i].id);
    }
    return ids;
}

void check_consistent(const archive_diff::ArchiveDifference& difference, const DatDatabase& a, const DatDatabase& b,
                      const std::set<std::uint32_t>& selected) {
    for (const auto* list : {&difference.only_old, &difference.only_new, &difference.changed}) {
        require(std::ranges::is_sorted(*list) && std::ranges::adjacent_find(*list) == list->end(),
                "a list of ids is not ascending");
    }
    std::size_t in_both = 0;
    for (const auto id : selected) in_both += a.find_entry(id) != nullptr && b.find_entry(id) != nullptr ? 1 : 0;
    require(difference.changed.size() + difference.unchanged == in_both, "the ids of both are not all accounted for");
    for (const auto id : difference.only_old) require(b.find_entry(id) == nullptr, "an id only in OLD is in NEW");
    for (const auto id : difference.only_new) require(a.find_entry(id) == nullptr, "an id only in NEW is in OLD");
    require(difference.only_old.size() + difference.only_new.size() + in_both == selected.size(),
            "the selected ids are not all accounted for");
}

void decode_changed(const archive_diff::ArchiveDifference& difference, const DatDatabase& a, const DatDatabase& b) {
    auto rule = archive_diff::KindRule::of(a);
    rule.merge(archive_diff::KindRule::of(b));
    for (const auto id : difference.changed) {
        const auto kind = rule.kind_of(id);
        if (!kind) continue;
        for (const DatDatabase* archive : {&a, &b}) {
            auto bytes = archive->get_file(id);
            if (!bytes) continue;
            auto record = archive_diff::decode_record(*kind, *bytes);
            if (!record) {
                quillmere_fuzz::check_error(record.error());
                continue;
            }
            for (const auto& reference : archive_diff::references_of(id, *record)) {
                require(reference.from == id && !reference.path.empty(), "a reference names the wrong record");
            }
        }
    }
}

}  // namespace

QUILLMERE_FUZZ_TARGET(archive_diff) {
    static const MemoryFile old_file("quillmere-fuzz-archive-diff-old");
    static const MemoryFile new_file("quillmere-fuzz-archive-diff-new");
    const auto input = quillmere_fuzz::input_span(data, size);
    if (input.size() < 4) return 0;
    const std::size_t old_size =
        std::min<std::size_t>(input.size() - 4, static_cast<std::size_t>(input[0] | input[1] << 8 | input[2] << 16) |
                                                    static_cast<std::size_t>(input[3]) << 24);
    const auto old_bytes = input.subspan(4, old_size);
    const auto new_bytes = input.subspan(4 + old_size);

    auto old_archive = DatDatabase::open(old_file.path_with(old_bytes));
    auto new_archive = DatDatabase::open(new_file.path_with(new_bytes));
    if (!old_archive || !new_archive) return 0;

    const auto selected = first_ids(*old_archive, *new_archive);
    const auto chosen = [&](std::uint32_t id) { return selected.contains(id); };
    const std::filesystem::path old_path = "old";
    const std::filesystem::path new_path = "new";
    auto difference = archive_diff::compare_archives({*old_archive, old_path}, {*new_archive, new_path}, chosen);
    if (difference) {
        check_consistent(*difference, *old_archive, *new_archive, selected);
        decode_changed(*difference, *old_archive, *new_archive);
    }

    // The old version against itself: the same, and nothing decompressed.
    const auto own = first_ids(*old_archive, *old_archive);
    auto same = archive_diff::compare_archives({*old_archive, old_path}, {*old_archive, old_path},
                                               [&](std::uint32_t id) { return own.contains(id); });
    // (A file that cannot be read leaves nothing to compare.)
    if (same) require(same->same() && same->decompressed == 0, "an archive differs from itself");
    return 0;
}
