#pragma once

#include <quillmere/dat/dat_file_entry.hpp>
#include <quillmere/dat/dat_header.hpp>
#include <quillmere/dat/directory_node.hpp>
#include <quillmere/dat/error/dat_error.hpp>
#include <quillmere/dat/file_entry_table.hpp>
#include <quillmere/dat/file_source.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <vector>

namespace quillmere_dat {

// One opened archive: its header, its whole directory and its read-only file
// handle. Opening reads the complete directory; afterwards a lookup is a
// binary search plus the file's own block reads, and nothing changes.
// Lookups use positioned reads only, so they never disturb one another.
// The shape of an archive's directory tree, as opening found it.
struct DirectoryShape {
    std::uint64_t nodes = 0;
    std::uint32_t depth = 0;          // levels; 0 for an empty directory
    std::uint64_t listed_entries = 0;  // entries in the nodes, repeats of an id included

    friend bool operator==(const DirectoryShape&, const DirectoryShape&) = default;
};

class DatDatabase final : public FileSource {
public:
    // A directory node is stored like a file of this many bytes.
    static constexpr std::uint32_t node_size = directory_node::size;

    static std::expected<DatDatabase, error::DatError> open(const std::filesystem::path& path);

    DatDatabase(DatDatabase&&) noexcept = default;
    DatDatabase& operator=(DatDatabase&&) noexcept = default;
    DatDatabase(const DatDatabase&) = delete;
    DatDatabase& operator=(const DatDatabase&) = delete;
    ~DatDatabase() override = default;

    // The file's bytes, decompressed when its entry is flagged compressed,
    // and as damage the Corruption of a block chain that comes back to a
    // block it has read. `NotFound` for an id the directory does not list;
    // `Io` when its blocks cannot be read.
    std::expected<FileRead, error::DatError> read_file(std::uint32_t id) const override;

    // How get_sound_file hands out a compressed file.
    enum class Contents { decompressed, as_stored };
    using FileSource::get_sound_file;
    // `entry`'s bytes, decompressed or as stored; a chain that comes back to
    // a block it has read is the error.
    std::expected<std::vector<std::uint8_t>, error::DatError> get_sound_file(
        const DatFileEntry& entry, Contents contents = Contents::decompressed) const;

    // `size` bytes gathered along the block chain that starts at the block
    // offset `offset`. Size 0 reads nothing.
    std::expected<std::vector<std::uint8_t>, error::DatError> read_file_data(
        std::uint32_t offset, std::uint32_t size) const;
    // The same, noting in `blocks` the offset of every block read, in chain
    // order (what was read before a failure stays there).
    std::expected<std::vector<std::uint8_t>, error::DatError> read_file_data(
        std::uint32_t offset, std::uint32_t size, std::vector<std::uint32_t>& blocks) const;

    [[nodiscard]] const DatHeader& header() const noexcept { return header_; }
    [[nodiscard]] std::size_t file_count() const noexcept { return entries_.size(); }
    // The directory's entry for `id`, or null.
    [[nodiscard]] const DatFileEntry* find_entry(std::uint32_t id) const noexcept;
    // Every id the directory lists, ascending.
    [[nodiscard]] std::vector<std::uint32_t> file_ids() const;
    // Every entry that counts (for an id listed twice, the one read last),
    // in id order.
    [[nodiscard]] std::span<const DatFileEntry> entries() const noexcept { return entries_.entries(); }
    [[nodiscard]] const DirectoryShape& directory_shape() const noexcept { return shape_; }
    // The ids the directory lists more than once, ascending: for each, the
    // entry read last is the one `entries()` holds.
    [[nodiscard]] std::span<const std::uint32_t> repeated_ids() const noexcept { return entries_.repeated_ids(); }
    // The archive's length in bytes when it was opened.
    [[nodiscard]] std::uint64_t file_length() const noexcept { return file_length_; }

private:
    // Owns an open file descriptor and closes it once.
    class FileHandle {
    public:
        FileHandle() noexcept = default;
        explicit FileHandle(int fd) noexcept : fd_(fd) {}
        FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
        FileHandle& operator=(FileHandle&& other) noexcept;
        FileHandle(const FileHandle&) = delete;
        FileHandle& operator=(const FileHandle&) = delete;
        ~FileHandle();

        [[nodiscard]] int get() const noexcept { return fd_; }
        int release() noexcept {
            const int fd = fd_;
            fd_ = -1;
            return fd;
        }

    private:
        int fd_ = -1;
    };

    std::expected<FileRead, error::DatError> read_entry(const DatFileEntry& entry, Contents contents) const;

    DatDatabase(FileHandle handle, std::uint64_t file_length, DatHeader header) noexcept
        : handle_(std::move(handle)), file_length_(file_length), header_(header) {}

    FileHandle handle_;
    std::uint64_t file_length_ = 0;  // the archive's length when it was opened
    DatHeader header_;
    DirectoryShape shape_;
    // The directory, sorted by id, one entry per id (24 bytes each).
    FileEntryTable entries_;
};

}  // namespace quillmere_dat
