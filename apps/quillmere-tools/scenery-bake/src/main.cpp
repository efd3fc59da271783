// scenery-bake: bakes the scenery of any set of landblocks on every core.

#include "bake_command.hpp"
#include "trace_command.hpp"

#include <quillmere/system/console.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/tool_support/damage_report.hpp>
#include <quillmere/tool_support/math_selection.hpp>

#include <cstdio>

namespace {

// --trace LB with --out FILE or -: one landblock, not a selection.
std::expected<scenery_bake_tool::TraceRequest, quillmere_common::ContextError> trace_request(
    const quillmere_tool_support::CommandLine& app, const quillmere_tool_support::ArchivePaths& archives, const std::string& landblock,
    const std::string& out, quillmere_scenery_bake::math::MathMode math_mode) {
    using quillmere_common::ContextError;
    // The options that only a bake uses are refused rather than ignored. --out and
    // --accept-damaged are allowed, since a trace uses both.
    for (const char* option : {"--landblocks", "--replace", "--threads", "--manifest"}) {
        if (app.count(option) > 0) return std::unexpected(ContextError(std::string("--trace takes no ") + option));
    }
    // The option's value stays empty when --out was not given.
    if (out.empty()) return std::unexpected(ContextError("--trace needs --out FILE or --out -"));
    // Any selection that is not a list, or a list with other than one entry (for example
    // "A9B4,A5B0" with two), is refused below with the value quoted.
    const auto selection = QM_TRY_CONTEXT(quillmere_tool_support::parse_landblocks(landblock), "invalid --trace");
    const auto* list = std::get_if<quillmere_tool_support::LandblockList>(&selection);
    if (list == nullptr || list->landblocks.size() != 1) {
        return std::unexpected(ContextError("--trace takes one landblock, e.g. A9B4, not '" + landblock + "'"));
    }
    scenery_bake_tool::TraceRequest request{archives, list->landblocks.front(), math_mode, std::nullopt};
    // With "-", out stays nullopt, which run_trace takes to mean standard output.
    if (out != "-") {
        request.out = quillmere_system::utf8_path(out);
        // A path that does not exist yet is accepted; only an existing folder is refused, since
        // the trace is a single file.
        if (std::filesystem::is_directory(*request.out)) {
            return std::unexpected(ContextError("--out " + out + " is a folder: --trace writes one file"));
        }
    }
    return request;
}

}  // namespace

