#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

// Files through the C library's descriptors (on Windows, the C runtime's),
// always in binary mode and never inherited by child processes. A failure is
// an errno value; on Windows, a failure of the system's own calls is given
// as the nearest errno value.
namespace quillmere_system {

using ErrorNumber = int;
template <typename T>
using Result = std::expected<T, ErrorNumber>;

[[nodiscard]] Result<int> open_for_reading(const std::filesystem::path& path);

// Creates the file with `mode` (before the umask; ignored on Windows) and
// opens it for writing: truncated when it exists, or, when `exclusive`, a
// failure (EEXIST).
[[nodiscard]] Result<int> create_for_writing(const std::filesystem::path& path, bool exclusive, unsigned mode);

[[nodiscard]] Result<std::uint64_t> file_size(int fd);

// The size of a regular file; EISDIR for a folder, EINVAL for anything else
// that is not a regular file.
[[nodiscard]] Result<std::uint64_t> regular_file_size(int fd);

// Reads what one request gives from the current position; 0 at the end.
// Interrupted requests are repeated.
[[nodiscard]] Result<std::size_t> read_some(int fd, std::span<std::uint8_t> out);

// Reads what one request gives at `offset`, into `first` and then `second`;
// 0 at the end. Where the file position is left is the system's affair: a
// descriptor read this way is read only this way.
[[nodiscard]] Result<std::size_t> read_some_at(int fd, std::uint64_t offset, std::span<std::uint8_t> first,
                                               std::span<std::uint8_t> second = {});

// Writes all of `bytes`: a short write goes on where it stopped.
[[nodiscard]] Result<void> write_all(int fd, std::span<const std::byte> bytes);

// Closes the descriptor. A failed close after writing is a failure too (a
// full disk may only show here).
Result<void> close_file(int fd);

// Puts `from` in the place of `to`, replacing whatever `to` was, in one step
// that leaves `to` either as it was or as `from` (on Windows, written
// through to the disk first).
[[nodiscard]] Result<void> replace_with(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file, quietly: for cleaning up after a failure.
void remove_quietly(const std::filesystem::path& path) noexcept;

// The process's id, as decimal text.
[[nodiscard]] std::string process_id_text();

// The system's text for an errno value.
[[nodiscard]] std::string error_text(ErrorNumber code);

// A folder that many files are written into, each whole. Where the system
// can, a new file is written unnamed and linked in under its name (one
// directory entry instead of two); otherwise under `temporary` (a name in
// the folder) and put in place with replace_with.
class WritingFolder {
public:
    [[nodiscard]] static Result<WritingFolder> open(std::filesystem::path path);

    WritingFolder(WritingFolder&& other) noexcept;
    WritingFolder& operator=(WritingFolder&&) = delete;
    WritingFolder(const WritingFolder&) = delete;
    WritingFolder& operator=(const WritingFolder&) = delete;
    ~WritingFolder();

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

    // Afterwards `name` holds all of `bytes`, or what it held before, and
    // nothing else is left in the folder.
    [[nodiscard]] Result<void> replace_file(const std::string& name, const std::string& temporary,
                                            std::span<const std::byte> bytes, unsigned mode) const;

private:
    WritingFolder(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

    std::filesystem::path path_;
    int fd_ = -1;  // the open folder where the system has such a thing
};

}  // namespace quillmere_system
