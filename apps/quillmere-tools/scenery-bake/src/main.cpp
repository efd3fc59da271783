// scenery-bake: bakes the scenery of any set of landblocks on every core.

#include "bake_command.hpp"
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/world/math_selection.hpp>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    using namespace scenery_bake_tool;
    using namespace quillmere_tool_support;
    CLI::App app{"Bakes the scenery of a world's landblocks into JSON Lines files, one line per placed object, "
                 "in the determinism check's format. The output is the same byte for byte whatever the "
                 "number of threads.",
                 "scenery-bake"};
    ArchivePaths archives;
    std::string landblocks = "all";
    unsigned threads = default_threads();
    std::string out;
    bool digest = false;
    std::optional<std::string> math;
    add_world_options(app, archives, landblocks);
    add_math_option(app, math);
    app.add_option("--threads", threads, "Worker threads, each with its own caches (default: every core)")
        ->check(CLI::Range(1U, 1024U))
        ->capture_default_str();
    auto* out_option = app.add_option(
        "--out", out,
        "Where to write: a directory (one 0x{lb}.scenery.jsonl file per landblock), a file ending in .jsonl "
        "(every landblock in landblock order), or - for standard output");
    auto* digest_option = app.add_flag(
        "--digest", digest,
        "Write nothing; print the SHA-256 of the whole output (the per-landblock files concatenated in "
        "landblock order)");
    out_option->excludes(digest_option);
    bool replace = false;
    app.add_flag("--replace", replace,
                 "With --out FOLDER: remove the landblock files the folder already holds before baking (without "
                 "it, such a folder is refused)");
    std::string manifest;
    app.add_option("--manifest", manifest,
                   "Also (or only) write the bake's manifest to this file: a line per landblock with its number of "
                   "lines and the SHA-256 of its file, then the digest");
    bool accept_damaged = false;
    app.add_flag("--accept-damaged", accept_damaged,
                 "Exit 0 even when some landblock records could not be read or decoded (they are still reported)");
    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    if (out.empty() && !digest && manifest.empty()) {
        return usage_error(app, ContextError("nothing to do: give --out, --digest or --manifest"));
    }
    if (manifest == "-") return usage_error(app, ContextError("--manifest -: give a file name for the manifest"));
    auto selection = parse_landblocks(landblocks);
    if (!selection) return usage_error(app, selection.error());

    const auto math_mode =
        quillmere_world::choose_math_mode(math, quillmere_world::environment_value(quillmere_world::math_variable));
    if (!math_mode) return usage_error(app, math_mode.error());

    auto output = digest       ? std::expected<Output, ContextError>(Output{Output::Kind::digest, {}})
                  : out.empty() ? std::expected<Output, ContextError>(Output{Output::Kind::none, {}})
                                : Output::from_option(out);
    if (!output) return usage_error(app, output.error());
    BakeRequest request{archives, *selection, threads, *math_mode, *output, replace, {}};
    if (!manifest.empty()) request.manifest = manifest;
    // The bar goes to a terminal only, and not to the one the lines go to.
    const bool lines_on_terminal = request.output.kind == Output::Kind::standard_output && ::isatty(STDOUT_FILENO);
    const bool show_progress = ::isatty(STDERR_FILENO) && !lines_on_terminal;
    const auto result = run_bake(request, quillmere_world::ArchiveEnvironment::from_process(), stdout,
                                 show_progress ? stderr : nullptr);
    if (!result) {
        print_report(result.error().report());
        return exit_failure;
    }
    if (!result->damage.empty()) {
        std::fputs(result->damage.summary("scenery-bake", result->landblocks, "--accept-damaged").c_str(), stderr);
        if (!accept_damaged) return exit_failure;
    }
    return 0;
}
