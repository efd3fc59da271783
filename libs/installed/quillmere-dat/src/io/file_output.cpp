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
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    return ReplacementFile(std::move(path), std::move(temporary), fd);
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      placed_(std::exchange(other.placed_, true)) {}

ReplacementFile::~ReplacementFile() { discard(); }

void ReplacementFile::discard() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!placed_) {
        ::unlink(temporary_.c_str());
        placed_ = true;
    }
}

std::expected<void, IoError> ReplacementFile::commit() {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        const int error_number = errno;
        discard();
        return std::unexpected(IoError::from_errno(error_number));
    }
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

namespace {

// What became of writing a file as an unnamed file of the folder.
enum class Unnamed { placed, failed, not_placed };

// Writes `bytes` to a file the folder holds under no name, then links it in
// as `name`: it appears whole or not at all, and a failure leaves nothing
// behind, not even a temporary name. `not_placed` when the system cannot do
// this here (no unnamed files on this file system, no /proc to link through)
// or `name` already exists; the caller then writes under a temporary name.
Unnamed write_unnamed(int folder, const std::string& name, std::span<const std::byte> bytes, unsigned mode,
                      IoError& failure) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return Unnamed::not_placed;
    if (auto written = write_all(fd, bytes); !written) {
        failure = written.error();
        ::close(fd);
        return Unnamed::failed;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        ::close(fd);
        return Unnamed::not_placed;
    }
    if (auto closed = close_written(fd); !closed) {
        failure = closed.error();
        ::unlinkat(folder, name.c_str(), 0);
        return Unnamed::failed;
    }
    return Unnamed::placed;
}

}  // namespace

std::expected<void, IoError> OutputFolder::replace_file(const std::string& name, std::span<const std::byte> bytes,
                                                        unsigned mode) const {
    // A new name costs one directory entry this way, where a temporary name
    // and a rename cost two.
    IoError failure = IoError::from_errno(EIO);
    switch (write_unnamed(fd_, name, bytes, mode, failure)) {
        case Unnamed::placed: return {};
        case Unnamed::failed: return std::unexpected(failure);
        case Unnamed::not_placed: break;
    }
    const std::string temporary = name + partial_suffix();
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(IoError::from_errno(errno));
    auto written = write_all(fd, bytes);
    auto closed = close_written(fd);
    if (written && closed && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0) return {};
    failure = !written ? written.error() : !closed ? closed.error() : IoError::from_errno(errno);
    ::unlinkat(fd_, temporary.c_str(), 0);
    return std::unexpected(failure);
}

}  // namespace quillmere_dat
