/*
 * Writes the diff report. Both archives are opened and their kind rules merged, and
 * compare_archives gives the ids only in the old archive, only in the new one and changed. Those
 * ids are joined into one list sorted by id. Each entry is then written as soon as it is formed,
 * as text or a JSON line. Before that, record_change decodes a changed record of known kind in
 * both versions to find its field changes. Counts by change and by summary group build up along
 * the way and end the report as a summary. DiffTotals carries what was compared and decoded back
 * to the caller.
 */
#include "diff_command.hpp"

#include "archive_commands.hpp"
#include "json_text.hpp"
#include "record_json.hpp"
#include "record_meaning.hpp"

#include <quillmere/archive_diff/archive_comparison.hpp>
#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/archive_diff/field_changes.hpp>
#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <variant>

namespace quillmere_dat_tool {

namespace {

namespace archive_diff = quillmere_archive_diff;
using archive_diff::RecordKind;
using quillmere_dat::DatDatabase;
using quillmere_dat::file_ids::file_id_text;
using quillmere_system::utf8_text;

// The order of these values is the index into change_names and into each Counts. The JSON summary
// reads slots 0, 1 and 2 as added, removed and changed.
enum class Change { added, removed, changed };

constexpr std::array<std::string_view, 3> change_names = {"added", "removed", "changed"};

// The summary's groups, in the order it lists them.
constexpr std::array<std::optional<RecordKind>, 7> summary_order = {
    RecordKind::region, RecordKind::terrain, RecordKind::objects, RecordKind::scene,
    RecordKind::gfxobj, RecordKind::setup,   std::nullopt,
};

struct Entry {
    std::uint32_t id;
    Change change;
};

using Counts = std::array<std::size_t, 3>;  // by Change

// A kind's position in summary_order is its group index. No kind (nullopt) finds the last slot,
// index 6, the "other" group.
std::size_t group_index(std::optional<RecordKind> kind) {
    return static_cast<std::size_t>(std::ranges::find(summary_order, kind) - summary_order.begin());
}

std::string_view kind_text(std::optional<RecordKind> kind) {
    return kind ? quillmere_dat::record_kind_name(*kind) : std::string_view("other");
}

// A value inside a line of text: texts (ids, names) as they are, anything
// else as its JSON.
std::string value_text(const std::optional<Json>& value) {
    // A side the change lacks prints as "(none)". A string prints without JSON quotes, so an id
    // reads as in the rest of the line, and a number such as 4.5 prints as its JSON, "4.5".
    if (!value) return "(none)";
    if (value->is_string()) return value->get<std::string>();
    return json_line(*value);
}

Json field_json(const archive_diff::FieldChange& field) {
    JsonObject members;
    members.add("path", field.path);
    members.add("old", field.old_value.value_or(Json(nullptr)));
    members.add("new", field.new_value.value_or(Json(nullptr)));
    // Absent sides and an absent ulps distance become JSON null, so every field object has all
    // four members.
    members.add("ulps", field.ulps ? Json(*field.ulps) : Json(nullptr));
    return std::move(members).take();
}

std::string field_text(const archive_diff::FieldChange& field) {
    std::string text = "  " + field.path + ": " + value_text(field.old_value) + " → " + value_text(field.new_value);
    // The unit is singular only for a distance of exactly one: "(1 ulp)", but "(3 ulps)".
    if (field.ulps) text += " (" + std::to_string(*field.ulps) + (*field.ulps == 1 ? " ulp)" : " ulps)");
    return text + "\n";
}

// The two versions of a changed record, decoded: the fields that differ,
// or why they cannot be told.
struct RecordChange {
    std::vector<archive_diff::FieldChange> fields;
    std::string undecodable;  // "cannot decode the old version: ..." or empty
};

std::expected<RecordChange, ContextError> record_change(RecordKind kind, std::uint32_t id,
                                                        const DatDatabase& old_archive,
                                                        const std::filesystem::path& old_path,
                                                        const DatDatabase& new_archive,
                                                        const std::filesystem::path& new_path, DiffTotals& totals) {
    // A read failure in either archive fails the whole diff, with context naming that archive.
    // Only decoding failures are reported inside the entry.
    const auto old_bytes =
        QM_TRY_CONTEXT(old_archive.get_sound_file(id), "read " + file_id_text(id) + " in " + utf8_text(old_path));
    const auto new_bytes =
        QM_TRY_CONTEXT(new_archive.get_sound_file(id), "read " + file_id_text(id) + " in " + utf8_text(new_path));
    auto old_record = archive_diff::decode_record(kind, old_bytes);
    auto new_record = archive_diff::decode_record(kind, new_bytes);
    // Both decodes are counted, even when one of them fails.
    totals.decoded += 2;
    // The old version is checked first, so when neither decodes, only the old one's error is
    // given.
    if (!old_record) return RecordChange{{}, "cannot decode the old version: " + old_record.error().one_line()};
    if (!new_record) return RecordChange{{}, "cannot decode the new version: " + new_record.error().one_line()};
    // Fields are compared on the records' JSON values, with meaning_suffix passed on to
    // field_changes.
    return RecordChange{archive_diff::field_changes(record_value(*old_record), record_value(*new_record), meaning_suffix), {}};
}

}  // namespace

std::expected<DiffTotals, ContextError> diff_archives(const std::filesystem::path& old_path,
                                                      const std::filesystem::path& new_path, const DiffOptions& options,
                                                      std::FILE* out) {
    const auto old_archive = QM_TRY(open_archive(old_path));
    const auto new_archive = QM_TRY(open_archive(new_path));
    // Merging the new archive's rule into the old one's gives one rule over both versions, so an
    // id found in only one of them still gets a kind.
    auto rule = archive_diff::KindRule::of(old_archive);
    rule.merge(archive_diff::KindRule::of(new_archive));

    // Only ids the selection contains are compared.
    const auto difference = QM_TRY(archive_diff::compare_archives(
        {old_archive, old_path}, {new_archive, new_path}, [&](std::uint32_t id) { return options.ids.contains(id); }));

    std::vector<Entry> entries;
    for (const auto id : difference.only_old) entries.push_back({id, Change::removed});
    for (const auto id : difference.only_new) entries.push_back({id, Change::added});
    for (const auto id : difference.changed) entries.push_back({id, Change::changed});
    // The three lists are joined and sorted by id, so the report interleaves added, removed and
    // changed entries in id order.
    std::ranges::sort(entries, {}, &Entry::id);

    DiffTotals totals;
    totals.same = difference.same();
    totals.decompressed = difference.decompressed;
    // There is one Counts per summary group, indexed by group_index, plus a total over all groups.
    std::array<Counts, summary_order.size()> by_group{};
    Counts all{};
    for (const auto& entry : entries) {
        const auto kind = rule.kind_of(entry.id);
        const auto change = static_cast<std::size_t>(entry.change);
        ++by_group[group_index(kind)][change];
        ++all[change];

        RecordChange record;
        // Only a changed record of known kind is decoded. Added, removed and kindless entries keep
        // an empty RecordChange, so they print no fields.
        if (entry.change == Change::changed && kind) {
            record = QM_TRY(record_change(*kind, entry.id, old_archive, old_path, new_archive, new_path, totals));
        }
        std::string text;
        if (options.json) {
            JsonObject line;
            line.add("id", json_id(entry.id));
            line.add("kind", std::string(kind_text(kind)));
            line.add("change", std::string(change_names[change]));
            // In JSON a changed entry always gets a "fields" array, left empty when the record was
            // not decoded.
            if (entry.change == Change::changed) {
                Json fields = Json::array();
                for (const auto& field : record.fields) fields.push_back(field_json(field));
                line.add("fields", std::move(fields));
                if (!record.undecodable.empty()) line.add("undecodable", record.undecodable);
            }
            text = json_line(std::move(line).take()) + "\n";
        } else {
            text = std::string(change_names[change]) + " " + file_id_text(entry.id) + " " +
                   std::string(kind_text(kind)) + "\n";
            for (const auto& field : record.fields) text += field_text(field);
            if (!record.undecodable.empty()) text += "  " + record.undecodable + "\n";
        }
        // Each entry is written before the next is decoded, so a failure part-way leaves the
        // entries written so far.
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(text, out));
    }

