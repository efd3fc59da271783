/*
 * Compares two bakes along one of three paths chosen by the kinds of their sources: two folders
 * file by landblock file, two single files part by part, and every other pairing by turning both
 * sides into manifests and comparing their entries. Each landblock or part becomes a
 * LandblockComparison handed to a Tally, which counts it into the shared ComparisonSummary and
 * then passes it to the listener, so a listener failure ends the comparison with the summary only
 * partly filled. merge walks two ascending landblock lists together and drives both the folder and
 * the manifest paths. Folder files are checked with same_bytes before they are read whole and
 * diffed.
 */
#include <quillmere/bake_diff/bake_comparison.hpp>

#include "single_file.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/dat/error/io_error.hpp>
#include <quillmere/scenery_format/file_reader.hpp>
#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/scenery_format/manifest.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <algorithm>
#include <system_error>

namespace quillmere_bake_diff {

using quillmere_system::utf8_text;

namespace {

using quillmere_dat::error::IoError;
using quillmere_scenery_format::FileReader;
using quillmere_scenery_format::Manifest;
using quillmere_scenery_format::ManifestEntry;

// Calls `visit(landblock, in_a, in_b)` for the union of two ascending lists,
// in order, stopping at its first failure.
template <typename Visit>
std::expected<void, ContextError> merge(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b,
                                        Visit&& visit) {
    // With a = {1, 3} and b = {3, 4} the visits are 1 (A only), 3 (both), 4 (B only); both lists
    // must be ascending for each landblock to be met in order.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        // Once a list is used up the other is taken alone, and equal heads take both, so a
        // landblock on both sides is visited once with in_a and in_b both true.
        const bool take_a = j == b.size() || (i < a.size() && a[i] <= b[j]);
        const bool take_b = i == a.size() || (j < b.size() && b[j] <= a[i]);
        const std::uint16_t landblock = take_a ? a[i] : b[j];
        QM_TRY_VOID(visit(landblock, take_a, take_b));
        i += take_a ? 1 : 0;
        j += take_b ? 1 : 0;
    }
    return {};
}

// The landblocks in the entries' own order, so compare_manifests can step through the entries with
// the same positions merge advances through; merge needs that order ascending.
std::vector<std::uint16_t> landblocks_of(const Manifest& manifest) {
    std::vector<std::uint16_t> landblocks;
    landblocks.reserve(manifest.entries.size());
    for (const auto& entry : manifest.entries) landblocks.push_back(entry.landblock);
    return landblocks;
}

// Counts each comparison into the summary before the listener sees it, so a landblock is counted
// even when the listener then fails.
class Tally {
public:
    Tally(ComparisonSummary& summary, ComparisonListener& listener) : summary_(summary), listener_(listener) {}

