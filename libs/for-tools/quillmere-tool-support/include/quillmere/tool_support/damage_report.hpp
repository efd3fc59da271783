#pragma once

#include <quillmere/world/damage_report.hpp>

#include <cstddef>
#include <string>

namespace quillmere_tool_support {

// How many damaged landblocks and portal records the summary names.
inline constexpr std::size_t damaged_landblocks_listed = 5;
inline constexpr std::size_t damaged_portal_records_listed = 5;

// The summary of `report` for standard error, every line ending in a line
// feed. For the landblocks' own records:
//   {tool}: {n} of {total} landblocks could not be read:
//     A7B2: 0xA7B2FFFF: {reason}
//     ... and {m} more
// for portal records:
//   {tool}: {k} portal records could not be read, used by {n} of {total} landblocks:
//     0x12000006 scene, used by 12 landblocks (A9B4, A9B5, A9B6, A9B7, A9B8 and 7 more): {reason}
//     ... and {m} more
// then one line with what became of them and the option that accepts them.
[[nodiscard]] std::string damage_summary(const quillmere_world::DamageReport& report, const std::string& tool,
                                         std::size_t total, const std::string& accept_option);

}  // namespace quillmere_tool_support