    std::string summary;
    if (options.json) {
        JsonObject groups;
        for (std::size_t g = 0; g < summary_order.size(); ++g) {
            // Each group's counts go under the name kind_group gives it, with slots 0, 1 and 2 as
            // added, removed and changed.
            groups.add(std::string(archive_diff::kind_group(summary_order[g])), JsonObject()
                                                                                    .add("added", by_group[g][0])
                                                                                    .add("removed", by_group[g][1])
                                                                                    .add("changed", by_group[g][2]));
        }
        // The unchanged count appears once, beside the groups, not per group.
        groups.add("unchanged", difference.unchanged);
        summary = json_line(JsonObject().add("summary", std::move(groups).take())) + "\n";
    } else {
        const auto counts = [](const Counts& c) {
            return std::to_string(c[0]) + " added, " + std::to_string(c[1]) + " removed, " + std::to_string(c[2]) +
                   " changed";
        };
        // Example first line: "3 added, 1 removed, 2 changed, 40 unchanged", then one indented
        // line per group.
        summary = counts(all) + ", " + std::to_string(difference.unchanged) + " unchanged\n";
        for (std::size_t g = 0; g < summary_order.size(); ++g) {
            summary +=
                "  " + std::string(archive_diff::kind_group(summary_order[g])) + ": " + counts(by_group[g]) + "\n";
        }
    }
    QM_TRY_VOID(quillmere_tool_support::write_standard_output(summary, out));
    // same and decompressed came from the comparison; decoded was raised by record_change.
    return totals;
}

}  // namespace quillmere_dat_tool
