#pragma once

#include <quillmere/bake_diff/field_summary.hpp>
#include <quillmere/bake_diff/landblock_diff.hpp>

#include <quillmere/common/context_error.hpp>
#include <quillmere/scenery_format/sha256.hpp>

#include <cstddef>
#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

// Two bakes compared landblock by landblock. Each side is a folder of
// landblock files, a manifest, or one file of every landblock's lines
// (scenery-bake --out FILE.jsonl): two folders are compared byte for byte
// and the landblocks that differ placement by placement; with a manifest on
// either side, landblocks are compared by their line counts and SHA-256.
// A single file does not name its landblocks: against a folder or a
// manifest it is cut into theirs by their line counts and compared by
// SHA-256; against another single file both are cut where the baker's order
// starts over (a part per landblock with placements, see
// single_file::parts_by_order) and the parts compared in turn, placement by
// placement.
namespace quillmere_bake_diff {

using quillmere_scenery_format::Sha256Digest;

enum class SourceKind : std::uint8_t { folder, manifest, single_file };

struct Source {
    SourceKind kind = SourceKind::folder;
    std::filesystem::path path;
};

// A folder is read as a bake's folder; a file whose name ends in ".jsonl"
// as a single file of lines; any other file as a manifest. A path that does
// not exist fails with "read {path}" over the system's error.
[[nodiscard]] std::expected<Source, ContextError> identify_source(const std::filesystem::path& path);

enum class LandblockStatus : std::uint8_t { identical, differing, only_in_a, only_in_b };

// A landblock of two single files, which do not name it: the part of the
// files it is, from 1, and the line of each file it starts at (0 on a side
// without it).
struct FilePart {
    std::size_t index = 0;
    std::size_t a_first_line = 0;
    std::size_t b_first_line = 0;
};

struct LandblockComparison {
    std::uint16_t landblock = 0;      // unless it is a part of two single files
    std::optional<FilePart> part;
    LandblockStatus status = LandblockStatus::identical;
    std::optional<std::uint64_t> a_lines;  // on each side that has the landblock
    std::optional<std::uint64_t> b_lines;
    // A differing landblock of two folders or part of two single files,
    // placement by placement (the lines counted in the files).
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
    std::size_t compared = 0;  // landblocks (or parts of single files) on either side
    std::size_t identical = 0;
    std::size_t differing = 0;
    std::size_t only_in_a = 0;
    std::size_t only_in_b = 0;
    PlacementCounts placements;
    FieldSummary fields;  // of the changed placements
    // On both sides and differing, ascending: the landblocks to bake again
    // to compare them in full.
    std::vector<std::uint16_t> differing_landblocks;
    // The whole digest of a side that is a manifest, or a folder compared
    // with one.
    std::optional<Sha256Digest> a_digest;
    std::optional<Sha256Digest> b_digest;
    // The folders of the archives each side was baked from, when the caller
    // knows them: the suggested commands that bake a side again name them.
    std::optional<std::array<std::filesystem::path, 2>> worlds;

    // Every landblock identical, and the digests too where both are known
    // (they can differ only when a manifest's digest line does not match its
    // landblocks).
    [[nodiscard]] bool same() const noexcept;
    // Two folders or two single files: their placements were compared.
    [[nodiscard]] bool placements_compared() const noexcept {
        return a_kind == b_kind && a_kind != SourceKind::manifest;
    }
};

[[nodiscard]] std::expected<ComparisonSummary, ContextError> compare_bakes(const Source& a, const Source& b,
                                                                           ComparisonListener& listener);

}  // namespace quillmere_bake_diff
