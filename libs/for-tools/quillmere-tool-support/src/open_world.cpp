#include <quillmere/tool_support/open_world.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/world/landblocks.hpp>

#include <string>

namespace quillmere_tool_support {

namespace {

std::expected<std::filesystem::path, ContextError> archive_path(
    const std::optional<std::filesystem::path>& given, const std::optional<std::string>& from_environment,
    const quillmere_world::ArchiveCandidates& candidates, const char* kind, const char* option,
    const char* variable) {
    if (given) return *given;
    // A user who sets the variable means that file: it is not skipped when
    // missing, as the check's search skips it.
    if (from_environment && !from_environment->empty()) return std::filesystem::path(*from_environment);
    auto found = quillmere_world::locate_archive(candidates);
    if (!found) {
        return std::unexpected(ContextError::wrap(std::string("no ") + kind + " archive: give " + option +
                                                      " PATH or set " + variable,
                                                  found.error()));
    }
    return found;
}

}  // namespace

std::expected<quillmere_world::World, ContextError> open_world(
    const ArchivePaths& paths, const quillmere_world::ArchiveEnvironment& environment) {
    auto portal_path =
        QM_TRY(archive_path(paths.portal, environment.portal_dat, quillmere_world::portal_candidates(environment.portal_dat),
                            "portal", "--portal", quillmere_world::portal_variable));
    auto cell_path =
        QM_TRY(archive_path(paths.cell, environment.cell_dat, quillmere_world::cell_candidates(environment.cell_dat),
                            "cell", "--cell", quillmere_world::cell_variable));
    return quillmere_world::World::open(std::move(portal_path), std::move(cell_path));
}

std::expected<void, ContextError> require_landblocks(const quillmere_world::World& world) {
    if (!quillmere_world::world_landblocks(world.cell).empty()) return {};
    return std::unexpected(
        ContextError(world.cell_path.string() + " holds no landblock terrain: is it the cell archive?"));
}

}  // namespace quillmere_tool_support
