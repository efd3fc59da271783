/*
 * Streams output either to a replacement file or to a standard stream, buffering appended bytes
 * and writing them once the buffer reaches piece. to_file creates the parent folders and the
 * ReplacementFile up front. finish must be called to write the last bytes and, for a file, to
 * commit it. Errors carry the target's name.
 */
#include <quillmere/tool_support/streamed_output.hpp>

#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/system/utf8_paths.hpp>

namespace quillmere_tool_support {

std::expected<StreamedOutput, ContextError> StreamedOutput::to_file(const std::filesystem::path& path) {
    QM_TRY_VOID(create_parent_folders(path));
    const std::string name = quillmere_system::utf8_text(path);
    auto file = QM_TRY_CONTEXT(quillmere_dat::ReplacementFile::create(path), "write " + name);
    return StreamedOutput(name, std::move(file), nullptr);
}

StreamedOutput StreamedOutput::to_standard_output(std::FILE* stream) {
    return StreamedOutput("standard output", std::nullopt, stream);
}

std::expected<void, ContextError> StreamedOutput::append(std::string_view bytes) {
    buffer_ += bytes;
    // At piece or more, the whole buffer is written.
    if (buffer_.size() >= piece) return flush();
    return {};
}

std::expected<void, ContextError> StreamedOutput::flush() {
    // No file means the stream given to to_standard_output.
    if (!file_) {
        auto written = write_standard_output(buffer_, stream_);
        buffer_.clear();
        return written;
    }
    // Writes the whole buffer to the replacement file's descriptor.
    QM_TRY_CONTEXT_VOID(quillmere_dat::write_all(file_->fd(), buffer_), "write " + name_);
    buffer_.clear();
    return {};
}

std::expected<void, ContextError> StreamedOutput::finish() {
    QM_TRY_VOID(flush());
    // Committed only after the last bytes are written; a failed flush returns before it.
    if (file_) QM_TRY_CONTEXT_VOID(file_->commit(), "write " + name_);
    return {};
}

}  // namespace quillmere_tool_support
