// quillmere-mkworld: writes a world's portal and cell archives.

#include <quillmere/system/console.hpp>
#include <quillmere/system/files.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/worldgen/crowded_world.hpp>
#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/world_patch.hpp>
#include <quillmere/dat/file_ids.hpp>


#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using quillmere_system::utf8_text;

// A seed is a whole number from 0 to 2^64 - 1, in decimal, nothing else.
std::optional<std::uint64_t> parse_seed(const std::string& text) {
    // from_chars takes no sign, prefix or fraction, so "-1" fails at once, "0x10" stops after the
    // 0 and "1.5" after the 1 (both leave end short of the text's end), and
    // "18446744073709551616", one past the largest value, reports result_out_of_range; empty text
    // is refused too.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives an empty string for text that parse_seed accepts, and otherwise the message, with the
// rejected text quoted, that the option check reports.
std::string check_seed(const std::string& text) {
    if (parse_seed(text)) return {};
    return "the seed must be a whole number from 0 to 18446744073709551615, not '" + text + "'";
}

// The carriage return puts each count over the previous one on the same terminal line, the last
// call (done equal to total) ends that line so later messages start fresh, and the flush shows
// each count as it is made.
void print_progress(std::size_t done, std::size_t total) {
    std::fprintf(stderr, "\rquillmere-mkworld: %zu / %zu files", done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// One line per change: "0x12000002 changed: a scene's object moved (objects[0].frame.origin.x)".
void print_patch(const std::vector<quillmere_worldgen::PatchChange>& changes) {
    for (const auto& change : changes) {
        std::cout << quillmere_dat::file_ids::file_id_text(change.id) << ' '
                  << quillmere_worldgen::patch_kind_name(change.kind) << ": " << change.what;
        // The field is printed in parentheses only when the change names one.
        if (!change.field.empty()) std::cout << " (" << change.field << ')';
        std::cout << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    quillmere_tool_support::CommandLine app{"Writes a generated world: client_portal.dat and client_cell_1.dat. The demo and large worlds "
                 "hold three records cut short on purpose, so that the tools' damage reports have something to "
                 "report: landblock A7B2's terrain (0xA7B2FFFF), A8B3's objects (0xA8B3FFFE) and scene 0x12000FFE. "
                 "--sound writes them whole.",
                 "quillmere-mkworld"};
    app.footer("Exit status: 0 when both archives were written; 1 when they could not be (or the folder holds a world and --replace was not given); 2 for arguments that cannot be used.");
    std::filesystem::path out;
    std::string seed_text = "1";
    std::string profile_name = "demo";
    app.path("-o,--out", out, "Folder to write the two archives into (created if missing)").required();
    app.option("-s,--seed", seed_text, "Seed of the world; the same seed gives the same bytes")
        .check(check_seed, "UINT64")
        .show_default();
    auto profile_option = app.option("-p,--profile", profile_name, "World to build: demo, minimal or large")
                              .one_of({"demo", "minimal", "large"})
                              .show_default();
    std::string crowd_name;
    std::uint32_t objects = 1000;
    auto crowd_option =
        app.option("--crowd", crowd_name,
                   "Instead of a profile, a crowded world: landblock A9B4 only, every vertex growing one scene "
                   "of --objects objects laid out as points, slivers, clusters or mixed")
            .one_of({"points", "slivers", "clusters", "mixed"})
            .excludes(profile_option);
    app.option("--objects", objects, "Objects in the crowded world's scene (with --crowd)")
        .check([](std::string& text) { return quillmere_tool_support::whole_number_problem(text, 1, 100000); },
               "1..100000")
        .show_default()
        .needs(crowd_option);
    bool replace = false;
    app.flag("--replace", replace,
             "Write over the archives of a world the folder already holds (without it, such a folder is "
                 "refused)");
    bool sound = false;
    app.flag("--sound", sound,
             "Write the demo or large world without its deliberately damaged records (every record decodes)")
        .excludes("--crowd");
    bool patch = false;
    app.flag("--patch", patch,
             "Write the world's second version, as a client patch would leave it: a scene's object moved, a "
             "model replaced, a terrain word changed, a record added and one removed, listed on standard "
             "output");
    // A status from the parser ends the program with that value.
    if (const auto status = quillmere_tool_support::parse_command_line(app, argc, argv)) return *status;
    // The --seed check ran the same parse_seed, and the default "1" parses, so the optional holds
    // a value here.
    const std::uint64_t seed = *parse_seed(seed_text);

    // Either archive already being present refuses the run before any folder is created, so a
    // refused run leaves the folder as it was; the error_code overload of exists reports an
    // unreadable status as absent instead of throwing.
    if (!replace) {
        for (const char* name : {quillmere_worldgen::portal_file_name, quillmere_worldgen::cell_file_name}) {
            std::error_code error;
            if (!std::filesystem::exists(out / name, error)) continue;
            quillmere_tool_support::print_error(quillmere_common::ContextError(
                utf8_text(out) + " already holds a world (" + name +
                "): give --replace to write over it, or another folder"));
            return quillmere_tool_support::exit_failure;
        }
    }
    if (auto made = quillmere_tool_support::create_folders(out); !made) {
        quillmere_tool_support::print_error(made.error());
        return quillmere_tool_support::exit_failure;
    }

    // Progress is drawn only when standard error is a terminal; otherwise a default-constructed
    // Progress is passed instead of print_progress.
    const quillmere_worldgen::Progress progress = quillmere_system::is_terminal(stderr)
                                                      ? quillmere_worldgen::Progress(print_progress)
                                                      : quillmere_worldgen::Progress();
    // An empty crowd name means --crowd was not given, so the profile is used; the dereferences of
    // parse_profile and parse_crowd rely on one_of having limited each option to its listed names.
    // --sound picks Damage::none over the deliberately damaged records only on this branch, since
    // --sound excludes --crowd.
    auto world = crowd_name.empty() ? quillmere_worldgen::build_world(
                                          *quillmere_worldgen::parse_profile(profile_name), seed, progress,
                                          sound ? quillmere_worldgen::Damage::none
                                                : quillmere_worldgen::Damage::deliberate)
                                    : quillmere_worldgen::build_crowded_world(
                                          *quillmere_worldgen::parse_crowd(crowd_name), objects, seed);
    // The patch is applied before anything is written, so both archives hold the patched world;
    // its changes go to standard output, while progress and the summary go to standard error.
    if (patch) print_patch(quillmere_worldgen::patch_world(world));
    // The portal archive is written first; a failure returns at once, so the cell archive is then
    // not written, and the error is wrapped as "write <path>".
    const std::pair<const quillmere_dat::DatWriter*, const char*> archives[] = {
        {&world.portal(), quillmere_worldgen::portal_file_name},
        {&world.cell(), quillmere_worldgen::cell_file_name},
    };
    for (const auto& [archive, name] : archives) {
        const std::filesystem::path path = out / name;
        if (auto written = archive->write(path); !written) {
            quillmere_tool_support::print_error(
                quillmere_common::ContextError::wrap("write " + utf8_text(path), written.error()));
            return quillmere_tool_support::exit_failure;
        }
    }
    // The summary's first count is the portal archive's and the second the cell archive's, which
    // the crowded-world test matches as "(3 files) and " and "(1 files)".
    std::cerr << "quillmere-mkworld: wrote " << utf8_text(out / quillmere_worldgen::portal_file_name) << " ("
              << world.portal().file_count() << " files) and " << utf8_text(out / quillmere_worldgen::cell_file_name)
              << " (" << world.cell().file_count() << " files)\n";
    return 0;
}
