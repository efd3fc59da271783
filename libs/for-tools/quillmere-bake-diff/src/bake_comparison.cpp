#include <quillmere/bake_diff/bake_comparison.hpp>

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
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        const bool take_a = j == b.size() || (i < a.size() && a[i] <= b[j]);
        const bool take_b = i == a.size() || (j < b.size() && b[j] <= a[i]);
        const std::uint16_t landblock = take_a ? a[i] : b[j];
        QM_TRY_VOID(visit(landblock, take_a, take_b));
        i += take_a ? 1 : 0;
        j += take_b ? 1 : 0;
    }
    return {};
}

std::vector<std::uint16_t> landblocks_of(const Manifest& manifest) {
    std::vector<std::uint16_t> landblocks;
    landblocks.reserve(manifest.entries.size());
    for (const auto& entry : manifest.entries) landblocks.push_back(entry.landblock);
    return landblocks;
}

class Tally {
public:
    Tally(ComparisonSummary& summary, ComparisonListener& listener) : summary_(summary), listener_(listener) {}

    std::expected<void, ContextError> add(const LandblockComparison& comparison) {
        ++summary_.compared;
        switch (comparison.status) {
            case LandblockStatus::identical: ++summary_.identical; return {};
            case LandblockStatus::differing: ++summary_.differing; break;
            case LandblockStatus::only_in_a: ++summary_.only_in_a; break;
            case LandblockStatus::only_in_b: ++summary_.only_in_b; break;
        }
        summary_.not_identical.push_back(comparison.landblock);
        if (comparison.placements) {
            for (const auto& placement : comparison.placements->placements) {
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
    std::size_t i = 0;
    std::size_t j = 0;
    return merge(landblocks_of(a), landblocks_of(b), [&](std::uint16_t landblock, bool in_a, bool in_b) {
        LandblockComparison comparison;
        comparison.landblock = landblock;
        const ManifestEntry* a_entry = in_a ? &a.entries[i++] : nullptr;
        const ManifestEntry* b_entry = in_b ? &b.entries[j++] : nullptr;
        if (a_entry != nullptr) comparison.a_lines = a_entry->lines;
        if (b_entry != nullptr) comparison.b_lines = b_entry->lines;
        comparison.status = a_entry == nullptr   ? LandblockStatus::only_in_b
                            : b_entry == nullptr ? LandblockStatus::only_in_a
                            : *a_entry == *b_entry ? LandblockStatus::identical
                                                   : LandblockStatus::differing;
        return tally.add(comparison);
    });
}

// The lines of a file read in pieces.
std::expected<std::uint64_t, ContextError> file_lines(FileReader& reader, const std::filesystem::path& path) {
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
    const auto a_landblocks = QM_TRY(quillmere_scenery_format::landblock_files(a));
    const auto b_landblocks = QM_TRY(quillmere_scenery_format::landblock_files(b));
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
        if (QM_TRY(a_reader.same_bytes(a_path, b_path))) return tally.add(comparison);

        comparison.status = LandblockStatus::differing;
        const std::string_view a_content = QM_TRY(a_reader.read_whole(a_path, most_compared_file_bytes, limit_what));
        const std::string_view b_content = QM_TRY(b_reader.read_whole(b_path, most_compared_file_bytes, limit_what));
        auto diff = QM_TRY(diff_landblock(a_content, b_content, utf8_text(a_path), utf8_text(b_path)));
        comparison.a_lines = diff.a_lines;
        comparison.b_lines = diff.b_lines;
        comparison.placements = std::move(diff);
        comparison.a_content = a_content;
        comparison.b_content = b_content;
        return tally.add(comparison);
    });
}

}  // namespace

bool ComparisonSummary::same() const noexcept {
    return differing == 0 && only_in_a == 0 && only_in_b == 0 && (!a_digest || !b_digest || *a_digest == *b_digest);
}

std::expected<Source, ContextError> identify_source(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error)
        return std::unexpected(ContextError::wrap("read " + utf8_text(path), IoError::from_errno(error.value())));
    return Source{std::filesystem::is_directory(status) ? SourceKind::folder : SourceKind::manifest, path};
}

std::expected<ComparisonSummary, ContextError> compare_bakes(const Source& a, const Source& b,
                                                             ComparisonListener& listener) {
    ComparisonSummary summary;
    summary.a_kind = a.kind;
    summary.b_kind = b.kind;
    Tally tally(summary, listener);
    if (a.kind == SourceKind::folder && b.kind == SourceKind::folder) {
        QM_TRY_VOID(compare_folders(a.path, b.path, tally));
        return summary;
    }
    FileReader reader;
    const auto manifest_of = [&](const Source& source) {
        return source.kind == SourceKind::folder ? quillmere_scenery_format::folder_manifest(source.path, reader)
                                                 : quillmere_scenery_format::read_manifest(source.path, reader);
    };
    const Manifest a_manifest = QM_TRY(manifest_of(a));
    const Manifest b_manifest = QM_TRY(manifest_of(b));
    summary.a_digest = a_manifest.digest;
    summary.b_digest = b_manifest.digest;
    QM_TRY_VOID(compare_manifests(a_manifest, b_manifest, tally));
    return summary;
}

}  // namespace quillmere_bake_diff
