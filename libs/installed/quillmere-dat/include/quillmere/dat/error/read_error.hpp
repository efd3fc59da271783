#pragma once

#include <quillmere/dat/error/io_error.hpp>

#include <cstdint>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <string_view>
#include <variant>
#include <vector>

namespace quillmere_dat::error {

// A decoder rejected a value it read, or an argument it was given.
struct CheckFailure {
    std::string message;
    std::uint64_t position = 0;  // reader offset where the check was made

    friend bool operator==(const CheckFailure&, const CheckFailure&) = default;
};

// One level of a field-by-field record that failed: which field of which
// record, and where in this system's source that field is read.
struct FieldFrame {
    std::string_view field;
    std::string_view record;
    std::source_location location;

    // "While parsing field '{field}' in {record}"
    [[nodiscard]] std::string message() const;
};

// The error of every record decoder: end of data (an I/O error of the
// unexpected-end-of-file kind), a check failure, either of them wrapped in
// field-context frames (innermost first).
class ReadError {
public:
    using Inner = std::variant<IoError, CheckFailure>;

    static ReadError end_of_data() { return ReadError(IoError::unexpected_eof()); }
    static ReadError check(std::string message, std::uint64_t position) {
        return ReadError(CheckFailure{std::move(message), position});
    }

    ReadError(IoError io) : inner_(io) {}  // NOLINT(google-explicit-constructor)
    ReadError(CheckFailure check) : inner_(std::move(check)) {}  // NOLINT

    // Adds the frame of the next enclosing level.
    ReadError&& with_frame(FieldFrame frame) && {
        frames_.push_back(frame);
        return std::move(*this);
    }

    [[nodiscard]] const Inner& inner() const noexcept { return inner_; }
    [[nodiscard]] std::span<const FieldFrame> frames() const noexcept { return frames_; }
    [[nodiscard]] bool is_end_of_data() const noexcept;

    // The innermost error's text alone: "failed to fill whole buffer", or
    // "{message} at 0x{position}".
    [[nodiscard]] std::string inner_display() const;
    // The innermost text and every frame on one line, without colours:
    // "failed to fill whole buffer, while parsing field 'x' in A, while
    // parsing field 'a' in B".
    [[nodiscard]] std::string one_line() const;
    // The whole error: the innermost text when there are no frames, else the
    // framed backtrace report.
    [[nodiscard]] std::string display() const;
    [[nodiscard]] std::string debug() const;

private:
    Inner inner_;
    std::vector<FieldFrame> frames_;
};

// The error's whole text, for a ContextError wrapping it.
void append_error_chain(std::vector<std::string>& chain, const ReadError& cause);

// `text` with a framed backtrace report in it (display(), alone or after
// another error's words) told on one line as one_line() tells it, without
// the source locations and terminal escapes: for people, who need the
// fields, not where the decoder declares them. Any other text is returned
// as it is.
[[nodiscard]] std::string without_backtrace(std::string_view text);

}  // namespace quillmere_dat::error
