// scenery-diff: where and how two bakes of the scenery differ.

#include "diff_command.hpp"

#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace quillmere_tool_support;
    CommandLine app{"Compares two bakes of the scenery, each a folder of landblock files (scenery-bake --out FOLDER), "
                 "one file of them all (--out FILE.jsonl) or a manifest (scenery-bake --manifest FILE): which "
                 "landblocks differ and, between two folders or two files, which placements and fields. Exit "
                 "status 0 when they are the same, 1 when they differ, 2 when they could not be compared.",
                 "scenery-diff"};
    app.footer("Exit status: 0 when the two bakes are the same; 1 when they differ; 2 when they could not be compared or the arguments cannot be used.");
    std::string a;
    std::string b;
    bool json = false;
    std::string map;
    // This stays 0 when --limit is absent. Since 0 is also a valid count, whether the option was
    // given is read from limit_option.count() below.
    std::size_t limit = 0;
    app.option("A", a,
               "The first bake: a folder of 0x{lb}.scenery.jsonl files, a file ending in .jsonl, or a manifest")
        .required();
    app.option("B", b, "The second bake, likewise").required();
    app.flag("--json", json, "Write the report as JSON Lines: an object per landblock, per placement and the summary");
    app.option("--map", map,
               "Also draw the differing landblocks as an SVG picture, A's and B's placements overlaid (two "
                   "folders only)");
    auto limit_option =
        app.option("--limit", limit, "Show at most N differing placements (the landblocks and the summary are all shown)")
            .check(
                [](const std::string& text) {
                    // Only a non-empty run of the digits 0 to 9 is accepted, so "-1" and "" are
                    // refused. An empty returned string means the text is accepted.
                    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos
                               ? std::string()
                               : "'" + text + "' is not a count: give a whole number, 0 or more";
                },
                "N");
    std::vector<std::string> archives;
    app.option("--archives", archives,
               "The folders of the two versions of the world the bakes were made from (each with "
                   "client_portal.dat and client_cell_1.dat): each differing landblock gets the changed records "
                   "that can explain it, its terrain or objects, the scenes its vertices chose and the models "
                   "those scenes place")
        .values(2)
        .value_name("OLD_DIR NEW_DIR");
    // A status from parsing, such as for help, version or unusable arguments, ends the program
    // with that status before anything is compared.
    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    if (!map.empty()) {
        // The name is checked here so that a wrong extension is a usage error before any bake is
        // read.
        if (auto named = scenery_diff_tool::check_map_name(map); !named) return usage_error(app, named.error());
    }
    scenery_diff_tool::DiffRequest request{quillmere_system::utf8_path(a), quillmere_system::utf8_path(b), json,
                                             std::nullopt, std::nullopt, std::nullopt};
    if (limit_option.count() > 0) request.limit = limit;
    if (!map.empty()) request.map = map;
    if (!archives.empty()) {
        // The option takes exactly two values, so a non-empty list holds both sides' folders.
        request.archives = {quillmere_system::utf8_path(archives[0]), quillmere_system::utf8_path(archives[1])};
    }
    // The report goes to standard output as the comparison proceeds, and a failed write comes back
    // here as an error.
    const auto result = scenery_diff_tool::run_diff(request, stdout);
    if (!result) {
        // Errors the arguments are to blame for, such as a map asked of a manifest, also get the
        // usage hint.
        if (result.error().usage) return usage_error(app, result.error().error);
        // 1 says that the bakes differ, and only that: a comparison that
        // could not be made is 2, as unusable arguments are.
        print_error(result.error().error);
        return exit_usage;
    }
    // True means the two bakes are the same, which is exit status 0.
    return *result ? 0 : 1;
}
