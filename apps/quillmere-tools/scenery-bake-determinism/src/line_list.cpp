/*
 * Fills a LineList's single text buffer and its table of line ends: every appended line adds its
 * bytes and a line feed, and the offset just past that feed is recorded.
 */
#include "line_list.hpp"

namespace scenery_bake_determinism {

LineList::LineList(std::initializer_list<std::string_view> lines) {
    std::size_t bytes = 0;
    for (const auto line : lines) bytes += line.size() + 1;
    text_.reserve(bytes);
    ends_.reserve(lines.size());
    for (const auto line : lines) push_back(line);
}

void LineList::reserve(std::size_t lines, std::size_t bytes_each) {
    text_.reserve(text_.size() + lines * (bytes_each + 1));
    ends_.reserve(ends_.size() + lines);
}

void LineList::push_back(std::string_view line) {
    text_ += line;
    text_ += '\n';
    ends_.push_back(text_.size());
}

void LineList::append_text(std::string_view text) {
    const std::size_t base = text_.size();
    text_.reserve(base + text.size() + 1);
    text_ += text;
    // Example: with 10 bytes already held, "a\nbc" records the ends 12 and, after the added line
    // feed, 15; empty text adds nothing.
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
        ends_.push_back(base + at + 1);
    }
    if (!text.empty() && text.back() != '\n') {
        text_ += '\n';
        ends_.push_back(text_.size());
    }
}

}  // namespace scenery_bake_determinism
