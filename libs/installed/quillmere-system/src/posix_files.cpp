// Files, console and pages on POSIX systems.
#ifndef _WIN32

#include <quillmere/system/console.hpp>
#include <quillmere/system/files.hpp>
#include <quillmere/system/pages.hpp>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quillmere_system {

Result<int> open_for_reading(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    return fd;
}

Result<int> create_for_writing(const std::filesystem::path& path, bool exclusive, unsigned mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC), mode);
    if (fd < 0) return std::unexpected(errno);
    return fd;
}

Result<std::uint64_t> file_size(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::unexpected(errno);
    return status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

Result<std::uint64_t> regular_file_size(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::unexpected(errno);
    if (!S_ISREG(status.st_mode)) return std::unexpected(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    return static_cast<std::uint64_t>(status.st_size);
}

Result<std::size_t> read_some(int fd, std::span<std::uint8_t> out) {
    for (;;) {
        const ssize_t got = ::read(fd, out.data(), out.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(errno);
    }
}

Result<std::size_t> read_some_at(int fd, std::uint64_t offset, std::span<std::uint8_t> first,
                                 std::span<std::uint8_t> second) {
    // Both parts in one request: one system call where two reads would
    // take two.
    std::array<iovec, 2> parts{{{first.data(), first.size()}, {second.data(), second.size()}}};
    for (;;) {
        const ssize_t got = ::preadv(fd, parts.data(), second.empty() ? 1 : 2, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(errno);
    }
}

Result<void> write_all(int fd, std::span<const std::byte> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    return {};
}

Result<void> close_file(int fd) {
    if (::close(fd) != 0 && errno != EINTR) return std::unexpected(errno);
    return {};
}

Result<void> replace_with(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(errno);
    return {};
}

void remove_quietly(const std::filesystem::path& path) noexcept { ::unlink(path.c_str()); }

std::string process_id_text() { return std::to_string(::getpid()); }

std::string error_text(ErrorNumber code) {
    // strerror_r (GNU form) never fails; it may return a static string.
    char buffer[256];
    return ::strerror_r(code, buffer, sizeof buffer);
}

Result<WritingFolder> WritingFolder::open(std::filesystem::path path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(errno);
    return WritingFolder(std::move(path), fd);
}

WritingFolder::WritingFolder(WritingFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

WritingFolder::~WritingFolder() {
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
                      ErrorNumber& failure) {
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
    if (auto closed = close_file(fd); !closed) {
        failure = closed.error();
        ::unlinkat(folder, name.c_str(), 0);
        return Unnamed::failed;
    }
    return Unnamed::placed;
}

}  // namespace

Result<void> WritingFolder::replace_file(const std::string& name, const std::string& temporary,
                                         std::span<const std::byte> bytes, unsigned mode) const {
    ErrorNumber failure = EIO;
    switch (write_unnamed(fd_, name, bytes, mode, failure)) {
        case Unnamed::placed: return {};
        case Unnamed::failed: return std::unexpected(failure);
        case Unnamed::not_placed: break;
    }
    const int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return std::unexpected(errno);
    auto written = write_all(fd, bytes);
    auto closed = close_file(fd);
    if (written && closed && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) == 0) return {};
    failure = !written ? written.error() : !closed ? closed.error() : errno;
    ::unlinkat(fd_, temporary.c_str(), 0);
    return std::unexpected(failure);
}

void prepare_standard_streams() {}

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

bool follows_terminal_sequences(std::FILE* /*stream*/) { return true; }

std::byte* map_pages(std::size_t size, std::size_t alignment) {
    // One alignment more than asked, so an aligned start fits; the slack on
    // either side goes back at once.
    const std::size_t mapped = size + alignment;
    void* region = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(region);
    const std::uintptr_t aligned = (start + alignment - 1) / alignment * alignment;
    if (aligned > start) ::munmap(region, aligned - start);
    if (const std::uintptr_t tail = start + mapped - (aligned + size); tail > 0) {
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    }
    auto* block = reinterpret_cast<std::byte*>(aligned);
    // A request: without huge pages the block is ordinary memory.
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void unmap_pages(std::byte* block, std::size_t size) noexcept { ::munmap(block, size); }

}  // namespace quillmere_system

#endif  // !_WIN32
