#include <quillmere/bake_diff/bake_comparison.hpp>

#include <quillmere/bake_diff/file_reader.hpp>
#include <quillmere/bake_diff/manifest.hpp>

#include <quillmere/world/landblock_file.hpp>

#include <quillmere/dat/error/io_error.hpp>

#include <algorithm>
#include <system_error>

namespace quillmere_bake_diff {

namespace {

using quillmere_dat::error::IoError;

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
        if (auto visited = visit(landblock, take_a, take_b); !visited) return visited;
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
    auto read = reader.read_pieces(path, [&](std::string_view piece) {
        feeds += static_cast<std::uint64_t>(std::count(piece.begin(), piece.end(), '\n'));
        last = piece.back();
    });
    if (!read) return std::unexpected(std::move(read).error());
    return feeds + (last != '\n' ? 1 : 0);
}

std::expected<void, ContextError> compare_folders(const std::filesystem::path& a, const std::filesystem::path& b,
                                                  Tally& tally) {
    auto a_landblocks = landblock_files(a);
    if (!a_landblocks) return std::unexpected(std::move(a_landblocks).error());
    auto b_landblocks = landblock_files(b);
    if (!b_landblocks) return std::unexpected(std::move(b_landblocks).error());
    FileReader a_reader;
    FileReader b_reader;
    constexpr std::string_view limit_what = "a landblock file compared placement by placement";
    return merge(*a_landblocks, *b_landblocks, [&](std::uint16_t landblock, bool in_a, bool in_b) -> std::expected<void, ContextError> {
        const std::string name = quillmere_world::landblock_file_name(landblock);
        const std::filesystem::path a_path = a / name;
        const std::filesystem::path b_path = b / name;
        LandblockComparison comparison;
        comparison.landblock = landblock;
        if (!in_b || !in_a) {
            comparison.status = in_a ? LandblockStatus::only_in_a : LandblockStatus::only_in_b;
            auto lines = file_lines(a_reader, in_a ? a_path : b_path);
            if (!lines) return std::unexpected(std::move(lines).error());
            (in_a ? comparison.a_lines : comparison.b_lines) = *lines;
            return tally.add(comparison);
        }
        auto same = a_reader.same_bytes(a_path, b_path);
        if (!same) return std::unexpected(std::move(same).error());
        if (*same) return tally.add(comparison);

        comparison.status = LandblockStatus::differing;
        auto a_content = a_reader.read_whole(a_path, most_compared_file_bytes, limit_what);
        if (!a_content) return std::unexpected(std::move(a_content).error());
        auto b_content = b_reader.read_whole(b_path, most_compared_file_bytes, limit_what);
        if (!b_content) return std::unexpected(std::move(b_content).error());
        auto diff = diff_landblock(*a_content, *b_content, a_path.string(), b_path.string());
        if (!diff) return std::unexpected(std::move(diff).error());
        comparison.a_lines = diff->a_lines;
        comparison.b_lines = diff->b_lines;
        comparison.placements = std::move(*diff);
        comparison.a_content = *a_content;
        comparison.b_content = *b_content;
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
    if (error) return std::unexpected(ContextError::wrap("read " + path.string(), IoError::from_errno(error.value())));
    return Source{std::filesystem::is_directory(status) ? SourceKind::folder : SourceKind::manifest, path};
}

std::expected<ComparisonSummary, ContextError> compare_bakes(const Source& a, const Source& b,
                                                             ComparisonListener& listener) {
    ComparisonSummary summary;
    summary.a_kind = a.kind;
    summary.b_kind = b.kind;
    Tally tally(summary, listener);
    if (a.kind == SourceKind::folder && b.kind == SourceKind::folder) {
        if (auto compared = compare_folders(a.path, b.path, tally); !compared) {
            return std::unexpected(std::move(compared).error());
        }
        return summary;
    }
    FileReader reader;
    const auto manifest_of = [&](const Source& source) {
        return source.kind == SourceKind::folder ? folder_manifest(source.path, reader)
                                                 : read_manifest(source.path, reader);
    };
    auto a_manifest = manifest_of(a);
    if (!a_manifest) return std::unexpected(std::move(a_manifest).error());
    auto b_manifest = manifest_of(b);
    if (!b_manifest) return std::unexpected(std::move(b_manifest).error());
    summary.a_digest = a_manifest->digest;
    summary.b_digest = b_manifest->digest;
    if (auto compared = compare_manifests(*a_manifest, *b_manifest, tally); !compared) {
        return std::unexpected(std::move(compared).error());
    }
    return summary;
}

}  // namespace quillmere_bake_diff
