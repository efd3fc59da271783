// quillmere-dat: looks inside an archive from the command line.

#include "archive_commands.hpp"
#include "diff_command.hpp"
#include "dump_command.hpp"
#include "export_command.hpp"
#include "extract_command.hpp"
#include "refs_command.hpp"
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
#include <string_view>
#include <vector>

namespace {

using namespace quillmere_dat_tool;
using quillmere_dat::file_ids::file_id_text;

// Files a command could not read (or decode), on standard error: how many of
// how many, the first few with their reasons.
void report_unread(std::string_view command, const std::vector<UnreadFile>& unread, std::size_t selected,
                   std::string_view what) {
    // At most five failures are named; the rest become one "... and N more" line.
    constexpr std::size_t listed = 5;
    // The caller passes selected as written plus failed, so the first line reads e.g. "2 of 500
    // records could not be decoded and were not written".
    std::string text = "quillmere-dat " + std::string(command) + ": " + std::to_string(unread.size()) + " of " +
                       std::to_string(selected) + " " + std::string(what) + ":\n";
    for (std::size_t i = 0; i < unread.size() && i < listed; ++i) {
        text += "  " + file_id_text(unread[i].id) + ": " + unread[i].reason + "\n";
    }
    if (unread.size() > listed) text += "  ... and " + std::to_string(unread.size() - listed) + " more\n";
    std::fputs(text.c_str(), stderr);
}

// Adds the dump subcommand to `app`, parsing into `dump`.
void add_dump_command(quillmere_tool_support::CommandLine& app, DumpCommand& dump) {
    // The subcommand's pointer is kept in dump so that main can ask dump.command->chosen() and
    // hand the parsed DumpCommand to run_dump_command.
    dump.command = &app.subcommand("dump", "A record decoded and printed as JSON: every field, floats to the bit");
    dump.command->path("ARCHIVE", dump.archive, "The archive").required();
    dump.command->option("ID", dump.id, "The record's id, 8 hexadecimal digits").required();
    dump.command
        ->option(
            "--type", dump.kind,
            "The kind of record: region, terrain (a landblock's FFFF), objects (its FFFE), gfxobj, setup or scene; "
            "without it, the kind the id gives: the region's id, a landblock's two records, 01... graphics objects, "
            "02... setups, and the scenes the region lists")
        .value_name("KIND");
}

// The progress bar's stream: standard error when it is a terminal.
std::FILE* progress_stream() { return quillmere_system::is_terminal(stderr) ? stderr : nullptr; }

}  // namespace

