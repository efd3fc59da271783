/*
 * Renders the results of a bake comparison in two forms: plain text for people, and JSON with one
 * object per line for tools. For each landblock or single-file part, landblock_text or
 * landblock_json writes a header and then one entry per differing placement. Before each entry it
 * asks a caller-owned PlacementLimit, so one limit can cap placements across every landblock.
 * summary_text or summary_json closes the report and takes the count of placements the limit held
 * back. A line number of zero means the placement has no line on that side, and JSON writes null
 * for it.
 */
#include <quillmere/bake_diff/diff_report.hpp>

#include "summary_sections.hpp"

#include <quillmere/dat/file_ids.hpp>

#include <cstdio>

namespace quillmere_bake_diff {

namespace {

// Picks the singular word only for exactly 1, so 0 gives "0 lines" and 1 gives "1 line".
std::string count(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string identity(const PlacementKey& key) {
    return "model " + quillmere_dat::file_ids::file_id_text(key.obj_id) + ", vertex (" + std::to_string(key.source_cell_x) + ", " +
           std::to_string(key.source_cell_y) + "), object " + std::to_string(key.source_obj_idx);
}

// Where a placement of one side only stands, from its line (read before).
std::string position(std::string_view line) {
    // A line that fails to parse gives an empty string, so the entry is still printed, just
    // without a position.
    const auto record = quillmere_scenery_format::parse_placement_line(line);
    if (!record) return {};
    return " at x " + std::string(record->text[static_cast<std::size_t>(Field::x)]) + ", y " +
           std::string(record->text[static_cast<std::size_t>(Field::y)]);
}

std::string lines_of(const PlacementDifference& placement) {
    // A zero line number means the placement has no line on that side, so only the other side's
    // line is named.
    if (placement.a_line == 0) return "(B line " + std::to_string(placement.b_line) + ")";
    if (placement.b_line == 0) return "(A line " + std::to_string(placement.a_line) + ")";
    return "(A line " + std::to_string(placement.a_line) + ", B line " + std::to_string(placement.b_line) + ")";
}

// Builds one indented text entry: its kind, its identity and lines, then one deeper-indented line
// per differing field.
std::string placement_text(const PlacementDifference& placement) {
    std::string out = "  ";
    switch (placement.change) {
        // A changed placement can also be out of order, so both facts go on one heading rather
        // than two entries.
        case PlacementChange::changed: out += placement.moved ? "changed and moved: " : "changed: "; break;
        case PlacementChange::moved: out += "moved: "; break;
        case PlacementChange::only_in_a: out += "only in A: "; break;
        case PlacementChange::only_in_b: out += "only in B: "; break;
    }
    out += identity(placement.key);
    // Only one-sided placements get a position, because a matched pair's coordinates already show
    // up as field differences.
    if (placement.change == PlacementChange::only_in_a) out += position(placement.a_text);
    if (placement.change == PlacementChange::only_in_b) out += position(placement.b_text);
    out += " " + lines_of(placement) + "\n";
    for (const auto& field : placement.fields) out += "    " + field_text(field) + "\n";
    // The lines differ as text, yet every field's text matched, so no field line was listed above.
    if (placement.change == PlacementChange::changed && placement.fields.empty()) {
        out += "    the same values, written differently\n";
    }
    return out;
}

const char* kind_name(SourceKind kind) {
    switch (kind) {
        case SourceKind::folder: return "folder";
        case SourceKind::manifest: return "manifest";
        case SourceKind::single_file: return "single_file";
    }
    // Reached only if the enum holds a value outside its named cases.
    return "manifest";
}

// "landblock A9B4", or for a part of two single files "part 3 (from A line
// 101, B line 99)".
std::string landblock_name(const LandblockComparison& comparison) {
    // Landblocks are named by hex id; a part (from comparing two single files) is named by its
    // index and first lines instead.
    if (!comparison.part) return "landblock " + quillmere_dat::file_ids::landblock_hex(comparison.landblock);
    const FilePart& part = *comparison.part;
    std::string from;
    // A first line of zero means the part has no lines on that side, so that side is left out of
    // the text.
    if (part.a_first_line != 0) from += "A line " + std::to_string(part.a_first_line);
    if (part.b_first_line != 0) from += (from.empty() ? "" : ", ") + std::string("B line ") + std::to_string(part.b_first_line);
    return "part " + std::to_string(part.index) + " (from " + from + ")";
}

// The members that say which landblock or part a JSON line is about.
std::string landblock_members(const LandblockComparison& comparison) {
    if (!comparison.part) {
        return "\"landblock\":\"" + quillmere_dat::file_ids::landblock_hex(comparison.landblock) + "\"";
    }
    // Zero becomes null, so a part missing on one side has a null first line there.
    const auto line = [](std::size_t at) { return at == 0 ? std::string("null") : std::to_string(at); };
    return "\"landblock\":null,\"part\":" + std::to_string(comparison.part->index) +
           ",\"a_first_line\":" + line(comparison.part->a_first_line) +
           ",\"b_first_line\":" + line(comparison.part->b_first_line);
}

const char* status_name(LandblockStatus status) {
    switch (status) {
        case LandblockStatus::identical: return "identical";
        case LandblockStatus::differing: return "differing";
        case LandblockStatus::only_in_a: return "only_in_a";
        case LandblockStatus::only_in_b: return "only_in_b";
    }
    // Reached only if the enum holds a value outside its named cases.
    return "differing";
}

const char* change_key(PlacementChange change) {
    switch (change) {
        case PlacementChange::changed: return "changed";
        case PlacementChange::moved: return "moved";
        case PlacementChange::only_in_a: return "only_in_a";
        case PlacementChange::only_in_b: return "only_in_b";
    }
    return "changed";
}

std::string json_number_or_null(const std::optional<std::uint64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
}

std::string json_line_or_null(std::size_t line) { return line == 0 ? std::string("null") : std::to_string(line); }

// The text is written only when the side has a line; a zero line gives null even if the text is
// empty.
std::string json_text_or_null(std::size_t line, const std::string& text) {
    return line == 0 ? std::string("null") : json_string(text);
}

std::string placement_json(const LandblockComparison& comparison, const PlacementDifference& placement) {
    // "moved" is true both for a pure move and for a changed placement that also moved.
    std::string out = "{\"type\":\"placement\"," + landblock_members(comparison) +
                      ",\"change\":\"" + change_key(placement.change) + "\",\"moved\":" +
                      (placement.moved || placement.change == PlacementChange::moved ? "true" : "false") +
                      ",\"a_line\":" + json_line_or_null(placement.a_line) +
                      ",\"b_line\":" + json_line_or_null(placement.b_line) + ",\"obj_id\":\"" +
                      quillmere_dat::file_ids::file_id_text(placement.key.obj_id) + "\",\"source_cell_x\":" +
                      std::to_string(placement.key.source_cell_x) +
                      ",\"source_cell_y\":" + std::to_string(placement.key.source_cell_y) +
                      ",\"source_obj_idx\":" + std::to_string(placement.key.source_obj_idx) + ",\"fields\":[";
    for (std::size_t i = 0; i < placement.fields.size(); ++i) {
        const auto& field = placement.fields[i];
        if (i > 0) out += ",";
        out += "{\"field\":\"" + std::string(field_name(field.field)) + "\",\"a\":" + json_string(field.a) +
               ",\"b\":" + json_string(field.b) + ",\"ulps\":" + json_number_or_null(field.ulps) + "}";
    }
    // The trailing line feed ends this object's line, so each placement is its own JSON line.
    out += "],\"a_text\":" + json_text_or_null(placement.a_line, placement.a_text) +
           ",\"b_text\":" + json_text_or_null(placement.b_line, placement.b_text) + "}\n";
    return out;
}

std::string json_digest(const std::optional<Sha256Digest>& digest) {
    return digest ? "\"" + quillmere_scenery_format::hex(*digest) + "\"" : std::string("null");
}

}  // namespace

// An empty left_ means no cap, and every call succeeds. With a cap of 2, the first two calls
// succeed and each later call returns false and adds one to not_shown_, which the caller passes on
// to the summary.
bool PlacementLimit::take() noexcept {
    if (left_ && *left_ == 0) {
        ++not_shown_;
        return false;
    }
    if (left_) --*left_;
    return true;
}

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Quotes and backslashes get a backslash; bytes from 0x80 up pass through unchanged.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string field_text(const FieldDifference& field) {
    std::string out = std::string(field_name(field.field)) + ": A " + field.a + ", B " + field.b;
    if (is_float_field(field.field)) {
        // Float fields also carry their distance in ulps; a missing distance is reported as NaN,
        // e.g. "(3 ulps)" or "(no distance: NaN)".
        out += field.ulps ? " (" + count(*field.ulps, "ulp", "ulps") + ")" : std::string(" (no distance: NaN)");
    }
    return out;
}

std::string landblock_text(const LandblockComparison& comparison) {
    // A fresh limit on the stack, so nothing this call counts reaches any other call.
    PlacementLimit all;
    return landblock_text(comparison, all);
}

std::string landblock_text(const LandblockComparison& comparison, PlacementLimit& limit) {
    const std::string name = landblock_name(comparison);
    switch (comparison.status) {
        // Identical landblocks print nothing, so a caller can concatenate the text of every
        // landblock.
        case LandblockStatus::identical: return {};
        case LandblockStatus::only_in_a:
            return name + " is only in A: " + count(comparison.a_lines.value_or(0), "line", "lines") + "\n";
        case LandblockStatus::only_in_b:
            return name + " is only in B: " + count(comparison.b_lines.value_or(0), "line", "lines") + "\n";
        case LandblockStatus::differing: break;
    }
    std::string out = name + " differs: " + count(comparison.a_lines.value_or(0), "line", "lines") +
                      " in A, " + std::to_string(comparison.b_lines.value_or(0)) + " in B\n";
    // Without placement detail, only the header line is reported.
    if (!comparison.placements) return out;
    for (const auto& placement : comparison.placements->placements) {
        // The limit is shared across landblocks, so a placement is printed only while the overall
        // cap allows.
        if (limit.take()) out += placement_text(placement);
    }
    // These notes are printed even when the limit hid every placement of this landblock.
    if (!comparison.placements->a_ends_with_line_feed) out += "  A's last line has no line feed\n";
    if (!comparison.placements->b_ends_with_line_feed) out += "  B's last line has no line feed\n";
    return out;
}

std::string summary_text(const ComparisonSummary& summary, std::size_t placements_not_shown) {
    std::string out;
    if (placements_not_shown > 0) {
        out += count(placements_not_shown, "differing placement", "differing placements") +
               " not shown (--limit)\n";
    }
    // Parts are counted only when both sides are single files; any folder or manifest side counts
    // landblocks.
    const bool parts = summary.a_kind == SourceKind::single_file && summary.b_kind == SourceKind::single_file;
    out += (parts ? count(summary.compared, "part", "parts") : count(summary.compared, "landblock", "landblocks")) +
           " compared: ";
    // Also true when nothing was compared, which gives "0 landblocks compared: all identical".
    if (summary.identical == summary.compared) {
        out += "all identical\n";
    } else {
        out += std::to_string(summary.identical) + " identical, " + std::to_string(summary.differing) +
               " differing, " + std::to_string(summary.only_in_a) + " only in A, " +
               std::to_string(summary.only_in_b) + " only in B\n";
    }
    // Placement and field totals are shown only if placements were compared and some landblock
    // differed.
    if (summary.placements_compared() && summary.differing > 0) {
        const auto& p = summary.placements;
        out += "placements of the differing landblocks: " + std::to_string(p.changed) + " changed, " +
               std::to_string(p.moved) + " moved, " + std::to_string(p.only_in_a) + " only in A, " +
               std::to_string(p.only_in_b) + " only in B\n";
        out += fields_text(summary.fields);
    }
    if (summary.a_digest && summary.b_digest) {
        if (*summary.a_digest == *summary.b_digest) {
            out += "digest " + quillmere_scenery_format::hex(*summary.a_digest) + " on both sides\n";
        } else {
            out += "digests differ: A " + quillmere_scenery_format::hex(*summary.a_digest) + ", B " + quillmere_scenery_format::hex(*summary.b_digest) + "\n";
            // Landblocks all match but the digests do not, so the mismatch lies in the digest
            // itself.
            if (summary.identical == summary.compared) {
                out += "every landblock agrees, so a manifest's digest line does not match its landblocks\n";
            }
        }
    }
    out += next_steps_text(summary);
    return out;
}

std::string landblock_json(const LandblockComparison& comparison) {
    PlacementLimit all;
    return landblock_json(comparison, all);
}

std::string landblock_json(const LandblockComparison& comparison, PlacementLimit& limit) {
    // The landblock's object comes first, and its shown placements follow, each on its own line.
    std::string out = "{\"type\":\"landblock\"," + landblock_members(comparison) +
                      ",\"status\":\"" + status_name(comparison.status) +
                      "\",\"a_lines\":" + json_number_or_null(comparison.a_lines) +
                      ",\"b_lines\":" + json_number_or_null(comparison.b_lines);
    // The line-feed members appear only when placement detail exists, because they belong to that
    // detail.
    if (comparison.placements) {
        out += std::string(",\"a_ends_with_line_feed\":") +
               (comparison.placements->a_ends_with_line_feed ? "true" : "false") +
               ",\"b_ends_with_line_feed\":" + (comparison.placements->b_ends_with_line_feed ? "true" : "false");
    }
    out += "}\n";
    if (comparison.placements) {
        for (const auto& placement : comparison.placements->placements) {
            if (limit.take()) out += placement_json(comparison, placement);
        }
    }
    return out;
}

std::string summary_json(const ComparisonSummary& summary, std::size_t placements_not_shown) {
    const auto& p = summary.placements;
    // The summary is one JSON line; it includes the count of placements the limit held back, which
    // shows whether the entries above are complete.
    return std::string("{\"type\":\"summary\",\"same\":") + (summary.same() ? "true" : "false") + ",\"a_kind\":\"" +
           kind_name(summary.a_kind) + "\",\"b_kind\":\"" + kind_name(summary.b_kind) +
           "\",\"compared\":" + std::to_string(summary.compared) +
           ",\"identical\":" + std::to_string(summary.identical) +
           ",\"differing\":" + std::to_string(summary.differing) +
           ",\"only_in_a\":" + std::to_string(summary.only_in_a) +
           ",\"only_in_b\":" + std::to_string(summary.only_in_b) + ",\"placements\":{\"changed\":" +
           std::to_string(p.changed) + ",\"moved\":" + std::to_string(p.moved) +
           ",\"only_in_a\":" + std::to_string(p.only_in_a) + ",\"only_in_b\":" + std::to_string(p.only_in_b) +
           "},\"placements_not_shown\":" + std::to_string(placements_not_shown) +
           ",\"fields\":" + fields_json(summary.fields) + ",\"a_digest\":" + json_digest(summary.a_digest) + ",\"b_digest\":" + json_digest(summary.b_digest) +
           "}\n";
}

}  // namespace quillmere_bake_diff
