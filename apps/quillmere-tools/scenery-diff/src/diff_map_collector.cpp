/*
 * Builds the map of the differences one landblock comparison at a time. add keeps only comparisons
 * made placement by placement and parses both sides' file contents back into placements. It files
 * each differing placement under A, B or both with a note of what differs, and each A placement
 * that no difference names as shared. A running marker count and the landblock count bound the
 * map, and a landblock that would pass either bound is only counted in left_out. take names the
 * two sides, resets the count and hands the map over, leaving an empty one behind.
 */
#include "diff_map_collector.hpp"

#include <quillmere/bake_diff/diff_report.hpp>
#include <quillmere/scenery_format/placement_record.hpp>

#include <utility>
#include <vector>

namespace scenery_diff_tool {

namespace {

using quillmere_bake_diff::PlacementChange;
using quillmere_bake_diff::PlacementDifference;
using quillmere_scenery_bake::SceneryPlacement;

// A file's placements in line order; the comparison has read every line.
std::vector<SceneryPlacement> placements(std::string_view content) {
    std::vector<SceneryPlacement> out;
    while (!content.empty()) {
        const auto feed = content.find('\n');
        if (const auto record = quillmere_scenery_format::parse_placement_line(content.substr(0, feed))) {
            out.push_back(quillmere_scenery_format::placement_of(*record));
        }
        // With no newline left, the rest is the last line, so the whole view is dropped and the
        // loop ends.
        content.remove_prefix(feed == std::string_view::npos ? content.size() : feed + 1);
    }
    return out;
}

std::string note(const PlacementDifference& difference) {
    switch (difference.change) {
        case PlacementChange::only_in_a: return "only in A (line " + std::to_string(difference.a_line) + ")";
        case PlacementChange::only_in_b: return "only in B (line " + std::to_string(difference.b_line) + ")";
        case PlacementChange::moved:
            return "moved from A line " + std::to_string(difference.a_line) + " to B line " +
                   std::to_string(difference.b_line);
        case PlacementChange::changed: break;
    }
    // Only the changed case reaches here, since every other case returns from the switch.
    std::string text = difference.moved ? "changed and moved" : "changed";
    text += " (A line " + std::to_string(difference.a_line) + ", B line " + std::to_string(difference.b_line) + ")";
    for (const auto& field : difference.fields) text += "\n" + quillmere_bake_diff::field_text(field);
    if (difference.fields.empty()) text += "\nthe same values, written differently";
    return text;
}

}  // namespace

std::expected<void, ContextError> DiffMapCollector::add(const quillmere_bake_diff::LandblockComparison& comparison) {
    if (!comparison.placements) return {};
    // A file's lines bound its placements: too many are left out unread.
    const std::size_t a_lines = comparison.placements->a_lines;
    // This is an upper bound on what the landblock draws: shared and A-side markers together are
    // at most A's lines, and B adds at most one per difference. For example, 10 lines in A and 3
    // differences reserve 13.
    const std::size_t markers = a_lines + comparison.placements->placements.size();
    if (map_.landblocks.size() >= quillmere_scenery_map::most_diff_map_landblocks ||
        markers > most_diff_map_markers - markers_) {
        ++map_.left_out;
        return {};
    }
    markers_ += markers;
    const auto a = placements(comparison.a_content);
    const auto b = placements(comparison.b_content);
    quillmere_scenery_map::DiffLandblock entry;
    entry.landblock = comparison.landblock;
    std::vector<bool> differs(a.size(), false);
    for (const auto& difference : comparison.placements->placements) {
        const std::string text = note(difference);
        // Line numbers count from 1. A 0, or a number past the parsed placements, adds no marker
        // on that side.
        if (difference.a_line != 0 && difference.a_line <= a.size()) {
            differs[difference.a_line - 1] = true;
            entry.a.push_back({a[difference.a_line - 1], text});
        }
        if (difference.b_line != 0 && difference.b_line <= b.size()) {
            entry.b.push_back({b[difference.b_line - 1], text});
        }
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!differs[i]) entry.shared.push_back(a[i]);
    }
    map_.landblocks.push_back(std::move(entry));
    return {};
}

quillmere_scenery_map::DiffMap DiffMapCollector::take(std::string a_name, std::string b_name) {
    map_.a_name = std::move(a_name);
    map_.b_name = std::move(b_name);
    // The next map's markers count from zero again.
    markers_ = 0;
    return std::exchange(map_, {});
}

}  // namespace scenery_diff_tool
