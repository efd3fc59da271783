#pragma once

#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/record_kind.hpp>
#include <quillmere/tool_support/command_line.hpp>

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

// The kinds of record dump decodes, and the names --type gives them.
using quillmere_dat::RecordKind;
using quillmere_dat::record_kind_names;

// A --type value; fails with "unknown kind '{text}': expected one of {names}".
std::expected<RecordKind, ContextError> parse_record_kind(std::string_view text);

// Reads file `id` of the archive at `path`, decodes it as `kind` or else as
// the kind its id gives (quillmere_dat::RecordKinds), and writes the
// record's JSON (record_json.hpp) to `out`. A record that leaves bytes of
// the file unread is printed, and "quillmere-dat dump: {Record} {id}:
// decoded {n} of {size} bytes: ..." goes to `notes`.
//
// Fails with "{id} is not in {path}" for a missing file, "read {id} in
// {path}" over the archive's error, "decode {Record} {id} in {path}" over the
// decoder's error, and (usage) "no kind of record follows from {id} in
// {path}: name one with --type ({names})": the arguments are to blame when
// --type was not given.
std::expected<void, quillmere_tool_support::ToolFailure> print_record(const std::filesystem::path& path,
                                                                     std::uint32_t id,
                                                                     std::optional<RecordKind> kind, std::FILE* out,
                                                                     std::FILE* notes);

// The command line of dump: `dump ARCHIVE ID [--type KIND]`. Parsing fills
// the fields; `command` is the subcommand, to ask whether it was given.
struct DumpCommand {
    quillmere_tool_support::CommandLine* command = nullptr;
    std::filesystem::path archive;
    std::string id;
    std::string kind;
};

// Runs dump after parsing and gives the exit status: an invalid id or kind,
// or an id no kind follows from without --type, is a usage error; any other
// failure is reported (print_report) with exit_failure.
int run_dump_command(const quillmere_tool_support::CommandLine& app, const DumpCommand& dump);

}  // namespace quillmere_dat_tool
