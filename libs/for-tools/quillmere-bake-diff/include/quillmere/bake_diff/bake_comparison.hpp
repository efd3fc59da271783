#pragma once

#include <quillmere/bake_diff/landblock_diff.hpp>

#include <quillmere/common/context_error.hpp>
#include <quillmere/scenery_format/sha256.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Two bakes compared landblock by landblock. Each side is a folder of
// landblock files or a manifest: two folders are compared byte for byte and
// the landblocks that differ placement by placement; with a manifest on
// either side, landblocks are compared by their line counts and SHA-256.
namespace quillmere_bake_diff {

using quillmere_scenery_format::Sha256Digest;

enum class SourceKind : std::uint8_t { folder, manifest };

struct Source {
    SourceKind kind = SourceKind::folder;
    std::filesystem::path path;
};

// A folder is read as a bake's folder; a file as a manifest. A path that
// does not exist fails with "read {path}" over the system's error.
[[nodiscard]] std::expected<Source, ContextError> identify_source(const std::filesystem::path& path);

enum class LandblockStatus : std::uint8_t { identical, differing, only_in_a, only_in_b };

struct LandblockComparison {
    std::uint16_t landblock = 0;
    LandblockStatus status = LandblockStatus::identical;
    std::optional<std::uint64_t> a_lines;  // on each side that has the landblock
    std::optional<std::uint64_t> b_lines;
    // A differing landblock of two folders, placement by placement.
    std::optional<LandblockDiff> placements;
    // Both files' bytes, for a differing landblock of two folders; valid
    // during the listener's call only.
    std::string_view a_content;
    std::string_view b_content;
};

// Told of every landblock that is not identical, in landblock order. Its
// first failure stops the comparison.
class ComparisonListener {
public:
    virtual ~ComparisonListener() = default;
    virtual std::expected<void, ContextError> landblock(const LandblockComparison& comparison) = 0;
};

// Placements of the differing landblocks compared placement by placement.
struct PlacementCounts {
    std::size_t changed = 0;
    std::size_t moved = 0;
    std::size_t only_in_a = 0;
    std::size_t only_in_b = 0;
};

struct ComparisonSummary {
    SourceKind a_kind = SourceKind::folder;
    SourceKind b_kind = SourceKind::folder;
    std::size_t compared = 0;  // landblocks on either side
    std::size_t identical = 0;
    std::size_t differing = 0;
    std::size_t only_in_a = 0;
    std::size_t only_in_b = 0;
    PlacementCounts placements;
    std::vector<std::uint16_t> not_identical;  // differing or on one side, ascending
    // The whole digest of a side that is a manifest, or a folder compared
    // with one.
    std::optional<Sha256Digest> a_digest;
    std::optional<Sha256Digest> b_digest;

    // Every landblock identical, and the digests too where both are known
    // (they can differ only when a manifest's digest line does not match its
    // landblocks).
    [[nodiscard]] bool same() const noexcept;
};

[[nodiscard]] std::expected<ComparisonSummary, ContextError> compare_bakes(const Source& a, const Source& b,
                                                                           ComparisonListener& listener);

}  // namespace quillmere_bake_diff
