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
    std::size_t decoded = 0;      // with --decode: records decoded (sound or not)
    std::size_t undecodable = 0;  // of those, the ones that do not decode
    [[nodiscard]] bool sound() const noexcept { return damaged == 0 && undecodable == 0; }
};

// verify: reads every entry's block chain and decompresses every compressed
// file. Writes to `out`, in id order, one line per damaged entry,
//   0x{id}: {the archive layer's error}
// one notice per id listed more than once,
//   notice: 0x{id} is listed more than once in the directory: the entry read last counts
// and a summary line,
//   {path}: {n} entries ({c} compressed): sound
//   {path}: {n} entries ({c} compressed): {k} damaged
// With `decode`, every record whose kind follows from its id, or from the
// region's scene lists (quillmere_dat::RecordKinds), and whose file reads
// whole is decoded too, and each that does not decode gets a line
//   0x{id}: {kind} does not decode: {the decoder's error}
// and the summary names how many were decoded and how many failed:
//   {path}: {n} entries ({c} compressed, {d} decoded): {k} damaged, {u} do not decode
// ("1 does not decode" for one)
// (either part only when not 0; "sound" when both are). The progress bar
// goes to `progress` when it is not null. Fails only when the archive cannot
// be opened (its header or directory cannot be read) or `out` cannot be
// written.
std::expected<VerifyTotals, ContextError> verify_archive(const std::filesystem::path& path, bool decode,
                                                         std::FILE* out, std::FILE* progress);

}  // namespace quillmere_dat_tool
