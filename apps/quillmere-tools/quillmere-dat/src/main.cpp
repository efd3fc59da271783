// quillmere-dat: looks inside an archive from the command line.

#include "archive_commands.hpp"
#include "dump_command.hpp"
#include "extract_command.hpp"
#include "id_selection.hpp"
#include "verify_command.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/console.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace quillmere_dat_tool;
using quillmere_dat::file_ids::file_id_text;

// Files extract could not read, on standard error: how many, the first
// few with their reasons.
void report_unread(const ExtractTotals& totals) {
    constexpr std::size_t listed = 5;
    const std::size_t selected = totals.files + totals.unread.size();
    std::string text = "quillmere-dat extract: " + std::to_string(totals.unread.size()) + " of " +
                       std::to_string(selected) + " files could not be read and were not written:\n";
    for (std::size_t i = 0; i < totals.unread.size() && i < listed; ++i) {
        text += "  " + file_id_text(totals.unread[i].id) + ": " + totals.unread[i].reason + "\n";
    }
    if (totals.unread.size() > listed) text += "  ... and " + std::to_string(totals.unread.size() - listed) + " more\n";
    std::fputs(text.c_str(), stderr);
}

// The progress bar's stream: standard error when it is a terminal.
std::FILE* progress_stream() { return quillmere_system::is_terminal(stderr) ? stderr : nullptr; }

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmere_tool_support;
    CLI::App app{"Looks inside a portal or cell archive: its header and directory, its entries, and any file's bytes.",
                 "quillmere-dat"};
    app.require_subcommand(1);

    std::filesystem::path archive;
    auto* info = app.add_subcommand("info",
                                    "The header's fields, the entries and bytes, and the directory's shape; for a "
                                    "damaged archive what can be read and what is wrong (exit 1)");
    add_path_option(*info, "ARCHIVE", archive, "The archive")->required();

    std::string ids;
    ListOptions list;
    auto* ls = app.add_subcommand("ls", "One line per entry in id order: id, size, compressed or stored");
    add_path_option(*ls, "ARCHIVE", archive, "The archive")->required();
    ls->add_option("--ids", ids,
                   "Only these: ids (0x01000001), ranges (01000000-01FFFFFF), landblocks (A9B4: its two records) "
                   "and rectangles of landblocks (A3AE-AFBA), separated by commas");
    ls->add_flag("--long", list.long_form, "Every field of the directory entry");
    ls->add_flag("--json", list.json, "JSON Lines");

    std::string id_text;
    bool raw = false;
    auto* cat = app.add_subcommand("cat", "A file's bytes on standard output, decompressed");
    add_path_option(*cat, "ARCHIVE", archive, "The archive")->required();
    cat->add_option("ID", id_text, "The file's id, 8 hexadecimal digits")->required();
    cat->add_flag("--raw", raw, "The bytes as stored, not decompressed");

    std::filesystem::path directory;
    ExtractOptions extraction;
    auto* extract = app.add_subcommand("extract", "Every selected file as DIR/0x{id}.bin, each written whole");
    add_path_option(*extract, "ARCHIVE", archive, "The archive")->required();
    add_path_option(*extract, "DIR", directory, "The folder to write to: made when missing, else it must be empty")
        ->required();
    extract->add_option("--ids", ids, "Only these; the forms ls takes");
    extract->add_flag("--raw", extraction.raw, "The bytes as stored, not decompressed");
    extract->add_flag("--replace", extraction.replace,
                      "DIR may hold files: the files an earlier extraction left there are removed first");

    auto* verify = app.add_subcommand(
        "verify", "Reads every file and decompresses every compressed one; exit 0 when sound, 1 when damaged");
    add_path_option(*verify, "ARCHIVE", archive, "The archive")->required();
    bool decode = false;
    verify->add_flag("--decode", decode,
                     "Also decode every record whose kind follows from its id (the region, landblock records, "
                     "01... graphics objects, 02... setups) or from the region's scene lists, and name each "
                     "that does not decode");

    DumpCommand dump;
    add_dump_command(app, dump);

    if (const auto status = parse_command_line(app, argc, argv)) return *status;
    if (dump.command->parsed()) return run_dump_command(app, dump);

    IdSelection selection;
    if (!ids.empty()) {
        auto parsed = IdSelection::parse(ids);
        if (!parsed) return usage_error(app, parsed.error());
        selection = std::move(*parsed);
    }

    std::expected<void, ContextError> result;
    bool damaged = false;
    if (info->parsed()) {
        auto sound = print_info(archive, stdout);
        if (sound) {
            damaged = !*sound;
        } else {
            result = std::unexpected(std::move(sound).error());
        }
    } else if (ls->parsed()) {
        list.ids = std::move(selection);
        result = print_listing(archive, list, stdout);
    } else if (extract->parsed()) {
        extraction.ids = std::move(selection);
        auto totals = extract_files(archive, directory, extraction, progress_stream());
        if (totals) {
            if (!totals->unread.empty()) report_unread(*totals);
            damaged = !totals->unread.empty();
            result = write_standard_output(std::to_string(totals->files) + " files (" +
                                           std::to_string(totals->bytes) + " bytes) written to " +
                                           quillmere_system::utf8_text(directory) + "\n");
        } else {
            result = std::unexpected(std::move(totals).error());
        }
    } else if (verify->parsed()) {
        auto totals = verify_archive(archive, decode, stdout, progress_stream());
        if (totals) {
            damaged = !totals->sound();
        } else {
            result = std::unexpected(std::move(totals).error());
        }
    } else {
        const auto id = parse_file_id(id_text);
        if (!id) return usage_error(app, ContextError::wrap("invalid id", id.error()));
        result = print_file(archive, *id, raw, stdout);
    }
    if (!result) {
        print_report(result.error().report());
        return exit_failure;
    }
    return damaged ? exit_failure : 0;
}
