// quillmere-dat: looks inside an archive from the command line.

#include "archive_commands.hpp"
#include "id_selection.hpp"

#include <quillmere/tool_support/command_line.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    using namespace quillmere_tool_support;
    using namespace quillmere_dat_tool;
    CLI::App app{"Looks inside a portal or cell archive: its header and directory, its entries, and any file's bytes.",
                 "quillmere-dat"};
    app.require_subcommand(1);

    std::filesystem::path archive;
    auto* info = app.add_subcommand("info", "The header's fields, the entries and bytes, and the directory's shape");
    info->add_option("ARCHIVE", archive, "The archive")->required();

    std::string ids;
    ListOptions list;
    auto* ls = app.add_subcommand("ls", "One line per entry in id order: id, size, compressed or stored");
    ls->add_option("ARCHIVE", archive, "The archive")->required();
    ls->add_option("--ids", ids,
                   "Only these: ids (0x01000001), ranges (01000000-01FFFFFF), landblocks (A9B4: its two records) "
                   "and rectangles of landblocks (A3AE-AFBA), separated by commas");
    ls->add_flag("--long", list.long_form, "Every field of the directory entry");
    ls->add_flag("--json", list.json, "JSON Lines");

    std::string id_text;
    bool raw = false;
    auto* cat = app.add_subcommand("cat", "A file's bytes on standard output, decompressed");
    cat->add_option("ARCHIVE", archive, "The archive")->required();
    cat->add_option("ID", id_text, "The file's id, 8 hexadecimal digits")->required();
    cat->add_flag("--raw", raw, "The bytes as stored, not decompressed");

    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    std::expected<void, ContextError> result;
    if (info->parsed()) {
        result = print_info(archive, stdout);
    } else if (ls->parsed()) {
        if (!ids.empty()) {
            auto selection = IdSelection::parse(ids);
            if (!selection) return usage_error(app, selection.error());
            list.ids = std::move(*selection);
        }
        result = print_listing(archive, list, stdout);
    } else {
        const auto id = parse_file_id(id_text);
        if (!id) return usage_error(app, ContextError::wrap("invalid id", id.error()));
        result = print_file(archive, *id, raw, stdout);
    }
    if (!result) {
        print_report(result.error().report());
        return exit_failure;
    }
    return 0;
}