    std::expected<void, ContextError> add(const LandblockComparison& comparison) {
        ++summary_.compared;
        switch (comparison.status) {
            // Identical comparisons return here and never reach the listener.
            case LandblockStatus::identical: ++summary_.identical; return {};
            case LandblockStatus::differing:
                ++summary_.differing;
                // Parts of two single files name no landblock, so only comparisons made by
                // landblock join differing_landblocks.
                if (!comparison.part) summary_.differing_landblocks.push_back(comparison.landblock);
                break;
            case LandblockStatus::only_in_a: ++summary_.only_in_a; break;
            case LandblockStatus::only_in_b: ++summary_.only_in_b; break;
        }
        // Only comparisons diffed placement by placement carry placements; manifest comparisons
        // add nothing to the placement or field counts.
        if (comparison.placements) {
            for (const auto& placement : comparison.placements->placements) {
                // Every placement is passed on, and FieldSummary::add counts fields only for
                // changed ones.
                summary_.fields.add(placement);
                switch (placement.change) {
                    case PlacementChange::changed: ++summary_.placements.changed; break;
                    case PlacementChange::moved: ++summary_.placements.moved; break;
                    case PlacementChange::only_in_a: ++summary_.placements.only_in_a; break;
                    case PlacementChange::only_in_b: ++summary_.placements.only_in_b; break;
                }
            }
        }
        return listener_.landblock(comparison);
    }

private:
    ComparisonSummary& summary_;
    ComparisonListener& listener_;
};

std::expected<void, ContextError> compare_manifests(const Manifest& a, const Manifest& b, Tally& tally) {
    // i and j follow merge's own positions: each visit with a side takes that manifest's next
    // entry, which holds only while the entries are sorted like the lists built from them.
    std::size_t i = 0;
    std::size_t j = 0;
    return merge(landblocks_of(a), landblocks_of(b), [&](std::uint16_t landblock, bool in_a, bool in_b) {
        LandblockComparison comparison;
        comparison.landblock = landblock;
        const ManifestEntry* a_entry = in_a ? &a.entries[i++] : nullptr;
        const ManifestEntry* b_entry = in_b ? &b.entries[j++] : nullptr;
        if (a_entry != nullptr) comparison.a_lines = a_entry->lines;
        if (b_entry != nullptr) comparison.b_lines = b_entry->lines;
        // Entries on both sides are identical only when equal as whole entries, so a different
        // line count or digest makes the landblock differing.
        comparison.status = a_entry == nullptr   ? LandblockStatus::only_in_b
                            : b_entry == nullptr ? LandblockStatus::only_in_a
                            : *a_entry == *b_entry ? LandblockStatus::identical
                                                   : LandblockStatus::differing;
        return tally.add(comparison);
    });
}

// The lines of a file read in pieces.
std::expected<std::uint64_t, ContextError> file_lines(FileReader& reader, const std::filesystem::path& path) {
    // last starts as '\n' so a file that yields no pieces counts 0 lines; a final line without a
    // line feed adds one: "a\nb" is 1 feed plus 1, and "a\nb\n" is 2.
    std::uint64_t feeds = 0;
    char last = '\n';
    QM_TRY_VOID(reader.read_pieces(path, [&](std::string_view piece) {
        feeds += static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
        last = piece.back();
    }));
    return feeds + (last != '\n' ? 1 : 0);
}

std::expected<void, ContextError> compare_folders(const std::filesystem::path& a, const std::filesystem::path& b,
                                                  Tally& tally) {
    // Both folder listings are read first; merge then walks them in ascending landblock order.
    const auto a_landblocks = QM_TRY(quillmere_scenery_format::landblock_files(a));
    const auto b_landblocks = QM_TRY(quillmere_scenery_format::landblock_files(b));
    // Two readers, because each read_whole result stays valid only until that reader's next call
    // and both files must be held at once.
    FileReader a_reader;
    FileReader b_reader;
    constexpr std::string_view limit_what = "a landblock file compared placement by placement";
    return merge(a_landblocks, b_landblocks, [&](std::uint16_t landblock, bool in_a, bool in_b) -> std::expected<void, ContextError> {
        const std::string name = quillmere_scenery_format::landblock_file_name(landblock);
        const std::filesystem::path a_path = a / name;
        const std::filesystem::path b_path = b / name;
        LandblockComparison comparison;
        comparison.landblock = landblock;
        if (!in_b || !in_a) {
            comparison.status = in_a ? LandblockStatus::only_in_a : LandblockStatus::only_in_b;
            (in_a ? comparison.a_lines : comparison.b_lines) = QM_TRY(file_lines(a_reader, in_a ? a_path : b_path));
            return tally.add(comparison);
        }
        // Byte-identical files stop here with the default identical status and no line counts.
        if (QM_TRY(a_reader.same_bytes(a_path, b_path))) return tally.add(comparison);

        comparison.status = LandblockStatus::differing;
        // Only differing files are read whole; one over most_compared_file_bytes fails the whole
        // comparison with the limit message.
        const std::string_view a_content = QM_TRY(a_reader.read_whole(a_path, most_compared_file_bytes, limit_what));
        const std::string_view b_content = QM_TRY(b_reader.read_whole(b_path, most_compared_file_bytes, limit_what));
        auto diff = QM_TRY(diff_landblock(a_content, b_content, utf8_text(a_path), utf8_text(b_path)));
        comparison.a_lines = diff.a_lines;
        comparison.b_lines = diff.b_lines;
        comparison.placements = std::move(diff);
        // These views point into the readers' buffers, which the next landblock's reads overwrite.
        comparison.a_content = a_content;
        comparison.b_content = b_content;
        return tally.add(comparison);
    });
}

// The two files' parts compared in turn (see single_file::parts_by_order).
std::expected<void, ContextError> compare_single_files(const std::filesystem::path& a, const std::filesystem::path& b,
                                                       Tally& tally) {
    FileReader a_reader;
    FileReader b_reader;
    // Identical single files are still cut into parts so the summary counts each part as
    // identical.
    if (QM_TRY(a_reader.same_bytes(a, b))) {
        const std::string_view content = QM_TRY(a_reader.read_whole(a, single_file::most_file_bytes, "a bake's file"));
        const auto parts = QM_TRY(single_file::parts_by_order(content, utf8_text(a)));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            LandblockComparison comparison;
            // Parts count from 1, and with identical files both sides start at the same line.
            comparison.part = FilePart{i + 1, parts[i].first_line, parts[i].first_line};
            QM_TRY_VOID(tally.add(comparison));
        }
        return {};
    }
    const std::string_view a_content = QM_TRY(a_reader.read_whole(a, single_file::most_file_bytes, "a bake's file"));
    const std::string_view b_content = QM_TRY(b_reader.read_whole(b, single_file::most_file_bytes, "a bake's file"));
    const auto a_parts = QM_TRY(single_file::parts_by_order(a_content, utf8_text(a)));
    const auto b_parts = QM_TRY(single_file::parts_by_order(b_content, utf8_text(b)));
    // Parts pair by position, the i-th of A with the i-th of B; the longer file's extra parts at
    // the end are counted as only on its side.
    for (std::size_t i = 0; i < std::max(a_parts.size(), b_parts.size()); ++i) {
        const single_file::Part* a_part = i < a_parts.size() ? &a_parts[i] : nullptr;
        const single_file::Part* b_part = i < b_parts.size() ? &b_parts[i] : nullptr;
        LandblockComparison comparison;
        comparison.part = FilePart{i + 1, a_part != nullptr ? a_part->first_line : 0,
                                   b_part != nullptr ? b_part->first_line : 0};
        if (a_part == nullptr || b_part == nullptr) {
            comparison.status = a_part != nullptr ? LandblockStatus::only_in_a : LandblockStatus::only_in_b;
            (a_part != nullptr ? comparison.a_lines : comparison.b_lines) = (a_part != nullptr ? a_part : b_part)->lines;
            QM_TRY_VOID(tally.add(comparison));
            continue;
        }
        // Parts equal byte for byte are identical; only the others are diffed.
        if (a_part->content == b_part->content) {
            QM_TRY_VOID(tally.add(comparison));
            continue;
        }
        comparison.status = LandblockStatus::differing;
        auto diff = QM_TRY(diff_landblock(a_part->content, b_part->content, utf8_text(a), utf8_text(b)));
        // The lines of the files, not of the parts.
        for (auto& placement : diff.placements) {
            if (placement.a_line != 0) placement.a_line += a_part->first_line - 1;
            if (placement.b_line != 0) placement.b_line += b_part->first_line - 1;
        }
        // These counts are of the parts' lines, not of the whole files.
        comparison.a_lines = diff.a_lines;
        comparison.b_lines = diff.b_lines;
        comparison.placements = std::move(diff);
        comparison.a_content = a_part->content;
        comparison.b_content = b_part->content;
        QM_TRY_VOID(tally.add(comparison));
    }
    return {};
}

}  // namespace

