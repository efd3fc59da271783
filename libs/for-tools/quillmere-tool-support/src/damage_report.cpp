/*
 * Turns a DamageReport into text for a tool's output. The first section counts the damaged
 * landblocks and lists their problems, grouped by landblock and capped at
 * damaged_landblocks_listed landblocks. The second lists unreadable portal records with how many
 * distinct landblocks use them, capped at damaged_portal_records_listed records. A closing line
 * gathers what the bake did in each case and names accept_option. A report with nothing damaged
 * gives an empty string.
 */
#include <quillmere/tool_support/damage_report.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <algorithm>

namespace quillmere_tool_support {

namespace {

using quillmere_dat::file_ids::file_id_text;
using quillmere_dat::file_ids::landblock_hex;

// "1 landblock", "3 landblocks": the noun gains an s unless the count is 1.
std::string plural(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "A9B4, A9B5 and 3 more": the first few of `landblocks`.
std::string landblock_list(const std::vector<std::uint16_t>& landblocks) {
    std::string text;
    // " and " goes before the last name only when every landblock fits, e.g. "A9B4, A9B5 and
    // A9B6"; otherwise commas throughout, then " and N more".
    const std::size_t listed = std::min(landblocks.size(), damaged_landblocks_listed);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) text += i + 1 == listed && listed == landblocks.size() ? " and " : ", ";
        text += landblock_hex(landblocks[i]);
    }
    if (listed < landblocks.size()) text += " and " + std::to_string(landblocks.size() - listed) + " more";
    return text;
}

}  // namespace

std::string damage_summary(const quillmere_world::DamageReport& report, const std::string& tool, std::size_t total,
                           const std::string& accept_option) {
    const std::size_t damaged = report.damaged();
    const auto& problems = report.landblock_problems();
    const auto& portal = report.portal_records();
    std::string text;
    std::vector<std::string> outcomes;
    if (damaged > 0) {
        text += tool + ": " + std::to_string(damaged) + " of " + std::to_string(total) +
                (total == 1 ? " landblock" : " landblocks") + " could not be read:\n";
        std::size_t listed = 0;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            const auto& problem = problems[i];
            // The count goes up where the landblock changes, so entries for one landblock must be
            // adjacent. The loop stops at the first problem of a landblock past the cap, so each
            // listed landblock shows all its problems.
            if (i == 0 || problem.landblock != problems[i - 1].landblock) {
                if (listed == damaged_landblocks_listed) break;
                ++listed;
            }
            text += "  " + landblock_hex(problem.landblock) + ": " + file_id_text(problem.file_id) + ": " +
                    problem.reason + "\n";
        }
        // Counts the landblocks left out, not problems, against report.damaged().
        if (damaged > listed) text += "  ... and " + std::to_string(damaged - listed) + " more\n";
        // The outcome sentence appears only for problems that were not baked as read.
        if (std::ranges::any_of(problems, [](const auto& problem) { return !problem.baked_as_read; })) {
            outcomes.emplace_back(
            "a landblock whose terrain could not be read is left empty, one whose objects could not be read is "
            "baked without buildings");
        }
    }
    if (!portal.empty()) {
        std::vector<std::uint16_t> affected;
        for (const auto& record : portal) {
            affected.insert(affected.end(), record.landblocks.begin(), record.landblocks.end());
        }
        // Sorting then unique gives the distinct landblocks; the distance to unique's leftover
        // range is their count. Records used by {A9B4, A9B5} and {A9B5} give 2.
        std::ranges::sort(affected);
        const auto used_by = static_cast<std::size_t>(std::ranges::distance(affected.begin(),
                                                                            std::ranges::unique(affected).begin()));
        text += tool + ": " + plural(portal.size(), "portal record") + " could not be read, used by " +
                std::to_string(used_by) + " of " + plural(total, "landblock") + ":\n";
        for (std::size_t i = 0; i < portal.size() && i < damaged_portal_records_listed; ++i) {
            const auto& record = portal[i];
            text += "  " + file_id_text(record.file_id) + " " + std::string(quillmere_dat::record_kind_name(record.kind)) +
                    ", used by " + plural(record.landblocks.size(), "landblock") + " (" +
                    landblock_list(record.landblocks) + "): " + record.reason + "\n";
        }
        if (portal.size() > damaged_portal_records_listed) {
            text += "  ... and " + std::to_string(portal.size() - damaged_portal_records_listed) + " more\n";
        }
        if (std::ranges::any_of(portal, [](const auto& record) { return !record.baked_as_read; })) {
            outcomes.emplace_back(
            "a scene that could not be read places nothing, a model that could not be read has no mesh (its "
            "objects are dropped, its buildings have no footprint, a setup is made of its other parts)");
        }
    }
    // A baked_as_read record in either section adds one shared sentence after the other outcomes.
    const auto read_as_baked = [](const auto& record) { return record.baked_as_read; };
    if (std::ranges::any_of(problems, read_as_baked) || std::ranges::any_of(portal, read_as_baked)) {
        outcomes.emplace_back("a record whose block chain comes back on itself is baked from the bytes it gives");
    }
    // With no outcomes, nothing names accept_option.
    if (outcomes.empty()) return text;
    text += tool + ": ";
    for (const auto& outcome : outcomes) text += outcome + "; ";
    // Outcomes are joined by "; " and the line ends with accept_option, e.g. "tool: outcome one;
    // outcome two; <accept_option> accepts that and exits 0".
    text += accept_option + " accepts that and exits 0\n";
    return text;
}

}  // namespace quillmere_tool_support
