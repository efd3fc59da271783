/*
 * Writes tool output. write_out writes a buffer and flushes the stream, reporting any failure as a
 * "write standard output" ContextError. OutputBuffer gathers text and hands it to write_out once
 * it reaches a megabyte or when flush is called.
 */
#include "tool_output.hpp"

#include <quillmere/dat/error/io_error.hpp>
#include <quillmere/dat/file_ids.hpp>

#include <cerrno>

namespace quillmere_dat_tool {

std::string file_id_text(std::uint32_t id) { return quillmere_dat::file_ids::file_id_text(id); }

std::expected<void, ContextError> write_out(std::FILE* out, const void* data, std::size_t size) {
    // Clears errno so that a stale value is not reported. If fwrite or fflush fail without setting
    // errno, EIO is used.
    errno = 0;
    // An empty file has no buffer to hand over (its data() may be null).
    if ((size != 0 && std::fwrite(data, 1, size, out) != size) || std::fflush(out) != 0) {
        return std::unexpected(ContextError::wrap("write standard output",
                                                  quillmere_dat::error::IoError::from_errno(errno != 0 ? errno : EIO)));
    }
    return {};
}

std::expected<void, ContextError> OutputBuffer::append(std::string_view text) {
    text_.append(text);
    // The threshold is 1 << 20 = 1,048,576 bytes; below it, append only gathers.
    if (text_.size() < (std::size_t{1} << 20)) return {};
    return flush();
}

std::expected<void, ContextError> OutputBuffer::flush() {
    auto written = write_out(out_, text_.data(), text_.size());
    // The text is cleared even when the write failed, so a later flush never writes it again.
    text_.clear();
    return written;
}

}  // namespace quillmere_dat_tool
