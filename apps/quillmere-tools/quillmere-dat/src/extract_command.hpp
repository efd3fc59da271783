#pragma once

#include "id_selection.hpp"

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere_dat_tool {

using quillmere_common::ContextError;

struct ExtractOptions {
    IdSelection ids;
    bool raw = false;      // the bytes as stored, not decompressed
    bool replace = false;  // the folder may hold files: earlier extracted files are removed first
};

// A selected file that could not be read, with the archive layer's error.
struct UnreadFile {
    std::uint32_t id;
    std::string reason;
};

struct ExtractTotals {
    std::size_t files = 0;  // written
    std::uint64_t bytes = 0;
    std::vector<UnreadFile> unread;  // in id order
};

// "0x{id:08X}.bin": the name an extracted file gets.
[[nodiscard]] std::string extracted_file_name(std::uint32_t id);
// Whether `name` has that form (with upper-case digits).
[[nodiscard]] bool is_extracted_file_name(std::string_view name) noexcept;

// extract: writes every selected file to `directory` under its
// extracted_file_name, each whole (a temporary name, then a rename). The
// folder is made when missing; one that holds anything is refused unless
// `replace`, which removes the files an earlier extraction left there (and
// nothing else) first. A file that cannot be read is noted in the totals and
// the others are still written; failing to write is an error. Progress goes
// to `progress` when it is not null.
std::expected<ExtractTotals, ContextError> extract_files(const std::filesystem::path& archive_path,
                                                         const std::filesystem::path& directory,
                                                         const ExtractOptions& options, std::FILE* progress);

}  // namespace quillmere_dat_tool
