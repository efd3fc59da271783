// Files, console and pages on Windows, through the C runtime's descriptors
// and, where the runtime has no equivalent, the system's own calls.
#ifdef _WIN32

#include <quillmere/system/console.hpp>
#include <quillmere/system/files.hpp>
#include <quillmere/system/pages.hpp>

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace quillmere_system {

namespace {

// The errno value nearest to a failure of the system's own calls.
ErrorNumber errno_of(DWORD error) {
    // Maps a system error code to the nearest errno, so callers see one kind of error whether the
    // runtime or the system's own call failed. For example, ERROR_SHARING_VIOLATION gives EACCES,
    // and any code not listed gives EIO.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        case ERROR_DIRECTORY: return EISDIR;
        case ERROR_INVALID_HANDLE: return EBADF;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return ENOMEM;
        case ERROR_INVALID_PARAMETER:
        case ERROR_INVALID_NAME: return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
        default: return EIO;
    }
}

// The most one call of the runtime moves.
constexpr std::size_t most_per_call = INT_MAX;

// _get_osfhandle gives the system handle behind a runtime descriptor, or INVALID_HANDLE_VALUE for
// a bad one, which the callers check for.
HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

Result<int> open_for_reading(const std::filesystem::path& path) {
    // _O_BINARY stops the runtime from translating line ends or treating a Ctrl-Z byte as end of
    // file. _O_NOINHERIT keeps the descriptor out of child processes.
    const int fd = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return std::unexpected(errno);
    return fd;
}

Result<int> create_for_writing(const std::filesystem::path& path, bool exclusive, unsigned /*mode*/) {
    // The mode argument is ignored, and the file is always made readable and writable. With
    // exclusive, _O_EXCL makes an existing file fail with EEXIST; otherwise _O_TRUNC empties it.
    const int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (exclusive ? _O_EXCL : _O_TRUNC);
    const int fd = ::_wopen(path.c_str(), flags, _S_IREAD | _S_IWRITE);
    if (fd < 0) return std::unexpected(errno);
    return fd;
}

Result<std::uint64_t> file_size(int fd) {
    // _filelengthi64 returns -1 with errno set on failure, so a negative size is the only error
    // case.
    const long long size = ::_filelengthi64(fd);
    if (size < 0) return std::unexpected(errno);
    return static_cast<std::uint64_t>(size);
}

Result<std::uint64_t> regular_file_size(int fd) {
    struct _stat64 status {};
    if (::_fstat64(fd, &status) != 0) return std::unexpected(errno);
    const auto kind = status.st_mode & _S_IFMT;
    // Unlike file_size, anything but a regular file is refused: a directory gives EISDIR, and any
    // other kind gives EINVAL.
    if (kind != _S_IFREG) return std::unexpected(kind == _S_IFDIR ? EISDIR : EINVAL);
    return static_cast<std::uint64_t>(status.st_size);
}

Result<std::size_t> read_some(int fd, std::span<std::uint8_t> out) {
    // _read takes an unsigned count and returns an int, so one call asks for at most INT_MAX
    // bytes. A larger span comes back short, and 0 means end of file.
    const int got = ::_read(fd, out.data(), static_cast<unsigned>(std::min(out.size(), most_per_call)));
    if (got < 0) return std::unexpected(errno);
    return static_cast<std::size_t>(got);
}

namespace {

Result<std::size_t> read_at(HANDLE file, std::uint64_t offset, std::span<std::uint8_t> out) {
    OVERLAPPED at{};
    // ReadFile takes the offset as two 32-bit halves. For example, offset 0x100000010 gives Offset
    // 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // ReadFile takes a DWORD count, so a span larger than MAXDWORD is clipped and the read comes
    // back short.
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(out.size(), MAXDWORD));
    if (::ReadFile(file, out.data(), wanted, &got, &at) == 0) {
        const DWORD error = ::GetLastError();
        // Reading at or past the end with an explicit offset fails with ERROR_HANDLE_EOF; that
        // becomes 0 bytes, the same as a read at the end.
        if (error == ERROR_HANDLE_EOF) return 0;
        return std::unexpected(errno_of(error));
    }
    return static_cast<std::size_t>(got);
}

}  // namespace

Result<std::size_t> read_some_at(int fd, std::uint64_t offset, std::span<std::uint8_t> first,
                                 std::span<std::uint8_t> second) {
    const HANDLE file = handle_of(fd);
    if (file == INVALID_HANDLE_VALUE) return std::unexpected(EBADF);
    auto got = read_at(file, offset, first);
    // Second is read only when first was filled completely. A failure, a short first read or an
    // empty second returns the first result as it is. For example, offset 4 with spans of 4 and 6
    // reads 4 bytes, then 6 bytes at offset 8, for 10 in all.
    if (!got || *got < first.size() || second.empty()) return got;
    auto more = read_at(file, offset + first.size(), second);
    if (!more) return first.size();  // the second request's failure shows on the next read
    return first.size() + *more;
}

