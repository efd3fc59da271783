/*
 * Writes files with POSIX calls, either in place or by replacement. A replacement writes a
 * uniquely named temporary beside the target and renames it over the target only after every byte
 * is written and the descriptor is closed, so a reader sees the old file or the new one.
 * ReplacementFile holds that temporary between create and commit and deletes it if it is dropped
 * before commit. OutputFolder::replace_file runs the same cycle in one call, relative to an open
 * directory descriptor.
 */
#include <quillmere/dat/file_output.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace quillmere_dat {

using error::IoError;

std::expected<void, IoError> write_all(int fd, std::span<const std::byte> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(IoError::from_errno(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    return {};
}

std::expected<void, IoError> write_all(int fd, std::string_view text) {
    return write_all(fd, std::as_bytes(std::span(text)));
}

std::expected<void, IoError> write_whole_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                                              unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    auto written = write_all(fd, bytes);
    // A failed close after a good write is a failure too (a full disk may
    // only show here); after a failed write the write's error is the one.
    if (::close(fd) != 0 && written && errno != EINTR) return std::unexpected(IoError::from_errno(errno));
    return written;
}

std::expected<void, IoError> write_whole_file(const std::filesystem::path& path, std::string_view text,
                                              unsigned mode) {
    return write_whole_file(path, std::as_bytes(std::span(text)), mode);
}

namespace {

// ".partial-{pid}-{n}": what a file is called until it is whole. The number
// makes the names of one process's files distinct.
std::string partial_suffix() {
    static const std::string pid = std::to_string(::getpid());
    // Atomic, so threads creating files at the same time still draw distinct numbers.
    static std::atomic<unsigned> serial{0};
    return ".partial-" + pid + "-" + std::to_string(serial++);
}

// Closes `fd`: a failed close after a good write is a failure too (a full
// disk may only show here).
std::expected<void, IoError> close_written(int fd) {
    if (::close(fd) != 0 && errno != EINTR) return std::unexpected(IoError::from_errno(errno));
    return {};
}

}  // namespace

std::expected<ReplacementFile, IoError> ReplacementFile::create(std::filesystem::path path, unsigned mode) {
    std::filesystem::path temporary = path;
    temporary += partial_suffix();
    // O_EXCL makes the open fail rather than truncate a file that already has this name. The
    // temporary sits in the target's folder, so the later rename stays within one file system.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    return ReplacementFile(std::move(path), std::move(temporary), fd);
}

// The source keeps no descriptor and counts as placed, so its destructor neither closes nor
// unlinks anything.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      placed_(std::exchange(other.placed_, true)) {}

// Dropping an uncommitted file, for instance after a failed write, deletes its temporary and
// leaves the target untouched.
ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!placed_) {
        ::unlink(temporary_.c_str());
        placed_ = true;
    }
}

std::expected<void, IoError> ReplacementFile::commit() {
    // fd_ is cleared before the close so that discard, called on failure, does not close the same
    // descriptor again.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        // errno is saved first because the close and unlink calls inside discard may change it.
        const int error_number = errno;
        discard();
        return std::unexpected(IoError::from_errno(error_number));
    }
    // rename replaces an existing target atomically. If it fails, the temporary is deleted and the
    // old target stays as it was.
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int error_number = errno;
        discard();
        return std::unexpected(IoError::from_errno(error_number));
    }
    placed_ = true;
    return {};
}

std::expected<void, IoError> replace_whole_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                                                unsigned mode) {
    auto file = ReplacementFile::create(path, mode);
    if (!file) return std::unexpected(file.error());
    // A failed write returns here, and destroying file deletes the temporary.
    if (auto written = write_all(file->fd(), bytes); !written) return written;
    return file->commit();
}

std::expected<void, IoError> replace_whole_file(const std::filesystem::path& path, std::string_view text,
                                                unsigned mode) {
    return replace_whole_file(path, std::as_bytes(std::span(text)), mode);
}

std::expected<OutputFolder, IoError> OutputFolder::open(std::filesystem::path path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    return OutputFolder(std::move(path), fd);
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

OutputFolder::~OutputFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::expected<void, IoError> OutputFolder::replace_file(const std::string& name, std::span<const std::byte> bytes,
                                                        unsigned mode) const {
    const std::string temporary = name + partial_suffix();
    // Names are resolved inside the opened folder through fd_, not against the current directory.
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    auto written = write_all(fd, bytes);
    // The descriptor is closed even after a failed write, so it is never left open.
    auto closed = close_written(fd);
    if (written && closed && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0) return {};
    // The first failure wins, in the order write, close, rename. The rename's errno is read before
    // unlinkat can change it. For example, a failed write followed by a failed close reports the
    // write's error.
    const IoError failure = !written ? written.error() : !closed ? closed.error() : IoError::from_errno(errno);
    ::unlinkat(fd_, temporary.c_str(), 0);
    return std::unexpected(failure);
}

}  // namespace quillmere_dat
