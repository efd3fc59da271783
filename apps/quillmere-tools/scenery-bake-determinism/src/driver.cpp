/*
 * Runs the determinism check from the process environment. Environment::from_process gathers the
 * raw variables. run then chooses the math mode, locates and opens the archives, bakes the
 * landblock square twice with the same world and mode, writes both runs as files and hands them to
 * compare_runs.
 */
#include "driver.hpp"

#include "bake_ring.hpp"
#include "compare_runs.hpp"
#include "write_lines.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/archive_locator.hpp>
#include <quillmere/tool_support/math_selection.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/world/world.hpp>

#include <filesystem>

namespace scenery_bake_determinism {

using quillmere_system::utf8_text;

namespace {

// Used when QUILLMERE_DETERMINISM_OUT is not set.
constexpr const char* default_output_root = "/mnt/dunmarrow1/tmp/velkin-scratch/scenery-bake/b4/determinism";

// A failure is the file system's error alone, without context.
std::expected<void, ContextError> create_run_directory(const std::filesystem::path& path) {
    if (auto made = quillmere_tool_support::make_folders(path); !made) {
        return std::unexpected(ContextError(made.error().display()));
    }
    return {};
}

std::expected<void, ContextError> write_run(const std::filesystem::path& directory, const RunResult& run) {
    for (const auto& entry : run) QM_TRY_VOID(write_lines(directory, entry.landblock, entry.lines));
    return {};
}

}  // namespace

Environment Environment::from_process() {
    return Environment{
        quillmere_tool_support::ArchiveEnvironment::from_process(),
        quillmere_tool_support::environment_value("QUILLMERE_DETERMINISM_OUT"),
        quillmere_tool_support::environment_value(quillmere_tool_support::math_variable),
    };
}

std::expected<void, ContextError> run(const Environment& environment, std::ostream& log) {
    // No command-line value is passed, so QUILLMERE_MATH alone decides the mode, and it is chosen
    // before any archive is looked for.
    const auto math_mode = QM_TRY(quillmere_tool_support::choose_math_mode(std::nullopt, environment.math));
    const auto& archives = environment.archives;
    auto portal_path = QM_TRY(quillmere_tool_support::locate_archive(quillmere_tool_support::portal_candidates(archives.portal_dat)));
    auto cell_path = QM_TRY(quillmere_tool_support::locate_archive(quillmere_tool_support::cell_candidates(archives.cell_dat)));
    log << "scenery-bake-determinism: portal=" << utf8_text(portal_path) << " cell=" << utf8_text(cell_path) << "\n";

    // The world is opened once and shared by both runs; each bake_ring_to_lines call builds its
    // own baker, so only the archives and region are common to them.
    const auto world = QM_TRY(quillmere_world::World::open(std::move(portal_path), std::move(cell_path)));

    const auto landblocks = landblock_square();
    const auto announce = [&](int run_number) {
        log << "scenery-bake-determinism: baking " << square_side << "\u00D7" << square_side << " = "
            << landblocks.size() << " LBs (run " << run_number << ")\n";
    };
    announce(1);
    const RunResult run1 = bake_ring_to_lines(world.region, world.portal, world.cell, landblocks, math_mode);
    announce(2);
    const RunResult run2 = bake_ring_to_lines(world.region, world.portal, world.cell, landblocks, math_mode);

    // A set QUILLMERE_DETERMINISM_OUT is read as UTF-8 text and used as the root; run1 and run2
    // are folders under it.
    const std::filesystem::path output_root =
        environment.determinism_out ? quillmere_system::utf8_path(*environment.determinism_out)
                                    : default_output_root;
    QM_TRY_VOID(create_run_directory(output_root / "run1"));
    QM_TRY_VOID(create_run_directory(output_root / "run2"));
    // Both runs are written before they are compared, so their files stay on disk for inspection
    // when the check fails.
    QM_TRY_VOID(write_run(output_root / "run1", run1));
    QM_TRY_VOID(write_run(output_root / "run2", run2));

    return compare_runs(run1, run2, log);
}

}  // namespace scenery_bake_determinism
