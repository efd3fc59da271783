#include "export_command.hpp"

#include "archive_commands.hpp"
#include "json_text.hpp"
#include "record_json.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <string>

namespace quillmere_dat_tool {

namespace {

namespace archive_diff = quillmere_archive_diff;
using quillmere_dat::file_ids::file_id_text;

// Standard output is written a piece at a time, a file in one piece.
constexpr std::size_t standard_output_piece = std::size_t{1} << 20;

}  // namespace

std::expected<ExportTotals, ContextError> export_records(const std::filesystem::path& archive_path,
                                                         const std::filesystem::path& out,
                                                         const ExportOptions& options) {
    const auto archive = QM_TRY(open_archive(archive_path));
    const auto rule = archive_diff::KindRule::of(archive);
    const bool to_standard_output = out == "-";

    ExportTotals totals;
    std::string text;
    for (const auto& entry : archive.entries()) {
        if (!options.ids.contains(entry.id)) continue;
        const auto kind = rule.kind_of(entry.id);
        if (!kind) {
            if (!options.kind) ++totals.of_no_kind;
            continue;
        }
        if (options.kind && *kind != *options.kind) continue;
        auto bytes = archive.get_sound_file(entry);
        if (!bytes) {
            totals.damaged.push_back({entry.id, "read: " + bytes.error().display()});
            continue;
        }
        auto record = archive_diff::decode_record(*kind, *bytes);
        if (!record) {
            totals.damaged.push_back({entry.id, "decode " + std::string(quillmere_dat::record_type_name(*kind)) + ": " +
                                                    record.error().one_line()});
            continue;
        }
        text += json_line(JsonObject()
                              .add("id", json_id(entry.id))
                              .add("kind", std::string(quillmere_dat::record_kind_name(*kind)))
                              .add("record", record_value(*record)));
        text += '\n';
        ++totals.records;
        if (to_standard_output && text.size() >= standard_output_piece) {
            QM_TRY_VOID(quillmere_tool_support::write_standard_output(text));
            text.clear();
        }
    }
    if (to_standard_output) {
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(text));
    } else {
        QM_TRY_VOID(quillmere_tool_support::replace_file(out, text));
    }
    return totals;
}

}  // namespace quillmere_dat_tool
