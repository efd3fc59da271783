/*
 * Builds the closing sections of the summary from a ComparisonSummary: the tally of fields as text
 * and as a JSON array, and the commands to run next. Both field writers walk the fields through
 * for_each_differing, so fields come out in the Field enumeration's order and unchanged fields are
 * skipped. next_steps_text takes one of three paths. Two single files get only a hint. Otherwise a
 * --landblocks selection is offered when placements were not compared, followed by a trace
 * suggestion whose form depends on whether only heading and scale fields changed. Folder paths in
 * the commands pass through shell_word so the lines can be pasted into a POSIX shell.
 */
#include "summary_sections.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/world/landblock_ranges.hpp>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <utility>

namespace quillmere_bake_diff {

namespace {

// The singular form is used only for exactly 1: 1 gives "1 ulp", while 0 and 33 give "0 ulps" and
// "33 ulps".
std::string ulps_text(std::uint64_t ulps) { return std::to_string(ulps) + (ulps == 1 ? " ulp" : " ulps"); }

std::string placements_text(std::size_t placements) {
    return std::to_string(placements) + (placements == 1 ? " placement" : " placements");
}

// Walks every index from 0 to field_count, so visits follow the Field enumeration's order. A field
// is visited only when at least one changed placement differs in it.
template <typename Visit>
void for_each_differing(const FieldSummary& fields, Visit&& visit) {
    for (std::size_t i = 0; i < quillmere_scenery_format::field_count; ++i) {
        const auto field = static_cast<Field>(i);
        if (fields[field].placements > 0) visit(field, fields[field]);
    }
}

// The fields computed from the single-precision sine and cosine (the
// heading's quaternion) and the double-precision power (the scale): where
// two math modes, or two machines' math libraries, part.
bool only_math_fields(const ComparisonSummary& summary) {
    // With no field tally there is nothing to blame on the math functions. A placement present on
    // only one side is a different decision by the baker, not a different rounding.
    if (summary.fields.empty() || summary.placements.only_in_a > 0 || summary.placements.only_in_b > 0) return false;
    constexpr std::array math_fields{Field::qw, Field::qz, Field::scale};
    bool only = true;
    // Stays true only while every differing field is qw, qz or scale; a single x or z difference
    // turns it false for good.
    for_each_differing(summary.fields, [&](Field field, const FieldTally&) {
        only = only && std::find(math_fields.begin(), math_fields.end(), field) != math_fields.end();
    });
    return only;
}

}  // namespace

std::string fields_text(const FieldSummary& fields) {
    // An empty tally gives the empty string, so the report gets no heading for it.
    if (fields.empty()) return {};
    std::string out = "fields that differ in the changed placements:\n";
    for_each_differing(fields, [&](Field field, const FieldTally& tally) {
        out += "  " + std::string(field_name(field)) + ": " + placements_text(tally.placements);
        // least_ulps is empty when no placement gave a distance for this field, as with a NaN
        // height, and the range is then left out. Equal ends print once: least 33 and most 33 give
        // "33 ulps", while 16 and 269 give "16 to 269 ulps".
        if (tally.least_ulps) {
            out += ", " + (*tally.least_ulps == *tally.most_ulps
                               ? ulps_text(*tally.most_ulps)
                               : std::to_string(*tally.least_ulps) + " to " + ulps_text(*tally.most_ulps));
        }
        // Placements whose values had no ulp distance because of a NaN are counted apart from the
        // range.
        if (tally.without_distance > 0) out += ", " + std::to_string(tally.without_distance) + " with a NaN";
        out += "\n";
    });
    return out;
}

std::string fields_json(const FieldSummary& fields) {
    // Absent distances become JSON null rather than a number, so a field whose differences all
    // involve NaN shows null at both ends.
    const auto number = [](const std::optional<std::uint64_t>& value) {
        return value ? std::to_string(*value) : std::string("null");
    };
    std::string out = "[";
    for_each_differing(fields, [&](Field field, const FieldTally& tally) {
        // Anything past the opening bracket means an object was already written, so a comma goes
        // first. With no differing field the result is "[]".
        if (out.size() > 1) out += ",";
        out += "{\"field\":\"" + std::string(field_name(field)) + "\",\"placements\":" +
               std::to_string(tally.placements) + ",\"least_ulps\":" + number(tally.least_ulps) +
               ",\"most_ulps\":" + number(tally.most_ulps) +
               ",\"without_distance\":" + std::to_string(tally.without_distance) + "}";
    });
    return out + "]";
}

namespace {

// `word` as one word of a POSIX shell's command line: as it is when it holds
// nothing the shell treats specially, else in single quotes.
std::string shell_word(const std::string& word) {
    // A word is plain only when it is non-empty and made of letters, digits and _./-+,:=@%, which
    // the shell neither expands nor splits on. An empty word is quoted as '' so it still stands as
    // an argument.
    const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                                "0123456789_./-+,:=@%") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    // Inside single quotes only the quote itself is special, so each ' becomes '\'' (close,
    // escaped quote, reopen): it's turns into 'it'\''s'.
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A screenful's share for a suggested selection.
constexpr std::size_t most_selection_characters = 240;

// The selection of the first differing landblocks that fits
// most_selection_characters (all of them when they fit), and how many that
// is.
std::pair<std::string, std::size_t> suggested_selection(std::span<const std::uint16_t> landblocks) {
    // The whole list is tried first; when its ranges text is at most 240 characters, every
    // landblock is suggested.
    std::string all = quillmere_world::landblock_ranges_text(landblocks);
    if (all.size() <= most_selection_characters) return {std::move(all), landblocks.size()};
    // The longest prefix whose text fits: texts grow with the prefix.
    std::size_t fits = 1;
    std::size_t too_many = landblocks.size();
    while (too_many - fits > 1) {
        const std::size_t middle = fits + (too_many - fits) / 2;
        if (quillmere_world::landblock_ranges_text(landblocks.first(middle)).size() <= most_selection_characters) {
            fits = middle;
        } else {
            too_many = middle;
        }
    }
    return {quillmere_world::landblock_ranges_text(landblocks.first(fits)), fits};
}

// Where a side's archives are, for a command that bakes it again: --world
// with the folder --archives gave, or nothing (the usual places).
std::string world_option(const ComparisonSummary& summary, std::size_t side) {
    // Without known worlds the command relies on the baker's usual places. Index 0 is A's folder
    // and 1 is B's, quoted as in --world 'old world'.
    if (!summary.worlds) return {};
    return " --world " + shell_word(quillmere_system::utf8_text((*summary.worlds)[side]));
}

}  // namespace

std::string next_steps_text(const ComparisonSummary& summary) {
    const bool single_files = summary.a_kind == SourceKind::single_file && summary.b_kind == SourceKind::single_file;
    // Two single files name no landblocks, so any difference ends the advice here, since there is
    // nothing to select or trace. With no difference the code falls through and returns empty
    // below.
    if (single_files && summary.differing + summary.only_in_a + summary.only_in_b > 0) {
        return "the files do not name their landblocks: to see which differ, bake both sides with --manifest FILE "
               "as well, or with --out FOLDER\n";
    }
    // Only landblocks present on both sides and differing are listed here, so landblocks on only
    // one side produce no advice.
    if (summary.differing_landblocks.empty()) return {};
    std::string out;
    // A selection is offered only when the comparison stopped at hashes, as with a manifest on
    // either side; two folders already had their placements compared.
    if (!summary.placements_compared()) {
        const auto [selection, selected] = suggested_selection(summary.differing_landblocks);
        out += "to compare them placement by placement, bake both sides with --landblocks " + selection +
               " --out FOLDER";
        // When the selection is only a prefix, the text says how many were left out; the report's
        // landblock lines name them all.
        if (selected < summary.differing_landblocks.size()) {
            out += " (the first " + std::to_string(selected) + " of the " +
                   std::to_string(summary.differing_landblocks.size()) + " that differ, and " +
                   std::to_string(summary.differing_landblocks.size() - selected) + " more: the lines above name them)";
        }
        out += "\n";
    }
    // The list is non-empty here, so front() is the landblock to trace, written as four hex digits
    // as in A9B4.
    const std::string first = quillmere_dat::file_ids::landblock_hex(summary.differing_landblocks.front());
    // Both math-mode traces use A's world, so that the mode is the only thing that changes between
    // the two runs.
    if (only_math_fields(summary)) {
        out += "only the fields the math functions compute differ: trace " + first +
               ", the first landblock that differs, in both math modes (or on both machines) and compare the "
               "traces:\n"
               "  scenery-bake" + world_option(summary, 0) + " --accept-damaged --trace " + first + " --math platform --out " + first +
               ".platform.trace.jsonl\n"
               "  scenery-bake" + world_option(summary, 0) + " --accept-damaged --trace " + first + " --math portable --out " + first +
               ".portable.trace.jsonl\n";
    } else {
        // Otherwise each side is traced with its own archives, A as side 0 and B as side 1, so the
        // two traces repeat the two bakes.
        out += "to see which decision differs, trace " + first +
               ", the first landblock that differs, as each side was baked (archives and --math) and compare the "
               "traces:\n"
               "  scenery-bake" + world_option(summary, 0) + " --accept-damaged --trace " + first + " --out " + first + ".a.trace.jsonl\n"
               "  scenery-bake" + world_option(summary, 1) + " --accept-damaged --trace " + first + " --out " + first + ".b.trace.jsonl\n";
    }
    return out;
}

}  // namespace quillmere_bake_diff