int main(int argc, char** argv) {
    using namespace quillmere_tool_support;
    CommandLine app{"Looks inside a portal or cell archive: its header and directory, its entries, and any file's bytes.",
                 "quillmere-dat"};
    app.footer("Exit status: 0 when the subcommand did what it was asked; 1 when a file, record or archive is missing or damaged, when refs found nothing and when diff found differences; 2 for arguments that cannot be used, and when diff could not compare.");
    app.require_subcommand();

    // One path serves every subcommand's ARCHIVE argument and diff's OLD; only the chosen
    // subcommand fills it.
    std::filesystem::path archive;
    auto& info = app.subcommand("info",
                                    "The header's fields, the entries and bytes, and the directory's shape; for a "
                                    "damaged archive what can be read and what is wrong (exit 1)");
    info.path("ARCHIVE", archive, "The archive").required();

    // ids is shared the same way by the --ids options of ls, extract, export and diff, and is
    // parsed once after the command line is read.
    std::string ids;
    ListOptions list;
    auto& ls = app.subcommand("ls", "One line per entry in id order: id, size, compressed or stored");
    ls.path("ARCHIVE", archive, "The archive").required();
    ls.option("--ids", ids,
                   "Only these: ids (0x01000001), ranges (01000000-01FFFFFF), landblocks (A9B4: its two records) "
                   "and rectangles of landblocks (A3AE-AFBA), separated by commas");
    ls.flag("--long", list.long_form, "Every field of the directory entry");
    ls.flag("--json", list.json, "JSON Lines");

    // id_text and raw belong to cat; the final else branch parses id_text.
    std::string id_text;
    bool raw = false;
    auto& cat = app.subcommand("cat", "A file's bytes on standard output, decompressed");
    cat.path("ARCHIVE", archive, "The archive").required();
    cat.option("ID", id_text, "The file's id, 8 hexadecimal digits").required();
    cat.flag("--raw", raw, "The bytes as stored, not decompressed");

    std::filesystem::path directory;
    // raw and replace are bound here directly, while ids is filled from the parsed selection in
    // the extract branch.
    ExtractOptions extraction;
    auto& extract = app.subcommand("extract", "Every selected file as DIR/0x{id}.bin, each written whole");
    extract.path("ARCHIVE", archive, "The archive").required();
    extract.path("DIR", directory, "The folder to write to: made when missing, else it must be empty")
        .required();
    extract.option("--ids", ids, "Only these; the forms ls takes");
    extract.flag("--raw", extraction.raw, "The bytes as stored, not decompressed");
    extract.flag("--replace", extraction.replace,
                      "DIR may hold files: the files an earlier extraction left there are removed first");

    auto& verify = app.subcommand(
        "verify", "Reads every file and decompresses every compressed one; exit 0 when sound, 1 when damaged");
    verify.path("ARCHIVE", archive, "The archive").required();
    // Passed to verify_archive as its second argument.
    bool decode = false;
    verify.flag("--decode", decode,
                     "Also decode every record whose kind follows from its id (the region, landblock records, "
                     "01... graphics objects, 02... setups) or from the region's scene lists, and name each "
                     "that does not decode");

    DumpCommand dump;
    add_dump_command(app, dump);

    std::filesystem::path export_out;
    std::string export_kind;
    // Bound by both export and refs; only the chosen subcommand sets it.
    bool accept_damaged = false;
    auto& export_command = app.subcommand(
        "export",
        "Every record that decodes as JSON Lines, one {\"id\", \"kind\", \"record\"} a line, the record as "
        "dump prints it; exit 1 when a record cannot be decoded, unless --accept-damaged");
    export_command.path("ARCHIVE", archive, "The archive").required();
    export_command.path("OUT", export_out, "The file to write, whole, or - for standard output")
        .required();
    export_command.option("--ids", ids, "Only these; the forms ls takes");
    export_command
        .option("--kind", export_kind, "Only records of this kind: region, terrain, objects, gfxobj, setup or scene")
        .value_name("KIND");
    export_command.flag("--accept-damaged", accept_damaged,
                             "Exit 0 although some records could not be decoded (they are still listed)");

    std::vector<std::string> refs_arguments;
    bool refs_from = false;
    auto& refs = app.subcommand(
        "refs",
        "Every record that names ID, with the path inside it: the region's scene lists, scenes' models, "
        "setups' parts, landblocks' placed objects and buildings; exit 1 when none was found, or when a record "
        "could not be searched, unless --accept-damaged");
    // The id is the last of these values and every earlier value is an archive, as the refs branch
    // below takes them apart.
    refs.option("ARCHIVE... ID", refs_arguments,
                     "The archives to search (the portal and the cell archive, "
                     "or either), then the record's id")
        .required()
        .values(2, -1);
    refs.flag("--from", refs_from, "The other way: every record ID names");
    refs.flag("--accept-damaged", accept_damaged, "Exit 0 although some records could not be searched");

    std::filesystem::path new_archive;
    DiffOptions diffing;
    auto& diff = app.subcommand(
        "diff",
        "What changed between two versions of an archive: files added, removed and changed, the changed "
        "records' fields, and a summary by kind; exit 0 when they hold the same files, 1 when they differ, 2 when "
        "they could not be compared");
    diff.path("OLD", archive, "The old version").required();
    diff.path("NEW", new_archive, "The new version").required();
    diff.option("--ids", ids, "Only these; the forms ls takes");
    diff.flag("--json", diffing.json, "JSON Lines");

    // When parse_command_line gives a status, the run ends with it before any subcommand runs.
    if (const auto status = parse_command_line(app, argc, argv)) return *status;
    // dump takes no --ids, so it runs before the selection is parsed.
    if (dump.command->chosen()) return run_dump_command(app, dump);

    IdSelection selection;
    // Without --ids, or with an empty value, the default IdSelection selects every id.
    if (!ids.empty()) {
        auto parsed = IdSelection::parse(ids);
        // A bad --ids is reported as unusable arguments before any archive is opened.
        if (!parsed) return usage_error(app, parsed.error());
        selection = std::move(*parsed);
    }

    std::expected<void, ContextError> result;
    bool damaged = false;
    if (export_command.chosen()) {
        // The selection is moved in here; every path through this branch returns, so the
        // moved-from selection is never read.
        ExportOptions exporting{std::move(selection), std::nullopt};
        if (!export_kind.empty()) {
            // An unknown kind is also refused as unusable arguments before the archive is opened.
            auto kind = parse_record_kind(export_kind);
            if (!kind) return usage_error(app, kind.error());
            exporting.kind = *kind;
        }
        auto totals = export_records(archive, export_out, exporting);
        if (!totals) {
            print_error(totals.error());
            // An archive that cannot be opened, or an output that cannot be written, ends with
            // exit_failure.
            return exit_failure;
        }
        // Files of no known kind are only mentioned and never change the exit status.
        if (totals->of_no_kind != 0) {
            std::fprintf(stderr, "quillmere-dat export: %zu files of no known kind were not written\n",
                         totals->of_no_kind);
        }
        if (!totals->damaged.empty()) {
            // Written plus damaged is the number selected, e.g. 498 written and 2 damaged reads "2
            // of 500".
            report_unread("export", totals->damaged, totals->records + totals->damaged.size(),
                          "records could not be decoded and were not written");
        }
        // Damaged records make the exit 1 unless --accept-damaged, though the lines already
        // written stay in the output either way.
        return totals->damaged.empty() || accept_damaged ? 0 : exit_failure;
    }
    if (refs.chosen()) {
        RefsOptions searching;
        // parse_file_id takes only 8 hex digits, so a landblock such as A9B4 is refused here as
        // the id.
        const auto id = parse_file_id(refs_arguments.back());
        if (!id) return usage_error(app, ContextError::wrap("invalid id", id.error()));
        // With the id removed, every remaining value is an archive path, converted from its UTF-8
        // text.
        refs_arguments.pop_back();
        for (const auto& argument : refs_arguments) searching.archives.push_back(quillmere_system::utf8_path(argument));
        searching.id = *id;
        searching.from = refs_from;
        auto totals = print_references(searching, stdout);
        if (!totals) {
            print_error(totals.error());
            return exit_failure;
        }
        if (!totals->damaged.empty()) {
            report_unread("refs", totals->damaged, totals->searched + totals->damaged.size(),
                          "records could not be searched");
        }
        // Checked after the damaged report, so both messages can appear; finding nothing exits 1
        // even with --accept-damaged.
        if (totals->references == 0) {
            // Like a search that finds nothing: said, and exit 1.
            std::fprintf(stderr, "quillmere-dat refs: %s\n",
                         nothing_found_text(searching, totals->searched).c_str());
            return exit_failure;
        }
        return totals->damaged.empty() || accept_damaged ? 0 : exit_failure;
    }
    if (diff.chosen()) {
        diffing.ids = std::move(selection);
        auto totals = diff_archives(archive, new_archive, diffing, stdout);
        if (!totals) {
            // 1 says that the archives differ, and only that: a comparison
            // that could not be made is 2, as unusable arguments are.
            print_error(totals.error());
            return exit_usage;
        }
        // Any difference found exits 1, kept apart from the 2 above for a comparison that could
        // not be made.
        return totals->same ? 0 : exit_failure;
    }
    if (info.chosen()) {
        // An error means the archive could not be reported on at all; a false value means a
        // damaged archive was described, which exits 1 without print_error.
        auto sound = print_info(archive, stdout);
        if (sound) {
            damaged = !*sound;
        } else {
            result = std::unexpected(std::move(sound).error());
        }
    } else if (ls.chosen()) {
        list.ids = std::move(selection);
        result = print_listing(archive, list, stdout);
    } else if (extract.chosen()) {
        extraction.ids = std::move(selection);
        // Progress goes to standard error only when that is a terminal, so a redirected run gets
        // no bar.
        auto totals = extract_files(archive, directory, extraction, progress_stream());
        if (totals) {
            if (!totals->unread.empty()) {
                // Files written plus files unread is the number selected, used as the report's
                // "of" count.
                report_unread("extract", totals->unread, totals->files + totals->unread.size(),
                              "files could not be read and were not written");
            }
            // Unread files make the exit 1, since extract has no --accept-damaged, while the
            // summary line below is still written.
            damaged = !totals->unread.empty();
            result = write_standard_output(std::to_string(totals->files) + " files (" +
                                           std::to_string(totals->bytes) + " bytes) written to " +
                                           quillmere_system::utf8_text(directory) + "\n");
        } else {
            result = std::unexpected(std::move(totals).error());
        }
    } else if (verify.chosen()) {
        auto totals = verify_archive(archive, decode, stdout, progress_stream());
        if (totals) {
            // Damage that verify finds exits 1 without print_error; a verify that could not run at
            // all goes through result.
            damaged = !totals->sound();
        } else {
            result = std::unexpected(std::move(totals).error());
        }
    } else {
        // Every other subcommand was handled above, so this branch is cat, and its ID must be 8
        // hex digits.
        const auto id = parse_file_id(id_text);
        if (!id) return usage_error(app, ContextError::wrap("invalid id", id.error()));
        result = print_file(archive, *id, raw, stdout);
    }
    // Errors from info, ls, extract, verify and cat all end here.
    if (!result) {
        print_error(result.error());
        return exit_failure;
    }
    // Reached only without an error; damage noted by info, extract or verify turns it into exit 1.
    return damaged ? exit_failure : 0;
}
