/*
 * Writes files to disk in two ways. Plain writes go straight to the target. Replacements go to a
 * sibling temporary named with a partial suffix, which is then put in place of the target.
 * System-layer results become IoError through as_io. ReplacementFile owns the open descriptor and
 * the temporary until commit succeeds, and its destructor discards both otherwise. OutputFolder
 * hands the same naming scheme to a folder-level writer.
 */
#include <quillmere/dat/file_output.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/system/files.hpp>

#include <atomic>
#include <string>
#include <utility>

namespace quillmere_dat {

using error::IoError;

namespace {

// Turns a system result into an IoError built from its errno value; for void results only success
// or failure is kept.
template <typename T>
std::expected<T, IoError> as_io(quillmere_system::Result<T> result) {
    if (!result) return std::unexpected(IoError::from_errno(result.error()));
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*result);
    }
}

// ".partial-{pid}-{n}": what a file is called until it is whole. The number
// makes the names of one process's files distinct.
std::string partial_suffix() {
    // The process id is computed once per process; the counter is atomic, so concurrent callers
    // still get distinct numbers.
    static const std::string pid = quillmere_system::process_id_text();
    static std::atomic<unsigned> serial{0};
    return ".partial-" + pid + "-" + std::to_string(serial++);
}

}  // namespace

std::expected<void, IoError> write_all(int fd, std::span<const std::byte> bytes) {
    return as_io(quillmere_system::write_all(fd, bytes));
}

std::expected<void, IoError> write_all(int fd, std::string_view text) {
    return write_all(fd, std::as_bytes(std::span(text)));
}

std::expected<void, IoError> write_whole_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                                              unsigned mode) {
    const int fd = QM_TRY(as_io(quillmere_system::create_for_writing(path, false, mode)));
    // The descriptor is closed below whether or not the write succeeded, so it never leaks.
    auto written = write_all(fd, bytes);
    // A failed close after a good write is a failure too (a full disk may
    // only show here); after a failed write the write's error is the one.
    auto closed = as_io(quillmere_system::close_file(fd));
    if (!written) return written;
    return closed;
}

std::expected<void, IoError> write_whole_file(const std::filesystem::path& path, std::string_view text,
                                              unsigned mode) {
    return write_whole_file(path, std::as_bytes(std::span(text)), mode);
}

// The temporary sits beside path with the suffix appended, e.g. out.dat.partial-1234-0 for the
// first one made in process 1234.
std::expected<ReplacementFile, IoError> ReplacementFile::create(std::filesystem::path path, unsigned mode) {
    std::filesystem::path temporary = path;
    temporary += partial_suffix();
    const int fd = QM_TRY(as_io(quillmere_system::create_for_writing(temporary, true, mode)));
    return ReplacementFile(std::move(path), std::move(temporary), fd);
}

// The moved-from object is left with no descriptor and marked placed, so its destructor neither
// closes nor removes anything.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : path_(std::move(other.path_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      placed_(std::exchange(other.placed_, true)) {}

ReplacementFile::~ReplacementFile() { discard(); }

// Repeat calls do nothing more: fd_ is reset to -1 and placed_ set, so later calls, the
// destructor's included, find nothing to undo. Close errors are ignored here.
void ReplacementFile::discard() noexcept {
    if (fd_ >= 0) (void)quillmere_system::close_file(std::exchange(fd_, -1));
    if (!placed_) {
        quillmere_system::remove_quietly(temporary_);
        placed_ = true;
    }
}

// Closing comes before placing, so an error that only surfaces at close stops the replacement. On
// either failure the temporary is removed.
std::expected<void, IoError> ReplacementFile::commit() {
    auto closed = as_io(quillmere_system::close_file(std::exchange(fd_, -1)));
    if (!closed) {
        discard();
        return closed;
    }
    auto placed = as_io(quillmere_system::replace_with(temporary_, path_));
    if (!placed) {
        discard();
        return placed;
    }
    // From here the temporary has become the target, so the destructor must not remove it.
    placed_ = true;
    return {};
}

std::expected<void, IoError> replace_whole_file(const std::filesystem::path& path, std::span<const std::byte> bytes,
                                                unsigned mode) {
    // If the write fails, the early return destroys file, whose destructor closes and removes the
    // temporary.
    auto file = QM_TRY(ReplacementFile::create(path, mode));
    QM_TRY_VOID(write_all(file.fd(), bytes));
    return file.commit();
}

std::expected<void, IoError> replace_whole_file(const std::filesystem::path& path, std::string_view text,
                                                unsigned mode) {
    return replace_whole_file(path, std::as_bytes(std::span(text)), mode);
}

std::expected<OutputFolder, IoError> OutputFolder::open(std::filesystem::path path) {
    auto folder = QM_TRY(as_io(quillmere_system::WritingFolder::open(std::move(path))));
    return OutputFolder(std::make_unique<quillmere_system::WritingFolder>(std::move(folder)));
}

OutputFolder::OutputFolder(std::unique_ptr<quillmere_system::WritingFolder> folder) : folder_(std::move(folder)) {}
OutputFolder::OutputFolder(OutputFolder&& other) noexcept = default;
OutputFolder::~OutputFolder() = default;

const std::filesystem::path& OutputFolder::path() const noexcept { return folder_->path(); }

std::expected<void, IoError> OutputFolder::replace_file(const std::string& name, std::span<const std::byte> bytes,
                                                        unsigned mode) const {
    // Same suffix scheme, with the temporary named inside the folder beside name.
    return as_io(folder_->replace_file(name, name + partial_suffix(), bytes, mode));
}

}  // namespace quillmere_dat