// Declares every option, parses the command line, then picks the math mode before anything else,
// so a bad mode is a usage error even with --trace. From there it runs either the trace or the
// bake. Usage errors go through usage_error, which the tests show exits 2 with a hint. Failures to
// read or write exit with exit_failure, which is 1.
int main(int argc, char** argv) {
    using namespace scenery_bake_tool;
    using namespace quillmere_tool_support;
    CommandLine app{"Bakes the scenery of a world's landblocks into JSON Lines files, one line per placed object, "
                 "in the determinism check's format. The output is the same byte for byte whatever the "
                 "number of threads.",
                 "scenery-bake"};
    app.footer("Exit status: 0 when everything asked for was written; 1 when it could not be, or when damaged records were met and --accept-damaged was not given (the output is still whole); 2 for arguments that cannot be used.");
    ArchivePaths archives;
    std::string landblocks = "all";
    unsigned threads = default_threads();
    std::string out;
    bool digest = false;
    std::optional<std::string> math;
    add_world_options(app, archives, landblocks);
    add_math_option(app, math);
    // The check rejects anything outside 1..1024 as a usage error; the tests show "0" and "abc"
    // both get "is not a whole number from 1 to 1024".
    app.option("--threads", threads, "Worker threads, each with its own caches (default: every core)")
        .check([](std::string& text) { return whole_number_problem(text, 1, 1024); }, "1..1024")
        .show_default();
    auto out_option = app.option(
        "--out", out,
        "Where to write: a folder (one 0x{lb}.scenery.jsonl file per landblock; any name but those below), a file "
        "ending in .jsonl (every landblock in landblock order), or - for standard output; a name ending in "
        "another file's extension (.json, .txt, ...) is refused: end it with / for a folder so named");
    auto digest_option = app.flag(
        "--digest", digest,
        "Write nothing; print the SHA-256 of the whole output (the per-landblock files concatenated in "
        "landblock order)");
    // This makes "--digest --out x" a usage error ("--out excludes --digest") instead of letting
    // one output silently win.
    out_option.excludes(digest_option);
    bool replace = false;
    app.flag("--replace", replace,
                 "With --out FOLDER: remove the landblock files the folder already holds before baking (without "
                 "it, such a folder is refused)");
    std::string trace;
    auto trace_option = app.option(
        "--trace", trace,
        "Instead of the placements, write every decision the baker makes for this one landblock (each vertex's "
        "scene, each object's tests and values, floats with their exact bits) as JSON Lines to --out FILE or -");
    // A trace writes its own lines, so asking for a digest of it as well is refused at parse time.
    trace_option.excludes(digest_option);
    std::string manifest;
    app.option("--manifest", manifest,
                   "Also (or only) write the bake's manifest to this file (- for standard output): a line per "
                   "landblock with its number of lines and the SHA-256 of its file, then the digest");
    bool accept_damaged = false;
    app.flag("--accept-damaged", accept_damaged,
                 "Exit 0 even when some records (a landblock's own, or a scene or model it uses) could not be read or "
                 "decoded (they are still reported)");
    // A status comes back when the run must end here, as for --version or for unusable arguments;
    // otherwise parsing has filled the variables above.
    if (const auto status = parse_command_line(app, argc, argv)) return *status;

    // The --math option, when given, wins over the environment variable, so
    // QUILLMERE_MATH=portable with --math platform bakes in platform mode. An unknown value from
    // either source is refused, and the error names that source.
    const auto math_mode =
        quillmere_tool_support::choose_math_mode(math, quillmere_tool_support::environment_value(quillmere_tool_support::math_variable));
    if (!math_mode) return usage_error(app, math_mode.error());

    // With --trace given, the checks and outputs of a bake below never run; trace_request refuses
    // the bake-only options instead.
    if (trace_option.count() > 0) {
        auto request = trace_request(app, archives, trace, out, *math_mode);
        if (!request) return usage_error(app, request.error());
        // This is set here because trace_request builds the request from the selection and output
        // alone, leaving this flag at its default of false.
        request->accept_damaged = accept_damaged;
        if (const auto traced =
                run_trace(*request, quillmere_tool_support::ArchiveEnvironment::from_process(), stdout, stderr);
            !traced) {
            print_error(traced.error());
            return exit_failure;
        }
        return 0;
    }

    // A manifest alone is enough work: the bake then writes no lines, only the manifest.
    if (out.empty() && !digest && manifest.empty()) {
        return usage_error(app, ContextError("nothing to do: give --out, --digest or --manifest"));
    }
    // Both would write to standard output, mixing the manifest with the lines or the digest, so
    // this is refused before any baking.
    if (manifest == "-" && (out == "-" || digest)) {
        return usage_error(app, ContextError(std::string("--manifest - and ") + (digest ? "--digest" : "--out -") +
                                             " would both write to standard output: give the manifest a file name"));
    }
    // The default "all" is parsed here like any value given with --landblocks.
    auto selection = parse_landblocks(landblocks);
    if (!selection) return usage_error(app, selection.error());

    // The digest takes priority, and without --out the output kind is none, which leaves only a
    // manifest. Otherwise from_option sorts the value into a folder, a .jsonl file or "-". It
    // refuses other extensions, so "out.txt" is a usage error.
    auto output = digest       ? std::expected<Output, ContextError>(Output{Output::Kind::digest, {}})
                  : out.empty() ? std::expected<Output, ContextError>(Output{Output::Kind::none, {}})
                                : Output::from_option(out);
    if (!output) return usage_error(app, output.error());
    BakeRequest request{archives, *selection, threads, *math_mode, *output, replace, {}};
    if (!manifest.empty()) request.manifest = quillmere_system::utf8_path(manifest);
    // The bar goes to a terminal only, and not to the one the lines go to.
    const bool lines_on_terminal =
        (request.output.kind == Output::Kind::standard_output || manifest == "-") && quillmere_system::is_terminal(stdout);
    // With --out - on a terminal, lines_on_terminal is true, so no bar is drawn even when standard
    // error is a terminal too. Passing nullptr to run_bake is what turns the bar off.
    const bool show_progress = quillmere_system::is_terminal(stderr) && !lines_on_terminal;
    const auto result = run_bake(request, quillmere_tool_support::ArchiveEnvironment::from_process(), stdout,
                                 show_progress ? stderr : nullptr);
    // This is a failure of the bake itself, such as an archive or a write. It exits 1 without any
    // damage summary.
    if (!result) {
        print_error(result.error());
        return exit_failure;
    }
    // Damaged records do not fail run_bake: every landblock has already been written when the
    // summary is printed. Only the exit status depends on --accept-damaged.
    if (!result->damage.empty()) {
        const std::string summary = damage_summary(result->damage, "scenery-bake", result->landblocks, "--accept-damaged");
        std::fputs(summary.c_str(), stderr);
        if (!accept_damaged) return exit_failure;
    }
    return 0;
}
