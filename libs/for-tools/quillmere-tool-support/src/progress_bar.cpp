/*
 * Draws a one-line progress bar that redraws itself in place with carriage returns. progress_line
 * builds the text (bar, count, rate and time left), and clock_text formats the time. ProgressBar
 * throttles redraws in update, clears the line on erase or destruction, and leaves a final summary
 * line from finish. update, erase and finish do nothing on a null stream.
 */
#include <quillmere/tool_support/progress_bar.hpp>

#include <quillmere/system/console.hpp>

#include <algorithm>
#include <cmath>

namespace quillmere_tool_support {

std::string clock_text(double seconds) {
    // Negative time reads as zero, and values are rounded to whole seconds, e.g. 3725.4 gives
    // 1:02:05 and 65 gives 1:05.
    const auto whole = static_cast<long long>(std::llround(std::max(seconds, 0.0)));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

std::string progress_line(std::size_t done, std::size_t total, double elapsed_seconds, const std::string& unit,
                          std::size_t bar_width) {
    // A total of zero counts as done. E.g. 5 of 20 with a width of 40: fraction 0.25, so 10 '#'
    // and 30 '-'.
    const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    // More done than announced fills the bar, and no more.
    const auto filled = std::min(bar_width, static_cast<std::size_t>(fraction * static_cast<double>(bar_width)));
    std::string line = "[" + std::string(filled, '#') + std::string(bar_width - filled, '-') + "]  ";
    line += std::to_string(done) + "/" + std::to_string(total) + " " + unit + "s";
    // Rate and time left need something done and time passed, else they would divide by zero.
    if (done > 0 && elapsed_seconds > 0.0) {
        const double rate = static_cast<double>(done) / elapsed_seconds;
        line += "  " + std::to_string(std::llround(rate)) + " " + unit + "/s";
        // Done beyond total leaves nothing left, rather than a wrapped unsigned count.
        const std::size_t left = done < total ? total - done : 0;
        line += "  " + clock_text(static_cast<double>(left) / rate) + " left";
    }
    return line;
}

ProgressBar::ProgressBar(std::FILE* stream, std::string label, std::string unit)
    : stream_(stream),
      label_(std::move(label)),
      unit_(std::move(unit)),
      start_(std::chrono::steady_clock::now()),
      sequences_(stream == nullptr || quillmere_system::follows_terminal_sequences(stream)) {}

void ProgressBar::put_line(const std::string& text) {
    std::string line = "\r" + text;
    // ESC [K clears whatever the previous line left to the right of the cursor.
    if (sequences_) {
        line += "\x1b[K";
    } else {
        // Without sequences, spaces cover the rest of a longer previous line, e.g. 30 characters
        // after 42 get 12 spaces; the new width is kept for the next call.
        if (text.size() < width_) line.append(width_ - text.size(), ' ');
        width_ = text.size();
    }
    std::fputs(line.c_str(), stream_);
}

double ProgressBar::elapsed_seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressBar::update(std::size_t done, std::size_t total) {
    if (stream_ == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    // After an erase the bar comes back on the usual beat, so a run of
    // printed lines does not redraw it between each two.
    if (last_draw_ != std::chrono::steady_clock::time_point{} && now - last_draw_ < std::chrono::milliseconds(100)) {
        return;
    }
    last_draw_ = now;
    draw(done, total);
}

void ProgressBar::draw(std::size_t done, std::size_t total) {
    put_line(label_ + ": " + progress_line(done, total, elapsed_seconds(), unit_));
    // Flushed at once so the line shows despite the stream's buffering.
    std::fflush(stream_);
    drawn_ = true;
}

void ProgressBar::erase() {
    if (stream_ == nullptr || !drawn_ || finished_) return;
    // An empty line clears the bar, either by the escape or by spaces as wide as the last line
    // followed by a return to its start.
    put_line("");
    if (!sequences_) std::fputs("\r", stream_);
    std::fflush(stream_);
    drawn_ = false;
}

ProgressBar::~ProgressBar() {
    // Whatever is written next (an error report) starts on a clean line.
    erase();
}

void ProgressBar::finish(const std::string& summary) {
    if (stream_ == nullptr) return;
    // Set first so the destructor's erase leaves the summary in place.
    finished_ = true;
    put_line(label_ + ": " + summary);
    std::fputs("\n", stream_);
    std::fflush(stream_);
}

}  // namespace quillmere_tool_support
