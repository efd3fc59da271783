/*
 * Exports an archive's records as JSON Lines. Each selected entry whose kind the archive's
 * KindRule knows is read, decoded and written as one {"id","kind","record"} line to a file or, for
 * "-", to standard output. Entries with no kind, and those that fail to read or decode, are
 * counted or listed in ExportTotals instead of failing the export.
 */
#include "export_command.hpp"

#include "archive_commands.hpp"
#include "json_text.hpp"
#include "record_json.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/tool_support/streamed_output.hpp>

#include <string>

namespace quillmere_dat_tool {

namespace {

namespace archive_diff = quillmere_archive_diff;
using quillmere_dat::file_ids::file_id_text;

}  // namespace

std::expected<ExportTotals, ContextError> export_records(const std::filesystem::path& archive_path,
                                                         const std::filesystem::path& out,
                                                         const ExportOptions& options) {
    const auto archive = QM_TRY(open_archive(archive_path));
    // Every id's kind comes from this one archive's rule.
    const auto rule = archive_diff::KindRule::of(archive);
    // Written as it is made, so memory stays bounded; a file appears whole.
    auto output = out == "-" ? quillmere_tool_support::StreamedOutput::to_standard_output()
                             : QM_TRY(quillmere_tool_support::StreamedOutput::to_file(out));

    ExportTotals totals;
    for (const auto& entry : archive.entries()) {
        if (!options.ids.contains(entry.id)) continue;
        const auto kind = rule.kind_of(entry.id);
        if (!kind) {
            // Kindless entries are counted only when no kind was asked for; under a kind filter
            // they simply fall outside it.
            if (!options.kind) ++totals.of_no_kind;
            continue;
        }
        if (options.kind && *kind != *options.kind) continue;
        auto bytes = archive.get_sound_file(entry);
        if (!bytes) {
            // A read or decode failure is recorded with its reason, and the export moves on to the
            // next entry.
            totals.damaged.push_back({entry.id, "read: " + bytes.error().display()});
            continue;
        }
        auto record = archive_diff::decode_record(*kind, *bytes);
        if (!record) {
            totals.damaged.push_back({entry.id, "decode " + std::string(quillmere_dat::record_type_name(*kind)) + ": " +
                                                    record.error().one_line()});
            continue;
        }
        std::string line = json_line(JsonObject()
                                         .add("id", json_id(entry.id))
                                         .add("kind", std::string(quillmere_dat::record_kind_name(*kind)))
                                         .add("record", record_value(*record)));
        line += '\n';
        // A failed write stops the export with that error.
        QM_TRY_VOID(output.append(line));
        ++totals.records;
    }
    // finish ends the output after the last record. An error from it fails the export even though
    // every record was appended.
    QM_TRY_VOID(output.finish());
    return totals;
}

}  // namespace quillmere_dat_tool
