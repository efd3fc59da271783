/*
 * Checks one directory entry's file. It reads the block chain while noting every block, reports a
 * block the chain visits twice, and for a compressed file compares the decompressed length with
 * the u32 size its stored bytes begin with.
 */
#include "archive/block_chain.hpp"

#include <quillmere/dat/archive_check.hpp>
#include <quillmere/dat/utils/lrs.hpp>

#include <string>

namespace quillmere_dat {

std::expected<void, error::DatError> check_entry(const DatDatabase& archive, const DatFileEntry& entry,
                                                 std::vector<std::uint32_t>& blocks) {
    // The caller's vector is reused across entries, so it is emptied first; repeated_block must
    // sort only this read's offsets.
    blocks.clear();
    auto stored = archive.read_file_data(entry.offset, entry.size, blocks);
    if (!stored) return std::unexpected(std::move(stored).error());
    // A chain gathers its size before it can notice it runs in a circle, so
    // a block that comes back is looked for here.
    if (const auto again = archive::repeated_block(blocks)) return std::unexpected(archive::chain_comes_back(entry.id, *again));
    if (!entry.is_compressed()) return {};
    const std::vector<std::uint8_t>& bytes = *stored;
    const std::string name = "compressed file " + error::hex8(entry.id);
    // decompress_lrs returns fewer than 4 bytes unchanged, so a file too short to hold its size is
    // reported here instead.
    if (bytes.size() < 4) {
        return std::unexpected(error::DatError::Corruption{name + " holds " + std::to_string(bytes.size()) +
                                                           " bytes, fewer than its 4-byte size"});
    }
    // This is the little-endian size prefix that decompress_lrs itself stops at.
    const std::uint32_t declared = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24;
    // decompress_lrs never fails and never goes past the declared size, so a damaged stream shows
    // as a shorter output. For example, declared 500 with tokens ending after 320 gives "gives 320
    // of the 500 bytes it declares".
    const std::size_t produced = utils::decompress_lrs(bytes).size();
    if (produced != declared) {
        return std::unexpected(error::DatError::Corruption{name + " gives " + std::to_string(produced) + " of the " +
                                                           std::to_string(declared) + " bytes it declares"});
    }
    return {};
}

}  // namespace quillmere_dat
