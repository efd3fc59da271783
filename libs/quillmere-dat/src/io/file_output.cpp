#include <quillmere/dat/file_output.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace quillmere_dat
