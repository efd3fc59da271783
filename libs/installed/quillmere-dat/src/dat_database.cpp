#include "archive/block_chain.hpp"
#include "archive/directory_walk.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/utils/lrs.hpp>
#include <quillmere/system/files.hpp>

#include <algorithm>
#include <array>
#include <optional>

namespace quillmere_dat {

namespace {

using error::DatError;
using error::IoError;

// What reads from `offset` on delivered: `got` bytes, then either the end of
// `out` or of the file, or the system's error.
struct ReadFrom {
    std::size_t got = 0;
    std::optional<IoError> failure;
};

ReadFrom read_up_to(int fd, std::uint64_t offset, std::span<std::uint8_t> out) {
    ReadFrom result;
    while (result.got < out.size()) {
        const auto got = quillmere_system::read_some_at(fd, offset + result.got, out.subspan(result.got));
        if (!got) {
            result.failure = IoError::from_errno(got.error());
            break;
        }
        if (*got == 0) break;
        result.got += *got;
    }
    return result;
}

// The header is read field by field from the bytes that reads from 0x140
// delivered. A field those bytes do not cover fails inside its
// frame: with the end of data when the file ends there, with the system's
// error when a read failed there (a directory, a device error), so either
// comes back as BinRead naming the field.
std::expected<DatHeader, DatError> read_header(int fd) {
    std::array<std::uint8_t, DatHeader::packed_size> raw{};
    const ReadFrom read = read_up_to(fd, DatHeader::offset, raw);
    utils::ByteReader reader(std::span<const std::uint8_t>(raw.data(), read.got));
    auto header = DatHeader::unpack(reader);
    if (header) return std::move(*header);
    if (!read.failure) return std::unexpected(std::move(header).error());
    error::ReadError failed(*read.failure);
    for (const error::FieldFrame& frame : header.error().frames()) std::move(failed).with_frame(frame);
    return std::unexpected(std::move(failed));
}

}  // namespace

DatDatabase::FileHandle& DatDatabase::FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) (void)quillmere_system::close_file(fd_);
        fd_ = other.release();
    }
    return *this;
}

DatDatabase::FileHandle::~FileHandle() {
    if (fd_ >= 0) (void)quillmere_system::close_file(fd_);
}

std::expected<DatDatabase, DatError> DatDatabase::open(const std::filesystem::path& path) {
    const auto opened = quillmere_system::open_for_reading(path);
    if (!opened) return std::unexpected(DatError::PathError{path, IoError::from_errno(opened.error())});
    const int fd = *opened;
    // From here on every early return closes the file.
    FileHandle handle(fd);

    // The length bounds every chain walk and every buffer made from sizes the
    // archive declares.
    const auto length = quillmere_system::file_size(fd);
    if (!length) return std::unexpected(IoError::from_errno(length.error()));
    const std::uint64_t file_length = *length;

    const DatHeader header = QM_TRY(read_header(fd));
    const archive::BlockChainReader chains(fd, header.block_size, file_length);
    // Each node of a well-formed directory has node_size bytes of the archive
    // to itself, which bounds how many there can be.
    const std::uint64_t max_nodes = file_length / node_size + 1;
    // One buffer serves every node.
    std::array<std::uint8_t, node_size> node{};
    FileEntryTable::Builder table;
    const auto read_node = [&](std::uint32_t offset) -> std::expected<std::span<const std::uint8_t>, DatError> {
        QM_TRY_VOID(chains.read_into(offset, node));
        return std::span<const std::uint8_t>(node);
    };
    const auto collect = [&table](std::span<const DatFileEntry> entries, bool leaf) { table.add(entries, leaf); };
    const archive::WalkSummary walked = QM_TRY(archive::walk_directory(read_node, header.root_offset, max_nodes, collect));

    DatDatabase database(std::move(handle), file_length, header);
    database.entries_ = std::move(table).finish(walked.search_tree);
    database.shape_ = {walked.nodes, walked.depth, walked.entries};
    return database;
}

std::expected<std::vector<std::uint8_t>, DatError> DatDatabase::read_file_data(
    std::uint32_t offset, std::uint32_t size) const {
    return archive::BlockChainReader(handle_.get(), header_.block_size, file_length_)
        .read(offset, size);
}

std::expected<std::vector<std::uint8_t>, DatError> DatDatabase::read_file_data(
    std::uint32_t offset, std::uint32_t size, std::vector<std::uint32_t>& blocks) const {
    return archive::BlockChainReader(handle_.get(), header_.block_size, file_length_)
        .read(offset, size, &blocks);
}

std::expected<FileRead, DatError> DatDatabase::read_entry(const DatFileEntry& entry, Contents contents) const {
    // Every read notes its blocks, so that a chain that comes back on itself
    // is told from a sound one; the list is kept per thread.
    thread_local std::vector<std::uint32_t> blocks;
    blocks.clear();
    FileRead read{QM_TRY(read_file_data(entry.offset, entry.size, blocks)), std::nullopt};
    if (const auto again = archive::repeated_block(blocks)) read.damage = archive::chain_comes_back(entry.id, *again);
    if (entry.is_compressed() && contents == Contents::decompressed) read.bytes = utils::decompress_lrs(read.bytes);
    return read;
}

std::expected<FileRead, DatError> DatDatabase::read_file(std::uint32_t id) const {
    const DatFileEntry* entry = find_entry(id);
    if (entry == nullptr) return std::unexpected(DatError::NotFound{id});
    return read_entry(*entry, Contents::decompressed);
}

std::expected<std::vector<std::uint8_t>, DatError> DatDatabase::get_sound_file(const DatFileEntry& entry,
                                                                               Contents contents) const {
    return sound_bytes(read_entry(entry, contents));
}

const DatFileEntry* DatDatabase::find_entry(std::uint32_t id) const noexcept { return entries_.find(id); }

std::vector<std::uint32_t> DatDatabase::file_ids() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(entries_.size());
    for (const DatFileEntry& entry : entries_.entries()) ids.push_back(entry.id);
    return ids;
}

}  // namespace quillmere_dat
