#pragma once

#include <quillmere/dat/dat_database.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// What kind of record a file of an archive is, from its id alone or, for
// scenes, from the region's scene lists: the one rule the tools that decode
// whole archives follow.
namespace quillmere_archive_diff {

enum class RecordKind {
    region,   // Region, the portal file 0x13000000
    terrain,  // CellLandblock, a landblock's 0x....FFFF cell file
    objects,  // LandblockInfo, a landblock's 0x....FFFE cell file
    gfxobj,   // GfxObj, portal files 0x01......
    setup,    // SetupModel, portal files 0x02......
    scene,    // Scene, the portal files the region's scene types name
};

// "regions", "terrain", "objects", "scenes", "graphics objects", "setups",
// and "other" for a file of no known kind: the groups of a summary.
[[nodiscard]] std::string_view kind_group(std::optional<RecordKind> kind) noexcept;
// "region", "terrain", "objects", "gfxobj", "setup", "scene": the names dump's
// --type takes and export's lines carry.
[[nodiscard]] std::string_view kind_name(RecordKind kind) noexcept;

class KindRule {
public:
    // The rule for one archive. Landblock records live in the cell archive
    // and models in the portal archive, whose ids can coincide (0x0102FFFF);
    // only the portal archive holds the region, so an archive holding it is
    // taken as a portal archive. Its scenes are those the region's scene
    // types list; a region that cannot be read or decoded names none.
    static KindRule of(const quillmere_dat::DatDatabase& archive);

    // The rule for two versions of one archive: portal when either is, and
    // the scenes either region lists.
    void merge(const KindRule& other);

    [[nodiscard]] std::optional<RecordKind> kind_of(std::uint32_t id) const noexcept;

    // Whether the archive held a region that could not be decoded, so that
    // no scene could be recognised.
    [[nodiscard]] bool region_undecodable() const noexcept { return region_undecodable_; }

private:
    bool portal_ = false;
    bool region_undecodable_ = false;
    std::vector<std::uint32_t> scenes_;  // sorted, without repeats
};

}  // namespace quillmere_archive_diff
