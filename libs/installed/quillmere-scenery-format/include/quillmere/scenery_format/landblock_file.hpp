#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A landblock's file: its lines, each followed by a line feed, under a name
// that gives its landblock.
namespace quillmere_scenery_format {

using quillmere_common::ContextError;

// "0x{lb}.scenery.jsonl" with 4 upper-case hex digits.
[[nodiscard]] std::string landblock_file_name(std::uint16_t landblock);

// True for a name landblock_file_name gives.
[[nodiscard]] bool is_landblock_file_name(std::string_view name) noexcept;

// The landblock a name landblock_file_name gives is for; nothing for any
// other name.
[[nodiscard]] std::optional<std::uint16_t> landblock_of_file_name(std::string_view name) noexcept;

// The landblocks whose files a folder holds, ascending. Other names are left
// alone; a landblock file's name on anything but a regular file (or a link to
// one) is an error naming it, as is a folder that cannot be read ("read
// {folder}" over the system's error).
std::expected<std::vector<std::uint16_t>, ContextError> landblock_files(const std::filesystem::path& folder);

}  // namespace quillmere_scenery_format
