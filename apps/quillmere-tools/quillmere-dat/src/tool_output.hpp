#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <string>
#include <string_view>

namespace quillmere_dat_tool {

using quillmere_common::ContextError;

// "0x{id:08X}": file ids as the tool prints them.
[[nodiscard]] std::string file_id_text(std::uint32_t id);

// Writes `size` bytes to `out` and flushes it; fails with "write standard
// output" over the system's error.
std::expected<void, ContextError> write_out(std::FILE* out, const void* data, std::size_t size);

// Text gathered for `out` and written in pieces of about a megabyte.
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* out) : out_(out) {}

    // Appends; writes what has gathered once it passes a megabyte.
    std::expected<void, ContextError> append(std::string_view text);
    // Writes everything gathered.
    std::expected<void, ContextError> flush();

private:
    std::FILE* out_;
    std::string text_;
};

}  // namespace quillmere_dat_tool
