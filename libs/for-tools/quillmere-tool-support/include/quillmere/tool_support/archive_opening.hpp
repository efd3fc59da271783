#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/dat_database.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

// Opening an archive a user named, with failures said for people: a file
// that is plainly no archive gets one sentence saying what it is instead.
namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Where an archive's header ends: no archive is shorter.
inline constexpr std::uint64_t archive_header_end =
    std::uint64_t{quillmere_dat::DatHeader::offset} + quillmere_dat::DatHeader::packed_size;

// One sentence on what the file at `path` is when it plainly is not an
// archive: missing, a folder, not a regular file, empty, shorter than an
// archive's header ("{path} is 300 bytes; an archive's header alone is
// 400"), text, or a header that puts the directory outside the file.
// Nothing when it may be an archive, damaged or not.
[[nodiscard]] std::optional<std::string> not_an_archive(const std::filesystem::path& path);

// "1,234,567": a count with its thousands grouped.
[[nodiscard]] std::string grouped(std::uint64_t count);

// Opens the archive at `path`. A file that is plainly no archive fails with
// that one sentence (with --verbose, over `context` and the archive layer's
// error); any other failure is the archive layer's error under `context`.
// Either way a cause whose text ends the one before it is not said again.
std::expected<quillmere_dat::DatDatabase, ContextError> open_archive_for_people(const std::filesystem::path& path,
                                                                               const std::string& context);

}  // namespace quillmere_tool_support
