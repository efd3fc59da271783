#pragma once

#include <quillmere/dat/describe/record.hpp>
#include <quillmere/dat/graphics/frame.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// What is built on a landblock (cell file (lb << 16) | 0xFFFE): static
// objects, buildings with their portals, and an optional restriction table.
//
// Every record here is read field by field: a failure carries one
// "While parsing field '{field}' in {Record}" frame per level, innermost
// first, and leaves the reader where the failing record began. Lists grow one
// entry at a time as entries arrive; nothing is reserved from a stored count,
// so a corrupt count fails at the first missing entry.
namespace quillmere_dat::landblock {

// A placement in landblock-local space: the same 28-byte record as every
// other placement, origin then orientation (w, x, y, z).
using Frame = graphics::Frame;

// A static object: 32 bytes.
struct Stab {
    std::uint32_t id = 0;
    Frame frame;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("id", &Stab::id), field("frame", &Stab::frame));
    }

    QM_DAT_RECORD(Stab);
};

// A building's portal: 8 bytes, a u16 count and that many u16, then 2 bytes
// of padding when the count is odd so the record ends on a 4-byte boundary.
// The padding is stepped over, not read: a record whose data ends right
// before it still decodes.
struct PortalInternal {
    std::uint16_t flags = 0;
    std::uint16_t other_cell_id = 0;
    std::uint16_t other_portal_id = 0;
    std::vector<std::uint16_t> stab_list;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(
            field("flags", &PortalInternal::flags), field("other_cell_id", &PortalInternal::other_cell_id),
            field("other_portal_id", &PortalInternal::other_portal_id), field("stab_list", &PortalInternal::stab_list));
    }

    // `pack` writes the padding as zeros. At most 0xFFFF stabs.
    QM_DAT_RECORD(PortalInternal);
};

struct BuildInfo {
    std::uint32_t model_id = 0;  // a setup model or graphics object id
    Frame frame;
    std::uint32_t num_leaves = 0;
    std::vector<PortalInternal> portals;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("model_id", &BuildInfo::model_id), field("frame", &BuildInfo::frame),
                          field("num_leaves", &BuildInfo::num_leaves), field("portals", &BuildInfo::portals));
    }

    QM_DAT_RECORD(BuildInfo);
};

// A u16 count, a u16 bucket size (which must be there but is not kept), then
// count (key, value) pairs of u32. A key that repeats keeps its last value.
struct RestrictionTable {
    std::map<std::uint32_t, std::uint32_t> tables;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("tables", &RestrictionTable::tables));
    }

    // `pack` writes the bucket size as 0. At most 0xFFFF entries.
    QM_DAT_RECORD(RestrictionTable);
};

// Bit of `pack_mask` announcing the restriction table.
inline constexpr std::uint16_t pack_mask_restrictions = 0x1;

struct LandblockInfo {
    std::uint32_t id = 0;
    std::uint32_t num_cells = 0;
    std::vector<Stab> objects;
    std::uint16_t pack_mask = 0;
    std::vector<BuildInfo> buildings;
    std::optional<RestrictionTable> restriction_tables;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("id", &LandblockInfo::id), field("num_cells", &LandblockInfo::num_cells),
                          field("objects", &LandblockInfo::objects), field("pack_mask", &LandblockInfo::pack_mask),
                          field("buildings", &LandblockInfo::buildings),
                          field("restriction_tables", &LandblockInfo::restriction_tables));
    }

    // `unpack` decodes the whole record from the first byte of the file's
    // data; bytes after the last field are ignored. `pack` writes at most
    // 0xFFFF buildings, and the table when `pack_mask` bit 0 is set; the table
    // should be present exactly then: a mismatch asserts in debug builds;
    // otherwise the bit decides (an empty table, or none).
    QM_DAT_RECORD(LandblockInfo);
};

}  // namespace quillmere_dat::landblock
