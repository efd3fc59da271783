/*
 * Implements dump. print_record opens the archive and checks the id. It then settles the record's
 * kind from --type or from the archive, decodes the file and writes its JSON. A note about unread
 * bytes goes to a separate stream. run_dump_command parses the id and kind first, then maps
 * print_record's failures to exit statuses, treating those marked usage as usage errors.
 */
#include "dump_command.hpp"

#include "archive_commands.hpp"
#include "id_selection.hpp"
#include "json_text.hpp"
#include "record_json.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/any_record.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <string>
#include <variant>

namespace quillmere_dat_tool {

using quillmere_system::utf8_text;

using quillmere_dat::file_ids::file_id_text;
using quillmere_tool_support::ToolFailure;

namespace {

using quillmere_dat::DatDatabase;
namespace file_ids = quillmere_dat::file_ids;

std::expected<RecordKind, ToolFailure> derived_kind(const DatDatabase& archive, const std::filesystem::path& path,
                                                    std::uint32_t id) {
    // Whether the archive holds the region file changes what kind_from_id gives for an id, so it
    // is passed along.
    const bool portal = archive.find_entry(file_ids::region) != nullptr;
    if (const auto kind = quillmere_dat::kind_from_id(id, portal)) return *kind;

    // Built here so that both failures below share one message.
    const ContextError no_kind("no kind of record follows from " + file_id_text(id) + " in " + utf8_text(path) +
                               ": name one with --type (" + std::string(record_kind_names()) + ")");
    auto kinds = quillmere_dat::RecordKinds::of_archive(
        archive, "decode Region " + file_id_text(file_ids::region) + " in " + utf8_text(path));
    // When the region cannot be decoded, the kind still cannot be told. The no-kind message
    // therefore wraps the decoding error and is marked as a usage failure.
    if (!kinds) return std::unexpected(ToolFailure{ContextError::wrap(no_kind.message(), kinds.error()), true});
    if (const auto kind = kinds->kind_of(id)) return *kind;
    return std::unexpected(ToolFailure{no_kind, true});
}

}  // namespace

std::expected<RecordKind, ContextError> parse_record_kind(std::string_view text) {
    const auto kind = quillmere_dat::parse_record_kind(text);
    if (!kind) {
        return std::unexpected(ContextError("unknown kind '" + std::string(text) + "': expected one of " +
                                            std::string(record_kind_names())));
    }
    return *kind;
}

std::expected<void, ToolFailure> print_record(const std::filesystem::path& path, std::uint32_t id,
                                              std::optional<RecordKind> kind, std::FILE* out, std::FILE* notes) {
    auto archive = QM_TRY(open_archive(path));
    // The id is checked before any kind is derived, so a missing file is reported as missing
    // rather than as having no kind.
    if (archive.find_entry(id) == nullptr) {
        return std::unexpected(ContextError(file_id_text(id) + " is not in " + utf8_text(path)));
    }
    // A kind given by the caller is used as it is, without checking it against the id.
    if (!kind) kind = QM_TRY(derived_kind(archive, path, id));
    const auto bytes = QM_TRY_CONTEXT(archive.get_sound_file(id), "read " + file_id_text(id) + " in " + utf8_text(path));
    const auto context = [&] {
        return "decode " + std::string(quillmere_dat::record_type_name(*kind)) + " " + file_id_text(id) + " in " +
               utf8_text(path);
    };
    const auto decoded = QM_TRY_CONTEXT(quillmere_dat::decode_record(*kind, bytes), context());
    // The decoded record is a variant; each alternative is turned into JSON by its own record_json
    // overload.
    const std::string json = std::visit([](const auto& record) { return record_json(record); }, decoded.record);
    QM_TRY_VOID(quillmere_tool_support::write_standard_output(json, out));
    // The record is what the format reads, as export and verify --decode
    // take it; bytes it leaves unread (mostly a record read as the wrong
    // kind) are said beside it.
    if (auto unread = quillmere_dat::unread_bytes(decoded, bytes.size())) {
        std::fprintf(notes, "quillmere-dat dump: %s %s: %s\n", std::string(quillmere_dat::record_type_name(*kind)).c_str(),
                     file_id_text(id).c_str(), unread->c_str());
    }
    return {};
}

int run_dump_command(const quillmere_tool_support::CommandLine& app, const DumpCommand& dump) {
    using quillmere_tool_support::usage_error;
    // The id is parsed before the kind, so an invalid id is reported even when the kind is invalid
    // too.
    const auto id = parse_file_id(dump.id);
    if (!id) return usage_error(app, ContextError::wrap("invalid id", id.error()));
    std::optional<RecordKind> kind;
    // An empty kind string means --type was not given, which leaves print_record to derive the
    // kind.
    if (!dump.kind.empty()) {
        auto parsed = parse_record_kind(dump.kind);
        if (!parsed) return usage_error(app, parsed.error());
        kind = *parsed;
    }
    // JSON goes to standard output and notes about unread bytes go to standard error.
    auto printed = print_record(dump.archive, *id, kind, stdout, stderr);
    if (printed) return 0;
    // Failures marked usage are shown as usage errors; every other one is printed and gives
    // exit_failure.
    if (printed.error().usage) return usage_error(app, printed.error().error);
    quillmere_tool_support::print_error(printed.error().error);
    return quillmere_tool_support::exit_failure;
}

}  // namespace quillmere_dat_tool
