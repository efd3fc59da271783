#include <quillmere/dat/archive_check.hpp>
#include <quillmere/dat/utils/lrs.hpp>

#include <algorithm>
#include <cstdio>
#include <string>

namespace quillmere_dat {

std::expected<void, error::DatError> check_entry(const DatDatabase& archive, const DatFileEntry& entry,
                                                 std::vector<std::uint32_t>& blocks) {
    blocks.clear();
    auto stored = archive.read_file_data(entry.offset, entry.size, blocks);
    if (!stored) return std::unexpected(std::move(stored).error());
    // A chain gathers its size before it can notice it runs in a circle, so
    // a block that comes back is looked for here.
    std::sort(blocks.begin(), blocks.end());
    if (const auto again = std::adjacent_find(blocks.begin(), blocks.end()); again != blocks.end()) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "0x%X", *again);
        return std::unexpected(error::DatError::Corruption{"block chain of file " + error::hex8(entry.id) +
                                                           " comes back to block " + offset});
    }
    if (!entry.is_compressed()) return {};
    const std::vector<std::uint8_t>& bytes = *stored;
    const std::string name = "compressed file " + error::hex8(entry.id);
    if (bytes.size() < 4) {
        return std::unexpected(error::DatError::Corruption{name + " holds " + std::to_string(bytes.size()) +
                                                           " bytes, fewer than its 4-byte size"});
    }
    const std::uint32_t declared = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                   static_cast<std::uint32_t>(bytes[2]) << 16 |
                                   static_cast<std::uint32_t>(bytes[3]) << 24;
    const std::size_t produced = utils::decompress_lrs(bytes).size();
    if (produced != declared) {
        return std::unexpected(error::DatError::Corruption{name + " gives " + std::to_string(produced) + " of the " +
                                                           std::to_string(declared) + " bytes it declares"});
    }
    return {};
}

}  // namespace quillmere_dat
