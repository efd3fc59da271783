#pragma once

#include <quillmere/common/context_error.hpp>

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Where one archive may be: the environment variable's value first (even an
// empty one), then the fixed paths. The first candidate that a status query
// (following symbolic links) finds is taken, whatever kind of file it is.
struct ArchiveCandidates {
    std::string_view file_name;  // for the "not found" error
    std::optional<std::filesystem::path> from_environment;
    std::span<const std::filesystem::path> fixed_paths;
};

// The first candidate that exists, or "{file_name} not found in any
// candidate location". A set variable naming a missing path does not stop
// the search: the fixed paths are still tried.
std::expected<std::filesystem::path, ContextError> locate_archive(const ArchiveCandidates& candidates);

// The fixed candidate paths of the two archives.
std::span<const std::filesystem::path> portal_fixed_paths();
std::span<const std::filesystem::path> cell_fixed_paths();

// Where the tools (not the check) look for an archive that no option or
// variable names: the current folder first (`file_name` as a relative
// path), then those of the check's fixed places that are absolute paths on
// this system. They are Linux paths: on Windows, where they would name a
// folder on the current drive, the tools do not look there.
[[nodiscard]] std::vector<std::filesystem::path> tool_search_places(std::string_view file_name,
                                                                    std::span<const std::filesystem::path> fixed_paths);

// The first of `places` that exists, or "{file_name} is in none of the
// places looked: {each place as an absolute path, the current folder's
// said so}".
std::expected<std::filesystem::path, ContextError> search_places(std::string_view file_name,
                                                                 std::span<const std::filesystem::path> places);

// The file names of the two archives.
inline constexpr std::string_view portal_file_name = "client_portal.dat";
inline constexpr std::string_view cell_file_name = "client_cell_1.dat";

// The variables that name each archive's first candidate.
inline constexpr const char* portal_variable = "QUILLMERE_PORTAL_DAT";
inline constexpr const char* cell_variable = "QUILLMERE_CELL_DAT";

// The value of environment variable `name` as it stands, or nothing when it
// is not set.
[[nodiscard]] std::optional<std::string> environment_value(const char* name);

// The archive variables' raw values.
struct ArchiveEnvironment {
    std::optional<std::string> portal_dat;  // QUILLMERE_PORTAL_DAT
    std::optional<std::string> cell_dat;    // QUILLMERE_CELL_DAT

    static ArchiveEnvironment from_process();
};

// Each archive's candidates: its variable's value (taken as a path), then
// its fixed paths.
[[nodiscard]] ArchiveCandidates portal_candidates(const std::optional<std::string>& from_environment);
[[nodiscard]] ArchiveCandidates cell_candidates(const std::optional<std::string>& from_environment);

}  // namespace quillmere_tool_support
