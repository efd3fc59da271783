#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>

namespace quillmere_dat_tool {

using quillmere_common::ContextError;

// What verify found.
struct VerifyTotals {
    std::size_t entries = 0;
    std::size_t compressed = 0;
    std::size_t damaged = 0;   // entries whose file cannot be read whole
    std::size_t repeated = 0;  // ids the directory lists more than once
    [[nodiscard]] bool sound() const noexcept { return damaged == 0; }
};

// verify: reads every entry's block chain and decompresses every compressed
// file. Writes to `out`, in id order, one line per damaged entry,
//   0x{id}: {the archive layer's error}
// one notice per id listed more than once,
//   notice: 0x{id} is listed more than once in the directory: the entry read last counts
// and a summary line,
//   {path}: {n} entries ({c} compressed): sound
//   {path}: {n} entries ({c} compressed): {k} damaged
// The progress bar goes to `progress` when it is not null. Fails only when
// the archive cannot be opened (its header or directory cannot be read) or
// `out` cannot be written.
std::expected<VerifyTotals, ContextError> verify_archive(const std::filesystem::path& path, std::FILE* out,
                                                         std::FILE* progress);

}  // namespace quillmere_dat_tool