Result<void> write_all(int fd, std::span<const std::byte> bytes) {
    std::size_t written = 0;
    // _write may take fewer bytes than offered, so the loop repeats from where the last call
    // stopped, at most INT_MAX bytes per call.
    while (written < bytes.size()) {
        const auto piece = static_cast<unsigned>(std::min(bytes.size() - written, most_per_call));
        const int n = ::_write(fd, bytes.data() + written, piece);
        if (n < 0) return std::unexpected(errno);
        written += static_cast<std::size_t>(n);
    }
    return {};
}

Result<void> close_file(int fd) {
    if (::_close(fd) != 0) return std::unexpected(errno);
    return {};
}

Result<void> replace_with(const std::filesystem::path& from, const std::filesystem::path& to) {
    // MOVEFILE_REPLACE_EXISTING lets the move overwrite the target. MOVEFILE_WRITE_THROUGH makes
    // the call return only once the move is on disk.
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        return std::unexpected(errno_of(::GetLastError()));
    }
    return {};
}

// The result of _wunlink is discarded: this is cleanup whose failure nobody reports.
void remove_quietly(const std::filesystem::path& path) noexcept { ::_wunlink(path.c_str()); }

std::string process_id_text() { return std::to_string(::GetCurrentProcessId()); }

std::string error_text(ErrorNumber code) {
    char buffer[256];
    // If strerror_s cannot describe the code, the text falls back to the number, for example
    // "error 5".
    if (::strerror_s(buffer, sizeof buffer, code) != 0) return "error " + std::to_string(code);
    return buffer;
}

Result<WritingFolder> WritingFolder::open(std::filesystem::path path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A missing path gives the mapped system error, such as ENOENT, and a path to a file gives
    // ENOTDIR. No descriptor is held: fd_ stays -1 and only the path is used later.
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::unexpected(errno_of(::GetLastError()));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::unexpected(ENOTDIR);
    return WritingFolder(std::move(path), -1);
}

WritingFolder::WritingFolder(WritingFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

WritingFolder::~WritingFolder() = default;

Result<void> WritingFolder::replace_file(const std::string& name, const std::string& temporary,
                                         std::span<const std::byte> bytes, unsigned mode) const {
    // No unnamed files here: always a temporary name, then the move.
    const std::filesystem::path temporary_path = path_ / temporary;
    // The temporary is created exclusively, so a leftover temporary of the same name makes the
    // call fail with EEXIST instead of being overwritten.
    const auto fd = create_for_writing(temporary_path, true, mode);
    if (!fd) return std::unexpected(fd.error());
    auto written = write_all(*fd, bytes);
    // The descriptor is closed even when writing failed, so it never stays open. A write error
    // takes precedence over a close error in the result.
    auto closed = close_file(*fd);
    if (written && closed) {
        auto placed = replace_with(temporary_path, path_ / name);
        if (placed) return {};
        // After a failed move the temporary is removed, and the move's error is returned.
        remove_quietly(temporary_path);
        return placed;
    }
    remove_quietly(temporary_path);
    return std::unexpected(!written ? written.error() : closed.error());
}

namespace {

// GetConsoleMode succeeds only on a console handle, so redirected files and pipes give false here.
bool console_mode(std::FILE* stream, DWORD& mode) {
    const HANDLE handle = handle_of(::_fileno(stream));
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

void ask_for_sequences(std::FILE* stream) {
    DWORD mode = 0;
    // Virtual terminal processing is turned on only when it is off, and a failing SetConsoleMode
    // is ignored. follows_terminal_sequences reads the mode back to see whether it took.
    if (console_mode(stream, mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) {
        ::SetConsoleMode(handle_of(::_fileno(stream)), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

}  // namespace

// Binary mode keeps the runtime from turning "\n" into "\r\n" on output, and the UTF-8 code page
// makes the console show UTF-8 bytes as text.
void prepare_standard_streams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    ask_for_sequences(stdout);
    ask_for_sequences(stderr);
}

bool is_terminal(std::FILE* stream) {
    DWORD mode = 0;
    return console_mode(stream, mode);
}

bool follows_terminal_sequences(std::FILE* stream) {
    // Anything but a console passes the bytes on as they are.
    DWORD mode = 0;
    // For example, output redirected to a file gives true, and a console whose flag could not be
    // set gives false.
    return !console_mode(stream, mode) || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::byte* map_pages(std::size_t size, std::size_t alignment) {
    // _aligned_malloc needs a power-of-two alignment and returns null on failure. The block must
    // go back through _aligned_free, as unmap_pages does, which ignores the size.
    return static_cast<std::byte*>(::_aligned_malloc(size, alignment));
}

void unmap_pages(std::byte* block, std::size_t /*size*/) noexcept { ::_aligned_free(block); }

}  // namespace quillmere_system

#endif  // _WIN32
