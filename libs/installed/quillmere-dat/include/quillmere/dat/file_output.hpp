#pragma once

#include <quillmere/dat/error/io_error.hpp>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quillmere_system {
class WritingFolder;
}  // namespace quillmere_system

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

// A file that appears at its path only when written whole. It is written
// under a temporary name beside the path ("{name}.partial-{pid}-{n}", so on
// the same file system) and renamed over the path by `commit`; until then
// the path keeps what it held. Destroyed without a successful commit, it
// removes the temporary file: a failure leaves nothing behind.
class ReplacementFile {
public:
    static std::expected<ReplacementFile, error::IoError> create(std::filesystem::path path, unsigned mode = 0666);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    [[nodiscard]] int fd() const noexcept { return fd_; }
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

    // Closes the file and renames it into place; on failure the temporary
    // file is removed.
    std::expected<void, error::IoError> commit();

private:
    ReplacementFile(std::filesystem::path path, std::filesystem::path temporary, int fd)
        : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}
    void discard() noexcept;

    std::filesystem::path path_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool placed_ = false;
};

// Writes all of `bytes` to `path` through a ReplacementFile: afterwards the
// path holds either all of them or what it held before.
std::expected<void, error::IoError> replace_whole_file(const std::filesystem::path& path,
                                                       std::span<const std::byte> bytes, unsigned mode = 0666);
std::expected<void, error::IoError> replace_whole_file(const std::filesystem::path& path, std::string_view text,
                                                       unsigned mode = 0666);

// An open folder that many files are written into, each whole, looked up
// from the folder rather than along the folder's whole path. A new file is
// written unnamed and then linked in under its name where the system allows
// it; otherwise, and to replace an existing file, it is written as a
// ReplacementFile writes it (a temporary name beside it, then a rename).
class OutputFolder {
public:
    static std::expected<OutputFolder, error::IoError> open(std::filesystem::path path);

    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&&) = delete;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    [[nodiscard]] const std::filesystem::path& path() const noexcept;

    // Writes all of `bytes` to the file `name` in the folder: afterwards it
    // holds either all of them or what it held before, and no temporary file
    // is left.
    std::expected<void, error::IoError> replace_file(const std::string& name, std::span<const std::byte> bytes,
                                                     unsigned mode = 0666) const;

private:
    explicit OutputFolder(std::unique_ptr<quillmere_system::WritingFolder> folder);

    std::unique_ptr<quillmere_system::WritingFolder> folder_;
};

}  // namespace quillmere_dat
