#pragma once

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/dat_file_entry.hpp>
#include <quillmere/dat/error/dat_error.hpp>

#include <cstdint>
#include <expected>
#include <vector>

namespace quillmere_dat {

// Reads `entry`'s block chain and, for a compressed file, decompresses it,
// checking what reading a file cannot tell: that no block of the chain comes
// twice, and that a compressed file's tokens give exactly the size its first
// four bytes declare. Fails with the chain's error (a chain that does not
// end, a block or a payload past the archive's end), or with Corruption:
// "block chain of file {id} comes back to block 0x{offset}", "compressed
// file {id} gives {n} of the {m} bytes it declares" or "compressed file {id}
// holds {n} bytes, fewer than its 4-byte size". `blocks` is working space.
std::expected<void, error::DatError> check_entry(const DatDatabase& archive, const DatFileEntry& entry,
                                                 std::vector<std::uint32_t>& blocks);

}  // namespace quillmere_dat
