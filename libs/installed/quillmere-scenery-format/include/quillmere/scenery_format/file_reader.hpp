#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace quillmere_scenery_format {

using quillmere_common::ContextError;

// Reads a bake's files (landblock files, manifests) into buffers it keeps,
// so reading many files allocates only for the largest. Failures are "read
// {path}" over the system's error.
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

}  // namespace quillmere_scenery_format
