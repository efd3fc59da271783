/*
 * Finds the portal and cell archives on disk. locate_archive tries the environment variable's
 * path, then the fixed paths, and takes the first that exists. tool_search_places and
 * search_places do the tools' own search, starting from the current folder.
 * ArchiveEnvironment::from_process reads both variables once, and portal_candidates and
 * cell_candidates turn those raw values into the candidates locate_archive walks.
 */
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/archive_locator.hpp>

#include <array>
#include <cstdlib>
#include <system_error>

namespace quillmere_tool_support {

namespace {

bool exists_following_links(const std::filesystem::path& path) {
    // Any status error, such as a denied permission, counts as not existing, so the search moves
    // on to the next place instead of failing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

const std::array<std::filesystem::path, 2> portal_paths = {
    "/home/dunmarrow/projects/Fernwick/dats/base/client_portal.dat",
    "/home/dunmarrow/base_dats/client_portal.dat",
};

const std::array<std::filesystem::path, 2> cell_paths = {
    "/home/dunmarrow/projects/Fernwick/dats/base/client_cell_1.dat",
    "/home/dunmarrow/base_dats/client_cell_1.dat",
};

// The variable's text is read as UTF-8. A set but empty value still yields a candidate path.
std::optional<std::filesystem::path> as_path(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return quillmere_system::utf8_path(*value);
}

}  // namespace

std::span<const std::filesystem::path> portal_fixed_paths() { return portal_paths; }
std::span<const std::filesystem::path> cell_fixed_paths() { return cell_paths; }

std::expected<std::filesystem::path, ContextError> locate_archive(const ArchiveCandidates& candidates) {
    if (candidates.from_environment && exists_following_links(*candidates.from_environment)) {
        return *candidates.from_environment;
    }
    for (const auto& path : candidates.fixed_paths) {
        if (exists_following_links(path)) return path;
    }
    return std::unexpected(
        ContextError(std::string(candidates.file_name) + " not found in any candidate location"));
}

std::vector<std::filesystem::path> tool_search_places(std::string_view file_name,
                                                     std::span<const std::filesystem::path> fixed_paths) {
    // The bare file name comes first; it is relative, so it is looked up in the current folder
    // when searched.
    std::vector<std::filesystem::path> places{quillmere_system::utf8_path(std::string(file_name))};
    for (const auto& path : fixed_paths) {
        if (path.is_absolute()) places.push_back(path);
    }
    return places;
}

std::expected<std::filesystem::path, ContextError> search_places(std::string_view file_name,
                                                                 std::span<const std::filesystem::path> places) {
    std::string looked;
    for (const auto& place : places) {
        if (exists_following_links(place)) return place;
        std::error_code error;
        // If absolute() fails, the place is listed as given. For example, a missing
        // "client_portal.dat" and "/a/b.dat" list as "{cwd}/client_portal.dat (the current
        // folder), /a/b.dat".
        const auto absolute = std::filesystem::absolute(place, error);
        looked += (looked.empty() ? "" : ", ") + quillmere_system::utf8_text(error ? place : absolute);
        if (place.is_relative()) looked += " (the current folder)";
    }
    return std::unexpected(
        ContextError(std::string(file_name) + " is in none of the places looked: " + looked));
}

std::optional<std::string> environment_value(const char* name) {
    // A variable set to an empty string stays present rather than becoming nothing.
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

ArchiveEnvironment ArchiveEnvironment::from_process() {
    return ArchiveEnvironment{environment_value(portal_variable), environment_value(cell_variable)};
}

ArchiveCandidates portal_candidates(const std::optional<std::string>& from_environment) {
    return {portal_file_name, as_path(from_environment), portal_fixed_paths()};
}

ArchiveCandidates cell_candidates(const std::optional<std::string>& from_environment) {
    return {cell_file_name, as_path(from_environment), cell_fixed_paths()};
}

}  // namespace quillmere_tool_support
