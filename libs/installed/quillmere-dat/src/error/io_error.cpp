/*
 * Creates IoError values for OS failures, short reads and bad seeks, and formats them. An OS error
 * keeps its code and an empty message, while every other error keeps a fixed message and no code.
 */
#include <quillmere/dat/error/io_error.hpp>

#include <quillmere/system/files.hpp>

namespace quillmere_dat::error {

IoError IoError::from_errno(int code) { return IoError(IoErrorKind::Os, code, ""); }

IoError IoError::unexpected_eof() {
    return IoError(IoErrorKind::UnexpectedEof, std::nullopt, "failed to fill whole buffer");
}

IoError IoError::not_enough_bytes() {
    return IoError(IoErrorKind::UnexpectedEof, std::nullopt, "not enough bytes in reader");
}

IoError IoError::invalid_seek() {
    return IoError(IoErrorKind::InvalidInput, std::nullopt,
                   "invalid seek to a negative or overflowing position");
}

// With a code, the text comes from the system's error description plus "(os error N)"; without
// one, it is the stored message.
std::string IoError::display() const {
    if (!os_code_) return message_;
    return quillmere_system::error_text(*os_code_) + " (os error " + std::to_string(*os_code_) + ")";
}

std::string IoError::debug() const {
    if (os_code_) return "Os { code: " + std::to_string(*os_code_) + " }";
    // Any kind other than UnexpectedEof is printed as InvalidInput, because errors with an OS code
    // have already returned above.
    const char* kind = kind_ == IoErrorKind::UnexpectedEof ? "UnexpectedEof" : "InvalidInput";
    return std::string("Custom { kind: ") + kind + ", error: \"" + message_ + "\" }";
}

void append_error_chain(std::vector<std::string>& chain, const IoError& cause) {
    chain.push_back(cause.display());
}

}  // namespace quillmere_dat::error
