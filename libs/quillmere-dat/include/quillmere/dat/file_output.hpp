#pragma once

#include <quillmere/dat/error/io_error.hpp>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <string_view>

namespace quillmere_dat {

// Writes all of `bytes` to the open descriptor `fd`: a short write goes on
// where it stopped, an interrupted one is repeated.
std::expected<void, error::IoError> write_all(int fd, std::span<const std::byte> bytes);
std::expected<void, error::IoError> write_all(int fd, std::string_view text);

// Creates `path` with `mode` (before the umask), or truncates it, writes all
// of `bytes` and closes it. The first failure is returned; a file that failed
// part way keeps what was written.
std::expected<void, error::IoError> write_whole_file(const std::filesystem::path& path,
                                                     std::span<const std::byte> bytes, unsigned mode = 0666);
std::expected<void, error::IoError> write_whole_file(const std::filesystem::path& path, std::string_view text,
                                                     unsigned mode = 0666);

}  // namespace quillmere_dat
