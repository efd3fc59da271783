#pragma once

#include <quillmere/world/record_problem.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillmere_tool_support {

// A damaged portal record (the region, a scene, graphics object or setup),
// and the landblocks whose bake used it.
struct DamagedPortalRecord {
    std::uint32_t file_id = 0;
    quillmere_dat::RecordKind kind = quillmere_dat::RecordKind::scene;
    std::string reason;
    std::vector<std::uint16_t> landblocks;  // in the order noted (landblock order)
    bool baked_as_read = false;             // as RecordProblem's
};

// The damage a run met, landblock by landblock in landblock order: the
// landblocks whose own records were in the cell archive but could not be
// read or decoded, and the portal records that could not be, with the
// landblocks they affected.
class DamageReport {
public:
    static constexpr std::size_t landblocks_listed = 5;
    static constexpr std::size_t portal_records_listed = 5;

    // Notes one landblock's problems (none: nothing to note).
    void add(const std::vector<quillmere_world::RecordProblem>& problems);

    [[nodiscard]] bool empty() const noexcept { return damaged_ == 0 && portal_records_.empty(); }
    // Landblocks whose own records are damaged.
    [[nodiscard]] std::size_t damaged() const noexcept { return damaged_; }
    // Every problem of a landblock's own records, in landblock order.
    [[nodiscard]] const std::vector<quillmere_world::RecordProblem>& landblock_problems() const noexcept {
        return landblock_problems_;
    }
    // Every damaged portal record, in the order first met.
    [[nodiscard]] const std::vector<DamagedPortalRecord>& portal_records() const noexcept { return portal_records_; }

    // The summary for standard error, every line ending in a line feed. For
    // the landblocks' own records:
    //   {tool}: {n} of {total} landblocks could not be read:
    //     A7B2: 0xA7B2FFFF: {reason}
    //     ... and {m} more
    // for portal records:
    //   {tool}: {k} portal records could not be read, used by {n} of {total} landblocks:
    //     0x12000006 scene, used by 12 landblocks (A9B4, A9B5, A9B6, A9B7, A9B8 and 7 more): {reason}
    //     ... and {m} more
    // then one line with what became of them and the option that accepts
    // them.
    [[nodiscard]] std::string summary(const std::string& tool, std::size_t total,
                                      const std::string& accept_option) const;

private:
    std::size_t damaged_ = 0;
    std::vector<quillmere_world::RecordProblem> landblock_problems_;
    std::vector<DamagedPortalRecord> portal_records_;
    std::unordered_map<std::uint32_t, std::size_t> portal_index_;  // file id -> entry of portal_records_
};

}  // namespace quillmere_tool_support
