/*
 * Writes bytes to a C stream and reports failure as a ContextError. OutputStream gathers appended
 * bytes and hands them to write_standard_output in pieces of at least 64 KiB, or at once through
 * write or flush.
 */
#include <quillmere/tool_support/standard_output.hpp>

#include <quillmere/dat/error/io_error.hpp>

#include <cerrno>

namespace quillmere_tool_support {

namespace {

constexpr std::size_t output_piece = std::size_t{1} << 16;

}  // namespace

std::expected<void, ContextError> write_standard_output(std::string_view bytes, std::FILE* stream) {
    // Cleared so a stale errno is not reported; a failure that sets none is reported as EIO.
    errno = 0;
    // An empty view may have no buffer to hand over.
    if ((!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) ||
        std::fflush(stream) != 0) {
        return std::unexpected(ContextError::wrap("write standard output",
                                                  quillmere_dat::error::IoError::from_errno(errno != 0 ? errno : EIO)));
    }
    return {};
}

std::expected<void, ContextError> OutputStream::append(std::string_view bytes) {
    buffer_.append(bytes);
    // Below the piece size nothing is written yet; at or above it the whole buffer goes out, e.g.
    // 70,000 bytes in one write.
    if (buffer_.size() < output_piece) return {};
    return flush();
}

std::expected<void, ContextError> OutputStream::flush() {
    auto written = write_standard_output(buffer_, stream_);
    // Cleared even when the write failed, so those bytes are not retried.
    buffer_.clear();
    return written;
}

std::expected<void, ContextError> OutputStream::write(std::string_view bytes) {
    buffer_.append(bytes);
    return flush();
}

}  // namespace quillmere_tool_support
