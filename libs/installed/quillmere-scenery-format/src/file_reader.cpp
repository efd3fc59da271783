/*
 * Reads files through a small handle that opens a path, takes its size once and closes the
 * descriptor when dropped, and through two reusable buffers owned by FileReader. read_whole and
 * read_pieces both fill buffer_, so a view from either is overwritten by the next call; same_bytes
 * fills buffer_ and second_buffer_ side by side. Every open or read failure becomes "read {path}"
 * wrapping the system's error code.
 */
#include <quillmere/scenery_format/file_reader.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/error/io_error.hpp>
#include <quillmere/system/files.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <utility>

namespace quillmere_scenery_format {

using quillmere_system::utf8_text;

namespace {

using quillmere_dat::error::IoError;

constexpr std::size_t piece_size = std::size_t{1} << 20;

ContextError read_error(const std::filesystem::path& path, int code) {
    return ContextError::wrap("read " + utf8_text(path), IoError::from_errno(code));
}

// An open file and its size; closed when destroyed.
class OpenFile {
public:
    static std::expected<OpenFile, ContextError> open(const std::filesystem::path& path) {
        const auto fd = quillmere_system::open_for_reading(path);
        if (!fd) return std::unexpected(read_error(path, fd.error()));
        // The handle is built before the size is asked for, so a failing size query still closes
        // the descriptor through the destructor.
        OpenFile file(*fd, path);
        const auto size = quillmere_system::regular_file_size(*fd);
        if (!size) return std::unexpected(read_error(path, size.error()));
        file.size_ = *size;
        return file;
    }
    // The source gives up its descriptor as -1, so only the moved-to handle closes it.
    OpenFile(OpenFile&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), size_(other.size_) {}
    OpenFile& operator=(OpenFile&&) = delete;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) (void)quillmere_system::close_file(fd_);
    }

    [[nodiscard]] std::uint64_t size() const { return size_; }

    // Fills `out` unless the file ends first; the bytes read.
    std::expected<std::size_t, ContextError> read(char* out, std::size_t count) {
        std::size_t done = 0;
        // read_some may return fewer bytes than asked, so this loops; a zero return is the end of
        // the file and stops with a short count.
        while (done < count) {
            const auto got = quillmere_system::read_some(
                fd_, std::span(reinterpret_cast<std::uint8_t*>(out) + done, count - done));
            if (!got) return std::unexpected(read_error(path_, got.error()));
            if (*got == 0) break;
            done += *got;
        }
        return done;
    }

private:
    OpenFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::filesystem::path path_;
    std::uint64_t size_ = 0;
};

}  // namespace

// Grows only: a larger request replaces the memory, uninitialized and without copying, which
// invalidates earlier pointers; a smaller one reuses it, so asking for 10 then 5 keeps the 10
// bytes.
char* FileReader::Buffer::at_least(std::size_t count) {
    if (size < count) {
        bytes = std::make_unique_for_overwrite<char[]>(count);
        size = count;
    }
    return bytes.get();
}

std::expected<std::string_view, ContextError> FileReader::read_whole(const std::filesystem::path& path,
                                                                     std::uint64_t limit, std::string_view what) {
    auto file = QM_TRY(OpenFile::open(path));
    if (file.size() > limit) {
        return std::unexpected(ContextError(utf8_text(path) + " holds " + std::to_string(file.size()) +
                                            " bytes, more than " + std::string(what) + " (" + std::to_string(limit) +
                                            " bytes)"));
    }
    // One byte more than the size tells a file that grew since.
    const auto size = static_cast<std::size_t>(file.size());
    char* bytes = buffer_.at_least(size + 1);
    const std::size_t got = QM_TRY(file.read(bytes, size + 1));
    // got is size+1 when the file grew and less than size when it shrank; a 100-byte file
    // returning 101 or 90 bytes both fail here.
    if (got != size) return std::unexpected(ContextError("read " + utf8_text(path) + ": the file changed while read"));
    return std::string_view(bytes, size);
}

std::expected<void, ContextError> FileReader::read_pieces(const std::filesystem::path& path,
                                                          const std::function<void(std::string_view)>& piece) {
    auto file = QM_TRY(OpenFile::open(path));
    // Each piece's view is overwritten by the next read, so the callback must use or copy it
    // before returning; an empty file never calls it.
    char* bytes = buffer_.at_least(piece_size);
    while (true) {
        const std::size_t got = QM_TRY(file.read(bytes, piece_size));
        if (got == 0) return {};
        piece(std::string_view(bytes, got));
    }
}

std::expected<bool, ContextError> FileReader::same_bytes(const std::filesystem::path& a,
                                                         const std::filesystem::path& b) {
    auto file_a = QM_TRY(OpenFile::open(a));
    auto file_b = QM_TRY(OpenFile::open(b));
    // Differing sizes answer false without reading a byte.
    if (file_a.size() != file_b.size()) return false;
    // Exactly the bytes the sizes promise: a file that changes meanwhile
    // shows as differing (and is then read again whole).
    std::uint64_t left = file_a.size();
    // A file smaller than 1 MiB gets buffers only its size; two empty files skip the loop and are
    // equal.
    const auto piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece_size));
    char* a_bytes = buffer_.at_least(piece);
    char* b_bytes = second_buffer_.at_least(piece);
    while (left > 0) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece));
        const std::size_t got_a = QM_TRY(file_a.read(a_bytes, count));
        const std::size_t got_b = QM_TRY(file_b.read(b_bytes, count));
        // A short read from either file, meaning it shrank, counts as differing.
        if (got_a != count || got_b != count || std::memcmp(a_bytes, b_bytes, count) != 0) {
            return false;
        }
        left -= count;
    }
    return true;
}

}  // namespace quillmere_scenery_format
