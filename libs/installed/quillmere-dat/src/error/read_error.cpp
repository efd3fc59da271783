/*
 * Formats a ReadError, which is an inner cause (an IoError, or a CheckFailure carrying a byte
 * position) plus frames naming each field and record being parsed. one_line puts the cause and
 * frames on one line. display draws a boxed backtrace with ANSI bold, and debug nests one Context
 * wrapper per frame. without_backtrace parses a display-style box back into the one-line form.
 */
#include <quillmere/dat/error/read_error.hpp>

#include <algorithm>
#include <charconv>
#include <string>

namespace quillmere_dat::error {

namespace {

// ANSI SGR codes: 1 turns bold on and 22 returns to normal intensity.
constexpr std::string_view bold_on = "\x1b[1m";
constexpr std::string_view bold_off = "\x1b[22m";

std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// std::to_chars in base 16 writes lowercase digits with no leading zeros, for example 255 gives
// "ff". Seventeen bytes are enough for the sixteen digits of any 64-bit value.
std::string lower_hex(std::uint64_t value) {
    char buffer[17];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
    return std::string(buffer, end);
}

std::string location_line(const FieldFrame& frame) {
    std::string line("     at ");
    line.append(frame.location.file_name()).append(":").append(std::to_string(frame.location.line())).append("\n");
    return line;
}

}  // namespace

std::string FieldFrame::message() const {
    std::string out = "While parsing field '";
    out += field;
    out += "' in ";
    out += record;
    return out;
}

// True only for an IoError of kind UnexpectedEof; a CheckFailure never counts as the end of the
// data.
bool ReadError::is_end_of_data() const noexcept {
    const auto* io = std::get_if<IoError>(&inner_);
    return io != nullptr && io->kind() == IoErrorKind::UnexpectedEof;
}

std::string ReadError::inner_display() const {
    if (const auto* io = std::get_if<IoError>(&inner_)) return io->display();
    const auto& check = std::get<CheckFailure>(inner_);
    // For example, a check message "bad tag" at position 31 gives "bad tag at 0x1f".
    return check.message + " at 0x" + lower_hex(check.position);
}

// The cause comes first, then one ", while parsing field 'f' in R" clause for each frame, in
// stored order.
std::string ReadError::one_line() const {
    std::string out = inner_display();
    for (const auto& frame : frames_) {
        out.append(", while parsing field '").append(frame.field).append("' in ").append(frame.record);
    }
    return out;
}

// With no frames there is no box, only the cause text. Frame 0 carries both the Error line and, on
// the next line indented by 11 spaces, its own field message.
std::string ReadError::display() const {
    if (frames_.empty()) return inner_display();

    // Built by appending only: GCC 12 reports a false -Wrestrict on chains
    // of std::string temporaries at -O2.
    std::string out;
    out.append("\n ╺").append(repeat("━", 20)).append("┅ Backtrace ┅").append(repeat("━", 20)).append("╸\n\n");
    for (std::size_t k = 0; k < frames_.size(); ++k) {
        const FieldFrame& frame = frames_[k];
        out.append(" ").append(std::to_string(k)).append(": ");
        if (k == 0) {
            out.append(bold_on).append(bold_on).append("Error: ").append(inner_display()).append(bold_off);
            out.append("\n").append(11, ' ');
            out.append(bold_on).append(frame.message()).append(bold_off).append(bold_off);
        } else {
            out.append(bold_on).append(frame.message()).append(bold_off);
        }
        out.append("\n").append(location_line(frame));
    }
    out.append("\n ╺").append(repeat("━", 53)).append("╸\n\n");
    return out;
}

// Each frame wraps the text built so far, so the last frame ends up outermost.
std::string ReadError::debug() const {
    std::string out;
    if (const auto* io = std::get_if<IoError>(&inner_)) {
        out = "Io(" + io->debug() + ")";
    } else {
        const auto& check = std::get<CheckFailure>(inner_);
        out = "Check { position: " + std::to_string(check.position) + ", message: \"" +
              check.message + "\" }";
    }
    for (const FieldFrame& frame : frames_) {
        out = "Context { error: " + out + ", frame: \"" + frame.message() + "\" }";
    }
    return out;
}

void append_error_chain(std::vector<std::string>& chain, const ReadError& cause) {
    chain.push_back(cause.display());
}

// Text before the box's opening is kept unchanged. From the box onward, bold codes are stripped
// and each line is trimmed of leading spaces and of any numeric "k: " prefix. The "Error: " line
// supplies the cause, and every "While parsing field" line becomes a clause, giving the same shape
// as one_line.
std::string without_backtrace(std::string_view text) {
    const std::string_view opening = "\n ╺";
    const auto report = text.find(opening);
    if (report == std::string_view::npos) return std::string(text);
    std::string plain;
    for (std::size_t at = report; at < text.size();) {
        if (text.substr(at).starts_with(bold_on)) {
            at += bold_on.size();
            continue;
        }
        if (text.substr(at).starts_with(bold_off)) {
            at += bold_off.size();
            continue;
        }
        plain += text[at++];
    }
    std::string inner;
    std::string frames;
    for (std::size_t at = 0; at < plain.size();) {
        const std::size_t end = std::min(plain.find('\n', at), plain.size());
        std::string_view line = std::string_view(plain).substr(at, end - at);
        at = end + 1;
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        // " {k}: " numbers each frame.
        if (const auto colon = line.find(": "); colon != std::string_view::npos && colon > 0 &&
                                                line.substr(0, colon).find_first_not_of("0123456789") ==
                                                    std::string_view::npos) {
            line.remove_prefix(colon + 2);
        }
        if (line.starts_with("Error: ")) {
            // The first seven characters are "Error: ", so the cause text starts right after them.
            inner = line.substr(7);
        } else if (line.starts_with("While parsing field '")) {
            // Dropping the five letters of "While" and prefixing ", while" turns "While parsing
            // field 'x' in R" into ", while parsing field 'x' in R".
            frames.append(", while").append(line.substr(5));
        }
    }
    return std::string(text.substr(0, report)) + inner + frames;
}

}  // namespace quillmere_dat::error
