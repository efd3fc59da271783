/*
 * Finds or generates the benchmarks' input archives, all kept under one data folder. Each world
 * comes either from a folder named by an environment variable or from the world generator, written
 * once into a subfolder of data_directory(). generate_once writes any generated input and renames
 * it into place. Any later call finds the target present and returns at once. Every failure goes
 * through setup_failure, which ends the process with status 2 before any timing starts.
 */
#include "bench_data.hpp"

#include <quillmere/worldgen/world_patch.hpp>

#include <quillmere/worldgen/profiles.hpp>

#include <quillmere/dat/dat_writer.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#ifndef QUILLMERE_BENCH_DEFAULT_DATA
#error "QUILLMERE_BENCH_DEFAULT_DATA must name the folder for generated inputs"
#endif

namespace quillmere_bench {

namespace {

namespace fs = std::filesystem;

// Treats an unset variable and one set to the empty string alike, returning null for both, so the
// callers fall back to their defaults in either case.
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Only joins the folder with the generator's two file names; nothing here checks that either file
// exists.
WorldPaths paths_in(const fs::path& folder) {
    return {folder / quillmere_worldgen::portal_file_name, folder / quillmere_worldgen::cell_file_name};
}

// Writes into a scratch folder and renames it into place, so an interrupted
// run never leaves a half-written input that a later run would trust.
template <typename Write>
void generate_once(const fs::path& target, std::string_view what, Write&& write) {
    // Presence is the only test: an existing target is reused without looking at its contents.
    if (fs::exists(target)) return;
    std::fprintf(stderr, "Writing %.*s into %s (first run only)...\n", static_cast<int>(what.size()), what.data(),
                 target.c_str());
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) setup_failure("cannot create " + target.parent_path().string() + ": " + error.message());
    // The scratch name is the target's path with ".partial" appended, for example large-world
    // becomes large-world.partial; remove_all clears whatever an earlier interrupted run left
    // there.
    fs::path scratch = target;
    scratch += ".partial";
    fs::remove_all(scratch, error);
    write(scratch);
    fs::rename(scratch, target, error);
    if (error) setup_failure("cannot rename " + scratch.string() + ": " + error.message());
}

// The build callable runs inside generate_once's writer, so a world is only built in memory when
// its folder is absent.
template <typename Build>
WorldPaths generated_world(const std::string& folder_name, Build&& build) {
    const fs::path folder = data_directory() / folder_name;
    generate_once(folder, folder_name, [&](const fs::path& scratch) {
        std::error_code error;
        fs::create_directories(scratch, error);
        if (error) setup_failure("cannot create " + scratch.string() + ": " + error.message());
        const quillmere_worldgen::WorldBuilder built = build();
        if (auto written = built.write(scratch); !written) setup_failure(written.error().display());
    });
    return paths_in(folder);
}

// A folder given through the environment is used as is and never generated; otherwise the profile
// is built with seed 1.
WorldPaths world(const char* variable, const char* folder_name, quillmere_worldgen::Profile profile) {
    if (const char* given = environment(variable)) return paths_in(given);
    return generated_world(folder_name, [profile] { return quillmere_worldgen::build_world(profile, 1); });
}

}  // namespace

// std::exit does not unwind the stack, so locals of the calling frames are not destroyed on this
// path.
void setup_failure(std::string_view what) {
    std::fprintf(stderr, "benchmark setup failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::exit(2);
}

// The default is the folder fixed at compile time by QUILLMERE_BENCH_DEFAULT_DATA.
fs::path data_directory() {
    if (const char* given = environment("QUILLMERE_BENCH_DATA")) return given;
    return QUILLMERE_BENCH_DEFAULT_DATA;
}

WorldPaths demo_world() {
    return world("QUILLMERE_BENCH_DEMO_WORLD", "demo-world", quillmere_worldgen::Profile::demo);
}

WorldPaths large_world() {
    return world("QUILLMERE_BENCH_LARGE_WORLD", "large-world", quillmere_worldgen::Profile::large);
}

// Has no environment override. It builds the same large profile with seed 1 as large_world and
// then applies patch_world, whose result is discarded.
WorldPaths patched_large_world() {
    return generated_world("large-world-patched", [] {
        auto built = quillmere_worldgen::build_world(quillmere_worldgen::Profile::large, 1);
        (void)quillmere_worldgen::patch_world(built);
        return built;
    });
}

// Each crowd and object count gets its own folder, for example 500 objects gives "crowded-<crowd
// name>-500", so different sizes never share a cached world.
WorldPaths crowded_world(quillmere_worldgen::Crowd crowd, std::uint32_t objects) {
    const std::string folder_name =
        "crowded-" + std::string(quillmere_worldgen::crowd_name(crowd)) + "-" + std::to_string(objects);
    return generated_world(folder_name,
                           [=] { return quillmere_worldgen::build_crowded_world(crowd, objects, 1); });
}

fs::path million_file_archive() {
    if (const char* given = environment("QUILLMERE_BENCH_MILLION_DAT")) return given;
    const fs::path archive = data_directory() / "million-files.dat";
    generate_once(archive, "an archive of 1,000,000 files", [](const fs::path& scratch) {
        constexpr std::uint32_t file_count = 1'000'000;
        // 256 is the block size of the written archive, as the header describes it.
        quillmere_dat::DatWriter writer(256);
        // Ids spread over the whole 32-bit range, sizes 16..200 bytes; a
        // small linear congruential sequence keeps it reproducible.
        std::uint32_t state = 0x2545F491U;
        for (std::uint32_t k = 0; k < file_count; ++k) {
            // A 32-bit linear congruential step; the multiplication and addition wrap modulo 2^32.
            state = state * 1664525U + 1013904223U;
            // The added term is the state's top 4 bits, 0 to 15, which is less than the stride of
            // 4271, so ids strictly ascend. The last one, 999,999 × 4271 + 15 = 4,270,995,744,
            // still fits below 2^32.
            const std::uint32_t id = k * 4271U + (state >> 28);  // distinct, ascending
            // (state >> 8) % 185 lies in 0..184, so each file holds 16 to 200 bytes.
            std::vector<std::uint8_t> bytes(16 + (state >> 8) % 185);
            // The contents are k + 7b truncated to a byte, which depends only on the file's index
            // and the position.
            for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<std::uint8_t>(k + b * 7);
            writer.add_file(id, std::move(bytes));
        }
        if (auto written = writer.write(scratch); !written) setup_failure(written.error().display());
    });
    return archive;
}

}  // namespace quillmere_bench
