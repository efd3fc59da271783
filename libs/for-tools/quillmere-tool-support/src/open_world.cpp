/*
 * Turns the archive options into an opened world. archive_path settles each archive's path, then
 * both archives are opened, and the portal archive must hold a region before it is read. The World
 * keeps both paths, both archives, the region and any damage note read_region left.
 * require_landblocks and require_terrain are later checks on an opened World. They turn an empty
 * or wrongly named cell archive into one sentence instead of an empty bake.
 */
#include <quillmere/tool_support/open_world.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/tool_support/archive_opening.hpp>
#include <quillmere/world/landblock_ranges.hpp>
#include <quillmere/world/landblocks.hpp>

#include <string>
#include <system_error>

namespace quillmere_tool_support {

using quillmere_system::utf8_text;

namespace {

// Where one archive is, and what to say when it is nowhere.
struct ArchiveRole {
    // Joined to a --world folder, and the name the search looks for.
    std::string_view file_name;
    // Fixed candidates passed to tool_search_places when nothing else names the file.
    std::span<const std::filesystem::path> fixed_paths;
    // kind, option and variable only fill in the message shown when the search finds nothing, e.g.
    // no cell archive: give --world DIR, --cell PATH or set the cell variable.
    const char* kind;
    const char* option;
    const char* variable;
};

// An existing path that is not a folder gets the hint to name the folder holding both archives;
// anything else is reported as missing.
std::expected<void, ContextError> require_world_folder(const std::filesystem::path& folder) {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return {};
    const bool exists = std::filesystem::exists(folder, error);
    return std::unexpected(ContextError("--world " + utf8_text(folder) +
                                        (exists ? ": not a folder; give the folder that holds the two archives"
                                                : ": no such folder")));
}

// Order of precedence: an explicit path, returned as given with no check that it exists, then the
// --world folder joined with the role's file name, then a non-empty environment value, then the
// search. An empty environment value counts as unset.
std::expected<std::filesystem::path, ContextError> archive_path(const std::optional<std::filesystem::path>& given,
                                                                const std::optional<std::filesystem::path>& world,
                                                                const std::optional<std::string>& from_environment,
                                                                const ArchiveRole& role) {
    if (given) return *given;
    if (world) {
        QM_TRY_VOID(require_world_folder(*world));
        return *world / quillmere_system::utf8_path(std::string(role.file_name));
    }
    // A user who sets the variable means that file: it is not skipped when
    // missing, as the check's search skips it.
    if (from_environment && !from_environment->empty()) return quillmere_system::utf8_path(*from_environment);
    return QM_TRY_CONTEXT(search_places(role.file_name, tool_search_places(role.file_name, role.fixed_paths)),
                          std::string("no ") + role.kind + " archive: give --world DIR, " + role.option +
                              " PATH or set " + role.variable);
}

}  // namespace

std::expected<quillmere_world::World, ContextError> open_world(const ArchivePaths& paths,
                                                              const ArchiveEnvironment& environment) {
    // Both paths are settled before either archive is opened, so a cell archive that cannot be
    // found is reported without first opening the portal.
    auto portal_path = QM_TRY(archive_path(
        paths.portal, paths.world, environment.portal_dat,
        {portal_file_name, portal_fixed_paths(), "portal", "--portal", portal_variable}));
    auto cell_path = QM_TRY(archive_path(paths.cell, paths.world, environment.cell_dat,
                                         {cell_file_name, cell_fixed_paths(), "cell", "--cell", cell_variable}));
    auto portal = QM_TRY(open_archive_for_people(portal_path, "open portal"));
    auto cell = QM_TRY(open_archive_for_people(cell_path, "open cell"));
    // A cell archive named as the portal has no region entry; checking here gives that one
    // sentence instead of read_region's own error.
    if (portal.find_entry(quillmere_world::region_file_id) == nullptr) {
        return std::unexpected(
            ContextError(utf8_text(portal_path) + " holds no region: is it the portal archive?"));
    }
    // read_region may fill this with a damage note while still succeeding; the World carries it
    // for the tool to report.
    std::optional<std::string> region_damage;
    auto region = QM_TRY(quillmere_world::read_region(portal, &region_damage));
    return quillmere_world::World{std::move(portal_path), std::move(cell_path), std::move(portal),
                                  std::move(cell),        std::move(region),    std::move(region_damage)};
}

// An empty landblock list means the file has no terrain, read as a sign that another archive was
// named as the cell archive.
std::expected<void, ContextError> require_landblocks(const quillmere_world::World& world) {
    if (!quillmere_world::world_landblocks(world.cell).empty()) return {};
    return std::unexpected(
        ContextError(utf8_text(world.cell_path) + " holds no landblock terrain: is it the cell archive?"));
}

// Succeeds at the first selected landblock with a terrain entry. Only when none has one, including
// an empty selection, does it fail, listing the selection as ranges.
std::expected<void, ContextError> require_terrain(const quillmere_world::World& world,
                                                  std::span<const std::uint16_t> landblocks) {
    for (const std::uint16_t landblock : landblocks) {
        if (world.cell.find_entry(quillmere_dat::file_ids::landblock_terrain(landblock)) != nullptr) return {};
    }
    return std::unexpected(ContextError("none of the selected landblocks (" + quillmere_world::landblock_ranges_text(landblocks) +
                                        ") has terrain in " + utf8_text(world.cell_path) +
                                        ": there is nothing to bake"));
}

}  // namespace quillmere_tool_support
