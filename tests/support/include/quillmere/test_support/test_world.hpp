#pragma once

// Worlds written by the world generator into a temporary folder, once per
// test run, and small helpers for tests that run the tools.

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/test_support/files.hpp>
#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/world_builder.hpp>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

namespace test_world {

namespace fs = std::filesystem;

using quillmere_test_support::count_occurrences;
using quillmere_test_support::quote;
using quillmere_test_support::slurp;

// A folder of its own under the system's temporary folder, removed at exit.
inline const fs::path& scratch() {
    static const struct Scratch {
        fs::path path = fs::temp_directory_path() / ("quillmere-tools-test-" + std::to_string(::getpid()));
        Scratch() {
            fs::remove_all(path);
            fs::create_directories(path);
        }
        ~Scratch() { fs::remove_all(path); }
    } scratch;
    return scratch.path;
}

struct WorldFiles {
    fs::path portal;
    fs::path cell;
};

// The world of `profile` for seed 1, written on first use. Under CTest the
// test programs share the worlds: QUILLMERE_TEST_WORLDS names a folder,
// emptied at the start of every CTest run, where the first program to need
// a world writes it (into a folder of its own, renamed into place when
// whole) and the others open it. Without the variable each program writes
// its own.
inline const WorldFiles& world(quillmere_worldgen::Profile profile) {
    static std::map<quillmere_worldgen::Profile, WorldFiles> worlds;
    if (const auto it = worlds.find(profile); it != worlds.end()) return it->second;
    const std::string name = "world-" + std::to_string(static_cast<int>(profile));
    const char* shared = std::getenv("QUILLMERE_TEST_WORLDS");
    const fs::path root = shared != nullptr && *shared != '\0' ? fs::path(shared) : scratch();
    const fs::path folder = root / name;
    if (!fs::exists(folder)) {
        const fs::path writing = root / (name + ".writing-" + std::to_string(::getpid()));
        fs::remove_all(writing);
        fs::create_directories(writing);
        EXPECT_TRUE(quillmere_worldgen::build_world(profile, 1).write(writing).has_value());
        // Another program may have put the same world in place meanwhile.
        std::error_code ignored;
        fs::rename(writing, folder, ignored);
        fs::remove_all(writing, ignored);
    }
    return worlds[profile] = {folder / quillmere_worldgen::portal_file_name, folder / quillmere_worldgen::cell_file_name};
}

inline const WorldFiles& demo() { return world(quillmere_worldgen::Profile::demo); }

struct OpenedArchives {
    quillmere_dat::DatDatabase portal;
    quillmere_dat::DatDatabase cell;
};

// The archives at `portal` and `cell`, opened; nothing (and a failure) when
// either does not open.
inline std::optional<OpenedArchives> open_archives(const fs::path& portal, const fs::path& cell) {
    auto opened_portal = quillmere_dat::DatDatabase::open(portal);
    auto opened_cell = quillmere_dat::DatDatabase::open(cell);
    EXPECT_TRUE(opened_portal.has_value() && opened_cell.has_value()) << portal << " " << cell;
    if (!opened_portal || !opened_cell) return std::nullopt;
    return OpenedArchives{std::move(*opened_portal), std::move(*opened_cell)};
}

// The check's golden digest of the demo world's 13 x 13 square.
inline std::map<std::string, std::string> golden() {
    std::map<std::string, std::string> values;
    std::istringstream lines(slurp(SCENERY_BAKE_DETERMINISM_GOLDEN));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        values[line.substr(0, space)] = line.substr(space + 1);
    }
    return values;
}

// The tools' end-to-end tests run them through a POSIX shell, which Windows
// lacks: there they are skipped (the determinism check's windows
// configuration runs the Windows programs from Linux, under Wine, and
// compares their output with the Linux build's).
#ifdef _WIN32
inline constexpr bool has_posix_shell = false;
#else
inline constexpr bool has_posix_shell = true;
#endif
#define QM_NEEDS_POSIX_SHELL()                \
    if (!::test_world::has_posix_shell) \
    GTEST_SKIP() << "runs the tools through a POSIX shell, which this system lacks"

// The golden platform digest pins glibc's math on x86-64. Elsewhere (another
// C library, another CPU) the tests that bake to a golden digest bake in
// portable mode, whose digest is the same everywhere.
#if defined(__GLIBC__) && defined(__x86_64__)
inline constexpr bool platform_golden_here = true;
#else
inline constexpr bool platform_golden_here = false;
#endif
inline const char* golden_digest_key() { return platform_golden_here ? "sha256" : "portable-sha256"; }
inline const char* golden_placements_key() { return platform_golden_here ? "placements" : "portable-placements"; }

struct Outcome {
    int status = -1;
    std::string stdout_text;
    std::string stderr_text;
};

// Runs `command` (already quoted; a pipeline is fine) through the shell
// without the archive and math variables and without input, capturing both output
// streams.
inline Outcome run_command(const std::string& command) {
    static int serial = 0;
    const fs::path out = scratch() / ("stdout-" + std::to_string(++serial));
    const fs::path err = scratch() / ("stderr-" + std::to_string(serial));
    const std::string line = "(unset QUILLMERE_PORTAL_DAT QUILLMERE_CELL_DAT QUILLMERE_MATH; " + command + ") >" +
                             quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null";
    const int raw = std::system(line.c_str());
    Outcome outcome;
#ifdef _WIN32
    outcome.status = raw;
#else
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    outcome.stdout_text = slurp(out);
    outcome.stderr_text = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return outcome;
}

// A help text in the tools' own words: no value called by the
// command-line library's type words, no "REQUIRED" or "x 2".
inline void expect_help_in_own_words(const std::string& help) {
    for (const char* word : {" TEXT", "UINT", "FLOAT", "INT:", "REQUIRED", " x 2", "Excludes:", "Needs:"}) {
        EXPECT_EQ(help.find(word), std::string::npos) << word << " in\n" << help;
    }
}

// The tools' --help and --version: status 0, the help on standard output
// naming `an_option` and the exit statuses, in the tool's own words, and
// "{tool} {version}" as the version line.
inline void expect_help_and_version(const std::string& executable, const std::string& tool,
                                    const std::string& an_option) {
    SCOPED_TRACE(tool);
    const Outcome help = run_command(quote(executable) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.stdout_text.find(an_option), std::string::npos) << help.stdout_text;
    EXPECT_NE(help.stdout_text.find("\nExit status: 0 "), std::string::npos) << help.stdout_text;
    expect_help_in_own_words(help.stdout_text);
    const Outcome version = run_command(quote(executable) + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.stdout_text, tool + " " QUILLMERE_VERSION "\n");
}

}  // namespace test_world
