#pragma once

#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/common/context_error.hpp>
#include <quillmere/tool_support/command_line.hpp>

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// dump: one record of an archive, decoded and printed as JSON.
namespace quillmere_dat_tool {

using quillmere_common::ContextError;

// The kinds of record dump decodes; --type names each by its kind_name.
using RecordKind = quillmere_archive_diff::RecordKind;

// "region, terrain, objects, gfxobj, setup, scene": --type's names, in order.
[[nodiscard]] std::string_view record_kind_names();

// A --type value; fails with "unknown kind '{text}': expected one of {names}".
std::expected<RecordKind, ContextError> parse_record_kind(std::string_view text);

// Reads file `id` of the archive at `path`, decodes it as `kind` or else as
// the kind its id gives, and writes the record's JSON (record_json.hpp).
//
// The kind the id gives:
// - 0x13000000: the region;
// - 0x....FFFF and 0x....FFFE: a landblock's terrain and objects;
// - top byte 0x01 and 0x02: a graphics object and a setup model (an id that
//   is also a landblock's, such as 0x0102FFFF, is taken as the model only in
//   an archive that holds the region, a portal archive);
// - an id that one of the region's scene types lists, when the archive holds
//   a region that decodes: a scene.
//
// Fails with "{id} is not in {path}" for a missing file, "read {id} in
// {path}" over the archive's error, "decode {Record} {id} in {path}" over the
// decoder's error, and (usage) "no kind of record follows from {id} in
// {path}: name one with --type ({names})": the arguments are to blame when
// --type was not given.
std::expected<void, quillmere_tool_support::ToolFailure> print_record(const std::filesystem::path& path,
                                                                     std::uint32_t id,
                                                                     std::optional<RecordKind> kind, std::FILE* out);

// The command line of dump: `dump ARCHIVE ID [--type KIND]`. Parsing fills
// the fields; `command` is the subcommand, to ask whether it was given.
struct DumpCommand {
    CLI::App* command = nullptr;
    std::filesystem::path archive;
    std::string id;
    std::string kind;
};

// Adds the dump subcommand to `app`, parsing into `dump`.
void add_dump_command(CLI::App& app, DumpCommand& dump);

// Runs dump after parsing and gives the exit status: an invalid id or kind,
// or an id no kind follows from without --type, is a usage error; any other
// failure is reported (print_report) with exit_failure.
int run_dump_command(const CLI::App& app, const DumpCommand& dump);

}  // namespace quillmere_dat_tool
