#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/error/io_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string_view>
#include <vector>

// The tools' output files, over the platform's file output
// (quillmere/dat/file_output.hpp): folders made on the way, and each failure
// named by what was being done to which path.
namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Creates `folder` and its missing parents. Fails with the system's error
// alone (an empty path is an invalid argument).
std::expected<void, quillmere_dat::error::IoError> make_folders(const std::filesystem::path& folder);

// As make_folders, failing with "create {folder}" over the system's error.
std::expected<void, ContextError> create_folders(const std::filesystem::path& folder);

// Creates the missing folders above `path`, if it names any.
std::expected<void, ContextError> create_parent_folders(const std::filesystem::path& path);

// A folder a tool writes its files into, as found before it writes: the
// files an earlier run left there (whose names the tool's test accepts;
// folders are never among them), and how many other entries it holds.
struct OutputFolderContents {
    std::vector<std::filesystem::path> earlier_files;
    std::size_t other_entries = 0;
};

// Creates `folder` and its missing parents (the current folder when empty),
// checks that it is a folder and lists it.
std::expected<OutputFolderContents, ContextError> list_output_folder(const std::filesystem::path& folder,
                                                                     bool (*is_output_name)(std::string_view));

// Removes each file; a failure reads "remove {path}: {reason}".
std::expected<void, ContextError> remove_files(const std::vector<std::filesystem::path>& files);

// Creates or truncates `path` and writes `content` in one piece. Fails with
// "write {path}" and the file system's error as its cause.
std::expected<void, ContextError> write_file(const std::filesystem::path& path, std::string_view content);

// As write_file, but `path` holds either all of `content` or what it held
// before (written beside it and renamed into place; a failure leaves no
// file behind).
std::expected<void, ContextError> replace_file(const std::filesystem::path& path, std::string_view content);

// replace_file after creating the missing folders above `path`.
std::expected<void, ContextError> replace_file_creating_folders(const std::filesystem::path& path,
                                                                std::string_view content);

// Writes `content`, a landblock's lines each followed by a line feed, as
// that landblock's file in `directory`, created or truncated, in one write.
// Fails with "write {path}" and the file system's error as its cause.
std::expected<void, ContextError> write_landblock_file(const std::filesystem::path& directory,
                                                       std::uint16_t landblock, std::string_view content);

// As write_landblock_file, through replace_file.
std::expected<void, ContextError> replace_landblock_file(const std::filesystem::path& directory,
                                                         std::uint16_t landblock, std::string_view content);

}  // namespace quillmere_tool_support