bool ComparisonSummary::same() const noexcept {
    // Digests are compared only when both sides have one; otherwise the landblock counts decide
    // alone.
    return differing == 0 && only_in_a == 0 && only_in_b == 0 && (!a_digest || !b_digest || *a_digest == *b_digest);
}

std::expected<Source, ContextError> identify_source(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error)
        return std::unexpected(ContextError::wrap("read " + utf8_text(path), IoError::from_errno(error.value())));
    if (std::filesystem::is_directory(status)) return Source{SourceKind::folder, path};
    // Anything that is not a folder is told apart by extension alone, "bake.jsonl" as a single
    // file and "bake.txt" as a manifest, without opening it.
    return Source{path.extension() == ".jsonl" ? SourceKind::single_file : SourceKind::manifest, path};
}

std::expected<ComparisonSummary, ContextError> compare_bakes(const Source& a, const Source& b,
                                                             ComparisonListener& listener) {
    ComparisonSummary summary;
    summary.a_kind = a.kind;
    summary.b_kind = b.kind;
    Tally tally(summary, listener);
    // Two folders and two single files each have a path that compares placements; any other
    // pairing goes through manifests.
    if (a.kind == SourceKind::folder && b.kind == SourceKind::folder) {
        QM_TRY_VOID(compare_folders(a.path, b.path, tally));
        return summary;
    }
    if (a.kind == SourceKind::single_file && b.kind == SourceKind::single_file) {
        QM_TRY_VOID(compare_single_files(a.path, b.path, tally));
        return summary;
    }
    // One reader serves every manifest and file read below, one after another.
    FileReader reader;
    const auto manifest_of = [&](const Source& source) {
        return source.kind == SourceKind::folder ? quillmere_scenery_format::folder_manifest(source.path, reader)
                                                 : quillmere_scenery_format::read_manifest(source.path, reader);
    };
    // A single file is cut into the landblocks of the other side.
    const bool a_single = a.kind == SourceKind::single_file;
    // Two single files were handled above, so at most one side here is a single file; it becomes
    // `other` and is cut into the landblocks of `described`, which is why `described` is read
    // first.
    const Source& described = a_single ? b : a;
    const Source& other = a_single ? a : b;
    const Manifest described_manifest = QM_TRY(manifest_of(described));
    Manifest other_manifest;
    // With no single file, `described` is A and `other` is B, and both are read as manifests.
    if (other.kind == SourceKind::single_file) {
        const std::string_view content =
            QM_TRY(reader.read_whole(other.path, single_file::most_file_bytes, "a bake's file"));
        other_manifest = QM_TRY(
            single_file::manifest_like(content, utf8_text(other.path), described_manifest, utf8_text(described.path)));
    } else {
        other_manifest = QM_TRY(manifest_of(other));
    }
    // a_single swapped the roles; this swaps them back so A stays A in the summary and for the
    // listener.
    const Manifest& a_manifest = a_single ? other_manifest : described_manifest;
    const Manifest& b_manifest = a_single ? described_manifest : other_manifest;
    // Each side's digest is the one its manifest holds, and same() compares them when both are
    // present.
    summary.a_digest = a_manifest.digest;
    summary.b_digest = b_manifest.digest;
    QM_TRY_VOID(compare_manifests(a_manifest, b_manifest, tally));
    return summary;
}

}  // namespace quillmere_bake_diff
