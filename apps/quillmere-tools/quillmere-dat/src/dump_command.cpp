#include "dump_command.hpp"

#include "archive_commands.hpp"
#include "id_selection.hpp"
#include "json_text.hpp"
#include "record_json.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace quillmere_dat_tool {

using quillmere_system::utf8_text;

using quillmere_dat::file_ids::file_id_text;
using quillmere_tool_support::ToolFailure;

namespace {

using quillmere_dat::DatDatabase;
namespace file_ids = quillmere_dat::file_ids;

namespace archive_diff = quillmere_archive_diff;

constexpr std::array<RecordKind, 6> kinds = {RecordKind::region, RecordKind::terrain, RecordKind::objects,
                                             RecordKind::gfxobj, RecordKind::setup,   RecordKind::scene};

// Decodes `bytes` as `kind` and gives its JSON, or the decoder's error.
std::expected<std::string, quillmere_dat::error::ReadError> decode(RecordKind kind,
                                                                   const std::vector<std::uint8_t>& bytes) {
    auto record = archive_diff::decode_record(kind, bytes);
    if (!record) return std::unexpected(std::move(record).error());
    return json_text(record_value(*record));
}

// Why the region of `archive`, which holds one, cannot be read or decoded.
ContextError region_failure(const DatDatabase& archive, const std::filesystem::path& path) {
    const std::string context = "decode Region " + file_id_text(file_ids::region) + " in " + utf8_text(path);
    auto bytes = archive.get_file(file_ids::region);
    if (!bytes) return ContextError::wrap(context, bytes.error());
    quillmere_dat::utils::ByteReader reader(*bytes);
    auto region = quillmere_dat::file_type::region::Region::unpack(reader);
    return region ? ContextError(context) : ContextError::wrap(context, region.error());
}

std::expected<RecordKind, ToolFailure> derived_kind(const DatDatabase& archive, const std::filesystem::path& path,
                                                    std::uint32_t id) {
    const auto rule = archive_diff::KindRule::of(archive);
    if (const auto kind = rule.kind_of(id)) return *kind;
    const ContextError no_kind("no kind of record follows from " + file_id_text(id) + " in " + utf8_text(path) +
                               ": name one with --type (" + std::string(record_kind_names()) + ")");
    if (rule.region_undecodable()) {
        return std::unexpected(ToolFailure{ContextError::wrap(no_kind.message(), region_failure(archive, path)), true});
    }
    return std::unexpected(ToolFailure{no_kind, true});
}

}  // namespace

std::string_view record_kind_names() { return "region, terrain, objects, gfxobj, setup, scene"; }

std::expected<RecordKind, ContextError> parse_record_kind(std::string_view text) {
    const auto* found = std::ranges::find(kinds, text, archive_diff::kind_name);
    if (found == kinds.end()) {
        return std::unexpected(ContextError("unknown kind '" + std::string(text) + "': expected one of " +
                                            std::string(record_kind_names())));
    }
    return *found;
}

std::expected<void, ToolFailure> print_record(const std::filesystem::path& path, std::uint32_t id,
                                              std::optional<RecordKind> kind, std::FILE* out) {
    auto archive = QM_TRY(open_archive(path));
    if (archive.find_entry(id) == nullptr) {
        return std::unexpected(ContextError(file_id_text(id) + " is not in " + utf8_text(path)));
    }
    if (!kind) kind = QM_TRY(derived_kind(archive, path, id));
    const auto bytes = QM_TRY_CONTEXT(archive.get_file(id), "read " + file_id_text(id) + " in " + utf8_text(path));
    const auto json =
        QM_TRY_CONTEXT(decode(*kind, bytes), "decode " + std::string(archive_diff::record_type_name(*kind)) + " " +
                                                 file_id_text(id) + " in " + utf8_text(path));
    QM_TRY_VOID(quillmere_tool_support::write_standard_output(json, out));
    return {};
}

void add_dump_command(CLI::App& app, DumpCommand& dump) {
    dump.command = app.add_subcommand("dump", "A record decoded and printed as JSON: every field, floats to the bit");
    quillmere_tool_support::add_path_option(*dump.command, "ARCHIVE", dump.archive, "The archive")->required();
    dump.command->add_option("ID", dump.id, "The record's id, 8 hexadecimal digits")->required();
    dump.command
        ->add_option(
            "--type", dump.kind,
            "The kind of record: region, terrain (a landblock's FFFF), objects (its FFFE), gfxobj, setup or scene; "
            "without it, the kind the id gives: the region's id, a landblock's two records, 01... graphics objects, "
            "02... setups, and the scenes the region lists")
        ->type_name("KIND");
}

int run_dump_command(const CLI::App& app, const DumpCommand& dump) {
    using quillmere_tool_support::usage_error;
    const auto id = parse_file_id(dump.id);
    if (!id) return usage_error(app, ContextError::wrap("invalid id", id.error()));
    std::optional<RecordKind> kind;
    if (!dump.kind.empty()) {
        auto parsed = parse_record_kind(dump.kind);
        if (!parsed) return usage_error(app, parsed.error());
        kind = *parsed;
    }
    auto printed = print_record(dump.archive, *id, kind, stdout);
    if (printed) return 0;
    if (printed.error().usage) return usage_error(app, printed.error().error);
    quillmere_tool_support::print_report(printed.error().error.report());
    return quillmere_tool_support::exit_failure;
}

}  // namespace quillmere_dat_tool
