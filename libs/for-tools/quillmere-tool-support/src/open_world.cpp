#include <quillmere/tool_support/open_world.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/world/landblocks.hpp>

#include <string>

namespace quillmere_tool_support {

using quillmere_system::utf8_text;

namespace {

std::expected<std::filesystem::path, ContextError> archive_path(
    const std::optional<std::filesystem::path>& given, const std::optional<std::string>& from_environment,
    const ArchiveCandidates& candidates, const char* kind, const char* option,
    const char* variable) {
    if (given) return *given;
    // A user who sets the variable means that file: it is not skipped when
    // missing, as the check's search skips it.
    if (from_environment && !from_environment->empty()) return quillmere_system::utf8_path(*from_environment);
    return QM_TRY_CONTEXT(locate_archive(candidates),
                          std::string("no ") + kind + " archive: give " + option + " PATH or set " + variable);
}

}  // namespace

std::expected<quillmere_world::World, ContextError> open_world(
    const ArchivePaths& paths, const ArchiveEnvironment& environment) {
    auto portal_path =
        QM_TRY(archive_path(paths.portal, environment.portal_dat, portal_candidates(environment.portal_dat),
                            "portal", "--portal", portal_variable));
    auto cell_path =
        QM_TRY(archive_path(paths.cell, environment.cell_dat, cell_candidates(environment.cell_dat),
                            "cell", "--cell", cell_variable));
    return quillmere_world::World::open(std::move(portal_path), std::move(cell_path));
}

std::expected<void, ContextError> require_landblocks(const quillmere_world::World& world) {
    if (!quillmere_world::world_landblocks(world.cell).empty()) return {};
    return std::unexpected(
        ContextError(utf8_text(world.cell_path) + " holds no landblock terrain: is it the cell archive?"));
}

}  // namespace quillmere_tool_support
