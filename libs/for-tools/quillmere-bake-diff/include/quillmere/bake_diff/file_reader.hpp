#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quillmere_bake_diff {

using quillmere_common::ContextError;

// Reads files into buffers it keeps, so reading many files allocates only
// for the largest. Failures are "read {path}" over the system's error.
class FileReader {
public:
    // The whole file, valid until the next call. A file larger than `limit`
    // bytes is refused before anything is allocated for it: "{path} holds
    // N bytes, more than {what} ({limit} bytes)".
    std::expected<std::string_view, ContextError> read_whole(const std::filesystem::path& path, std::uint64_t limit,
                                                             std::string_view what);

    // The file in pieces of at most 1 MiB, in order, whatever its size.
    std::expected<void, ContextError> read_pieces(const std::filesystem::path& path,
                                                  const std::function<void(std::string_view)>& piece);

    // Whether two files hold the same bytes: their sizes first, then their
    // bytes piece by piece.
    std::expected<bool, ContextError> same_bytes(const std::filesystem::path& a, const std::filesystem::path& b);

private:
    // Memory that is written before it is read: not cleared when it grows.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        char* at_least(std::size_t count);
    };
    Buffer buffer_;
    Buffer second_buffer_;
};

// The landblocks whose files a folder holds ("0x{lb}.scenery.jsonl"),
// ascending. Other names are left alone; a landblock file's name on anything
// but a regular file (or a link to one) is an error naming it, as is a
// folder that cannot be read.
std::expected<std::vector<std::uint16_t>, ContextError> landblock_files(const std::filesystem::path& folder);

}  // namespace quillmere_bake_diff
