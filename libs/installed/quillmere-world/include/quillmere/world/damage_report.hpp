#pragma once

#include <quillmere/world/record_problem.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillmere_world {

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
// landblocks they affected. The tools say it with damage_summary
// (quillmere/tool_support/damage_report.hpp), the map draws it.
class DamageReport {
public:
    // Notes one landblock's problems (none: nothing to note).
    void add(const std::vector<RecordProblem>& problems);

    [[nodiscard]] bool empty() const noexcept { return damaged_ == 0 && portal_records_.empty(); }
    // Landblocks whose own records are damaged.
    [[nodiscard]] std::size_t damaged() const noexcept { return damaged_; }
    // Every problem of a landblock's own records, in landblock order.
    [[nodiscard]] const std::vector<RecordProblem>& landblock_problems() const noexcept { return landblock_problems_; }
    // Every damaged portal record, in the order first met.
    [[nodiscard]] const std::vector<DamagedPortalRecord>& portal_records() const noexcept { return portal_records_; }

private:
    std::size_t damaged_ = 0;
    std::vector<RecordProblem> landblock_problems_;
    std::vector<DamagedPortalRecord> portal_records_;
    std::unordered_map<std::uint32_t, std::size_t> portal_index_;  // file id -> entry of portal_records_
};

}  // namespace quillmere_world
