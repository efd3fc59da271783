#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere_world {

using quillmere_common::ContextError;

// Creates or truncates `path` and writes `content` in one piece. Fails with
// "write {path}" and the file system's error as its cause.
std::expected<void, ContextError> write_file(const std::filesystem::path& path, std::string_view content);

// As write_file, but `path` holds either all of `content` or what it held
// before (written beside it and renamed into place; a failure leaves no
// file behind).
std::expected<void, ContextError> replace_file(const std::filesystem::path& path, std::string_view content);

// "0x{lb}.scenery.jsonl" with 4 upper-case hex digits.
[[nodiscard]] std::string landblock_file_name(std::uint16_t landblock);

// True for a name landblock_file_name gives.
[[nodiscard]] bool is_landblock_file_name(std::string_view name) noexcept;

// The landblock a name landblock_file_name gives is for; nothing for any
// other name.
[[nodiscard]] std::optional<std::uint16_t> landblock_of_file_name(std::string_view name) noexcept;

// Writes `content`, a landblock's lines each followed by a line feed, as
// that landblock's file in `directory`, created or truncated, in one write.
// Fails with "write {path}" and the file system's error as its cause.
std::expected<void, ContextError> write_landblock_file(const std::filesystem::path& directory,
                                                       std::uint16_t landblock, std::string_view content);

// As write_landblock_file, through replace_file.
std::expected<void, ContextError> replace_landblock_file(const std::filesystem::path& directory,
                                                         std::uint16_t landblock, std::string_view content);

}  // namespace quillmere_world
