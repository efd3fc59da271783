/*
 * Implements refs across one or more archives. For each archive it opens the file, derives each
 * record's kind with KindRule, decodes candidate records and turns archive_diff references into
 * text lines. references_in reads and decodes one record: a success is counted in searched, and a
 * failure is noted in damaged and skipped. Within print_references, the add lambda appends
 * matching lines to one string per archive, which is written once that archive is done. RefsTotals
 * is shared by every archive in the run. nothing_found_text phrases the message for an empty
 * result.
 */
#include "refs_command.hpp"

#include "archive_commands.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/archive_diff/references.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <string>

namespace quillmere_dat_tool {

namespace {

namespace archive_diff = quillmere_archive_diff;
using archive_diff::RecordKind;
using quillmere_dat::file_ids::append_file_id_text;
using quillmere_dat::file_ids::file_id_text;
using quillmere_system::utf8_text;

// The references record `id` of `archive` holds, when it decodes; otherwise
// nothing, with the reason noted in `totals`.
std::optional<std::vector<archive_diff::Reference>> references_in(const quillmere_dat::DatDatabase& archive,
                                                                  std::uint32_t id, RecordKind kind,
                                                                  RefsTotals& totals) {
    // A read failure is recorded under "read: " and only that record is skipped; the command goes
    // on.
    auto bytes = archive.get_sound_file(id);
    if (!bytes) {
        totals.damaged.push_back({id, "read: " + bytes.error().display()});
        return std::nullopt;
    }
    auto record = archive_diff::decode_record(kind, *bytes);
    if (!record) {
        totals.damaged.push_back(
            {id, "decode " + std::string(quillmere_dat::record_type_name(kind)) + ": " + record.error().one_line()});
        return std::nullopt;
    }
    // searched counts only records that decoded, never damaged ones.
    ++totals.searched;
    return archive_diff::references_of(id, *record);
}

// Writes one line of the form "from kind path → to".
void append_line(std::string& text, const archive_diff::Reference& reference, RecordKind kind) {
    append_file_id_text(text, reference.from);
    text += ' ';
    text += quillmere_dat::record_kind_name(kind);
    text += ' ';
    text += reference.path;
    text += " → ";
    append_file_id_text(text, reference.to);
    text += '\n';
}

}  // namespace

std::string nothing_found_text(const RefsOptions& options, std::size_t searched) {
    if (options.from) return file_id_text(options.id) + " names no record";
    // One record gives "1 record searched"; any other count, 0 included, takes "records".
    return "no record names " + file_id_text(options.id) + " (" + std::to_string(searched) +
           (searched == 1 ? " record" : " records") + " searched)";
}

std::expected<RefsTotals, ContextError> print_references(const RefsOptions& options, std::FILE* out) {
    RefsTotals totals;
    // Held accumulates over all archives, so the error is raised only when no archive has the id.
    bool held = false;  // whether an archive holds the id (for --from)
    for (const auto& path : options.archives) {
        const auto archive = QM_TRY(open_archive(path));
        const auto rule = archive_diff::KindRule::of(archive);
        std::string text;
        // With only_to_id, a decoded record's references to other ids are dropped. With from,
        // every reference of the record is printed.
        const auto add = [&](std::uint32_t id, RecordKind kind, bool only_to_id) {
            const auto references = references_in(archive, id, kind, totals);
            if (!references) return;
            for (const auto& reference : *references) {
                if (only_to_id && reference.to != options.id) continue;
                append_line(text, reference, kind);
                ++totals.references;
            }
        };
        if (options.from) {
            const auto kind = rule.kind_of(options.id);
            // An id counts as held even when its kind is unknown; it then adds no lines but avoids
            // the "not in" error.
            held = held || archive.find_entry(options.id) != nullptr;
            if (kind && archive.find_entry(options.id) != nullptr) add(options.id, *kind, false);
        } else {
            for (const auto& entry : archive.entries()) {
                const auto kind = rule.kind_of(entry.id);
                // may_name skips kinds that cannot name the id, so those records are never decoded
                // and do not count as searched.
                if (kind && archive_diff::may_name(*kind, options.id)) add(entry.id, *kind, true);
            }
        }
        // Lines are written per archive. If a later archive fails to open, the command returns the
        // error after earlier archives' lines are already out.
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(text, out));
    }
    if (options.from && !held) {
        std::string names;
        // Joins all archive paths with ", " for the error message.
        for (const auto& path : options.archives) names += (names.empty() ? "" : ", ") + utf8_text(path);
        return std::unexpected(ContextError(file_id_text(options.id) + " is not in " + names));
    }
    return totals;
}

}  // namespace quillmere_dat_tool
