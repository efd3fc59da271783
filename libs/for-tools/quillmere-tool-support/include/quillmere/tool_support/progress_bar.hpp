#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace quillmere_tool_support {

// "[#########-----------]  1234/65025 LBs  2500 LB/s  0:25 left" (for the
// unit "LB"): one line, `bar_width` cells of bar. The rate and time left are
// left out until something is done.
[[nodiscard]] std::string progress_line(std::size_t done, std::size_t total, double elapsed_seconds,
                                        const std::string& unit = "LB", std::size_t bar_width = 30);

// "1:05" or "1:02:03".
[[nodiscard]] std::string clock_text(double seconds);

// A progress bar redrawn in place on a terminal, at most ten times a second.
// Silent when `stream` is null. Where the terminal takes no ANSI sequences
// (an old Windows console), what a longer line left is blanked with spaces.
class ProgressBar {
public:
    // Counts `unit`s ("LB": landblocks).
    ProgressBar(std::FILE* stream, std::string label, std::string unit = "LB");
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // A bar left unfinished (the bake failed) is erased, so that what is
    // printed next starts on a clean line.
    ~ProgressBar();

    void update(std::size_t done, std::size_t total);
    // Takes the bar off the line, so that a line can be printed on the same
    // terminal; the next update draws it again.
    void erase();
    // Replaces the bar with `summary` and a line end.
    void finish(const std::string& summary);

    [[nodiscard]] double elapsed_seconds() const;

private:
    void draw(std::size_t done, std::size_t total);
    // A carriage return, `text`, and the rest of the line cleared.
    void put_line(const std::string& text);

    std::FILE* stream_;
    std::string label_;
    std::string unit_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_draw_;
    bool drawn_ = false;
    bool finished_ = false;
    bool sequences_ = true;  // whether the stream takes ANSI sequences
    std::size_t width_ = 0;  // the length of the line drawn last
};

}  // namespace quillmere_tool_support
