#include "dump_command.hpp"

#include "archive_commands.hpp"
#include "id_selection.hpp"
#include "record_json.hpp"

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

struct KindName {
    RecordKind kind;
    std::string_view name;
    std::string_view record;  // the decoded type, as error reports name it
};

constexpr std::array<KindName, 6> kinds = {{
    {RecordKind::region, "region", "Region"},
    {RecordKind::terrain, "terrain", "CellLandblock"},
    {RecordKind::objects, "objects", "LandblockInfo"},
    {RecordKind::gfxobj, "gfxobj", "GfxObj"},
    {RecordKind::setup, "setup", "SetupModel"},
    {RecordKind::scene, "scene", "Scene"},
}};

std::string_view record_name(RecordKind kind) { return std::ranges::find(kinds, kind, &KindName::kind)->record; }


// Decodes `bytes` as `kind` and gives its JSON, or the decoder's error.
template <typename Record>
std::expected<std::string, quillmere_dat::error::ReadError> decode(const std::vector<std::uint8_t>& bytes) {
    quillmere_dat::utils::ByteReader reader(bytes);
    auto record = Record::unpack(reader);
    if (!record) return std::unexpected(std::move(record).error());
    return record_json(*record);
}

std::expected<std::string, quillmere_dat::error::ReadError> decode(RecordKind kind,
                                                                   const std::vector<std::uint8_t>& bytes) {
    namespace file_type = quillmere_dat::file_type;
    switch (kind) {
        case RecordKind::region: return decode<file_type::region::Region>(bytes);
        case RecordKind::terrain: return decode<quillmere_dat::landblock::CellLandblock>(bytes);
        case RecordKind::objects: return decode<quillmere_dat::landblock::LandblockInfo>(bytes);
        case RecordKind::gfxobj: return decode<file_type::gfx_obj::GfxObj>(bytes);
        case RecordKind::setup: return decode<file_type::setup_model::SetupModel>(bytes);
        case RecordKind::scene: return decode<file_type::scene::Scene>(bytes);
    }
    std::unreachable();
}

// Whether the region of `archive` lists `id` among its scene types' scenes:
// nothing when the archive holds no region, the failure when it holds one
// that cannot be read or decoded.
std::expected<bool, ContextError> region_lists_scene(const DatDatabase& archive, const std::filesystem::path& path,
                                                     std::uint32_t id) {
    if (archive.find_entry(file_ids::region) == nullptr) return false;
    const std::string context = "decode Region " + file_id_text(file_ids::region) + " in " + utf8_text(path);
    auto bytes = archive.get_file(file_ids::region);
    if (!bytes) return std::unexpected(ContextError::wrap(context, bytes.error()));
    quillmere_dat::utils::ByteReader reader(*bytes);
    auto region = quillmere_dat::file_type::region::Region::unpack(reader);
    if (!region) return std::unexpected(ContextError::wrap(context, region.error()));
    if (!region->scene_desc) return false;
    return std::ranges::any_of(region->scene_desc->scene_types, [id](const auto& type) {
        return std::ranges::find(type.scenes, id) != type.scenes.end();
    });
}

std::expected<RecordKind, ToolFailure> derived_kind(const DatDatabase& archive, const std::filesystem::path& path,
                                                    std::uint32_t id) {
    const bool model = file_ids::model_kind(id) == file_ids::graphics_object_kind ||
                       file_ids::model_kind(id) == file_ids::setup_model_kind;
    // Landblock records live in the cell archive and models in the portal
    // archive, whose ids can coincide; only the portal archive holds the region.
    const bool portal = archive.find_entry(file_ids::region) != nullptr;
    if (id == file_ids::region) return RecordKind::region;
    if (!(model && portal)) {
        if ((id & 0xFFFFU) == 0xFFFFU) return RecordKind::terrain;
        if ((id & 0xFFFFU) == 0xFFFEU) return RecordKind::objects;
    }
    if (file_ids::model_kind(id) == file_ids::graphics_object_kind) return RecordKind::gfxobj;
    if (file_ids::model_kind(id) == file_ids::setup_model_kind) return RecordKind::setup;

    const ContextError no_kind("no kind of record follows from " + file_id_text(id) + " in " + utf8_text(path) +
                               ": name one with --type (" + std::string(record_kind_names()) + ")");
    auto scene = region_lists_scene(archive, path, id);
    if (!scene) return std::unexpected(ToolFailure{ContextError::wrap(no_kind.message(), scene.error()), true});
    if (*scene) return RecordKind::scene;
    return std::unexpected(ToolFailure{no_kind, true});
}

}  // namespace

std::string_view record_kind_names() { return "region, terrain, objects, gfxobj, setup, scene"; }

std::expected<RecordKind, ContextError> parse_record_kind(std::string_view text) {
    const auto* found = std::ranges::find(kinds, text, &KindName::name);
    if (found == kinds.end()) {
        return std::unexpected(ContextError("unknown kind '" + std::string(text) + "': expected one of " +
                                            std::string(record_kind_names())));
    }
    return found->kind;
}

std::expected<void, ToolFailure> print_record(const std::filesystem::path& path, std::uint32_t id,
                                              std::optional<RecordKind> kind, std::FILE* out) {
    auto archive = QM_TRY(open_archive(path));
    if (archive.find_entry(id) == nullptr) {
        return std::unexpected(ContextError(file_id_text(id) + " is not in " + utf8_text(path)));
    }
    if (!kind) kind = QM_TRY(derived_kind(archive, path, id));
    const auto bytes = QM_TRY_CONTEXT(archive.get_file(id), "read " + file_id_text(id) + " in " + utf8_text(path));
    const auto json = QM_TRY_CONTEXT(decode(*kind, bytes), "decode " + std::string(record_name(*kind)) + " " +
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
