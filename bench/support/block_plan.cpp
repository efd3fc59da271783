/*
 * Plans a DAT archive's block reads with raw system calls. RawArchive opens the file and reads its
 * header. chain_reads follows a file's linked blocks into a list of (offset, length) reads.
 * directory walks the directory tree through those chains, collecting both the reads and the file
 * entries. perform_reads replays such a list into one scratch buffer, and longest gives the size
 * that buffer needs. Any inconsistency in the archive stops setup through setup_failure.
 */
#include "block_plan.hpp"

#include "bench_data.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/directory_node.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_set>

namespace quillmere_bench {

namespace {

namespace node_layout = quillmere_dat::directory_node;

// Little-endian: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t load_u32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// pread leaves the file position alone, so calls at different offsets do not disturb one another;
// EINTR retries, while an error or end of file before length bytes stops setup.
void read_fully(int fd, std::uint8_t* out, std::size_t length, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) setup_failure("archive ends inside a block at offset " + std::to_string(offset));
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace

// The file length taken here later bounds chain_reads' loop check; the header is read at its fixed
// offset and unpacked from those bytes.
RawArchive::RawArchive(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) setup_failure("cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0) setup_failure("cannot stat " + path.string());
    length_ = static_cast<std::uint64_t>(status.st_size);
    std::array<std::uint8_t, quillmere_dat::DatHeader::packed_size> raw{};
    read_fully(fd_, raw.data(), raw.size(), quillmere_dat::DatHeader::offset);
    quillmere_dat::utils::ByteReader reader(raw);
    auto header = quillmere_dat::DatHeader::unpack(reader);
    if (!header) setup_failure("unreadable header in " + path.string());
    header_ = *header;
    // The first 4 bytes of every block link to the next block, so a block size of 4 or less would
    // leave a payload of zero or wrap the unsigned subtraction in chain_reads.
    if (header_.block_size <= 4) setup_failure("blocks without payload in " + path.string());
}

RawArchive::~RawArchive() {
    if (fd_ >= 0) ::close(fd_);
}

// Each recorded read covers a whole block's link plus its chunk. A zero link marks the last block,
// which takes everything left. For example, with 256-byte blocks (252-byte payload) and size 600:
// 256, then 256, leaving 96, and a final block with a zero link gives 100. Size zero gives no
// reads.
std::vector<BlockRead> RawArchive::chain_reads(std::uint32_t offset, std::uint32_t size) const {
    std::vector<BlockRead> reads;
    const std::uint32_t payload = header_.block_size - 4;
    std::uint32_t remaining = size;
    std::uint32_t block = offset;
    while (remaining > 0) {
        // A chain longer than the number of blocks the file could hold, plus one, must revisit a
        // block.
        if (reads.size() > length_ / header_.block_size + 1) setup_failure("a block chain loops");
        std::array<std::uint8_t, 4> link{};
        // These link reads happen while planning; they are not added to the returned plan except
        // as part of each block's read.
        read_fully(fd_, link.data(), link.size(), block);
        const std::uint32_t next = load_u32(link.data());
        const std::uint32_t chunk = next == 0 ? remaining : std::min(payload, remaining);
        reads.push_back({block, 4 + chunk});
        remaining -= chunk;
        block = next;
    }
    return reads;
}

// Depth-first from the root over a stack of node offsets. A zero offset is an empty child slot and
// is skipped, and visited turns a cycle into a setup failure rather than an endless loop. Entries
// are appended in visiting order.
RawArchive::Directory RawArchive::directory() const {
    Directory directory;
    std::vector<std::uint32_t> pending{header_.root_offset};
    std::unordered_set<std::uint32_t> visited;
    std::vector<std::uint8_t> node(quillmere_dat::DatDatabase::node_size);
    while (!pending.empty()) {
        const std::uint32_t offset = pending.back();
        pending.pop_back();
        if (offset == 0) continue;
        if (!visited.insert(offset).second) setup_failure("a directory node is reached twice");
        std::size_t filled = 0;
        for (const BlockRead& read : chain_reads(offset, quillmere_dat::DatDatabase::node_size)) {
            directory.reads.push_back(read);
            // Each block's payload follows its 4-byte link, and read.length - 4 is exactly the
            // chunk chain_reads assigned to it.
            read_fully(fd_, node.data() + filled, read.length - 4, read.offset + 4);
            filled += read.length - 4;
        }
        const std::uint32_t entry_count = load_u32(node.data() + node_layout::entry_count_at);
        if (entry_count > node_layout::max_entries) setup_failure("a directory node lists more than 61 entries");
        quillmere_dat::utils::ByteReader reader(node);
        reader.set_position(node_layout::entries_at);
        for (std::uint32_t i = 0; i < entry_count; ++i) {
            directory.entries.push_back(*quillmere_dat::DatFileEntry::unpack(reader));
        }
        // A zero first child slot marks a leaf, so none of its slots are followed.
        if (load_u32(node.data() + node_layout::children_at) == 0) continue;
        // A node with n entries has n + 1 child slots, pushed from last to first so slot 0 is
        // popped first. For example, 3 entries push slots 3, 2, 1, 0.
        for (std::size_t slot = std::min<std::size_t>(entry_count, node_layout::max_entries) + 1; slot-- > 0;) {
            pending.push_back(load_u32(node.data() + node_layout::children_at + slot * 4));
        }
    }
    return directory;
}

// Gives zero for an empty list; this is the scratch size perform_reads needs for the same list.
std::uint32_t longest(std::span<const BlockRead> reads) {
    std::uint32_t most = 0;
    for (const BlockRead& read : reads) most = std::max(most, read.length);
    return most;
}

// Every read lands at the start of scratch, overwriting the previous one, so scratch must hold at
// least longest(reads) bytes. The result is the sum of the lengths read.
std::uint64_t perform_reads(int fd, std::span<const BlockRead> reads, std::span<std::uint8_t> scratch) {
    std::uint64_t total = 0;
    for (const BlockRead& read : reads) {
        std::size_t done = 0;
        while (done < read.length) {
            const ssize_t got =
                ::pread(fd, scratch.data() + done, read.length - done, static_cast<off_t>(read.offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) setup_failure("a planned read failed");
            done += static_cast<std::size_t>(got);
        }
        total += done;
    }
    return total;
}

}  // namespace quillmere_bench
