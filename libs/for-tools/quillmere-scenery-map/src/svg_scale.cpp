/*
 * Scales an SVG drawing by rewriting the numeric width and height attributes of its first "<svg "
 * tag, leaving the rest of the text as it was. scaled_svg finds the tag's bounds and has
 * scale_attribute rewrite width. It then moves the tag's end by the change in length and rewrites
 * height within the updated bounds.
 */
#include <quillmere/scenery_map/svg_scale.hpp>

#include <quillmere/scenery_map/svg_text.hpp>

#include <charconv>
#include <string_view>

namespace quillmere_scenery_map {

namespace {

// Multiplies the value of `attribute` ("width") in the tag that spans
// [tag_start, tag_end) of `svg`; returns how much longer the tag became.
std::ptrdiff_t scale_attribute(std::string& svg, std::size_t tag_start, std::size_t tag_end,
                               std::string_view attribute, double scale) {
    const std::string marker = " " + std::string(attribute) + "=\"";
    // The marker begins with a space, so a longer name ending in the same word, such as
    // stroke-width, does not match.
    const std::size_t at = svg.find(marker, tag_start);
    if (at == std::string::npos || at >= tag_end) return 0;
    const std::size_t value_start = at + marker.size();
    const std::size_t value_end = svg.find('"', value_start);
    if (value_end == std::string::npos || value_end >= tag_end) return 0;
    double value = 0;
    const char* first = svg.data() + value_start;
    const char* last = svg.data() + value_end;
    const auto [end, error] = std::from_chars(first, last, value);
    // A value with trailing text, such as 100%, parses only partly, fails this check and is left
    // unchanged.
    if (error != std::errc() || end != last) return 0;
    const std::string scaled = svg::number(value * scale);
    svg.replace(value_start, value_end - value_start, scaled);
    return static_cast<std::ptrdiff_t>(scaled.size()) - static_cast<std::ptrdiff_t>(value_end - value_start);
}

}  // namespace

std::string scaled_svg(std::string svg, double scale) {
    // A scale of exactly 1 returns the text as given, so its numbers are not reformatted by
    // svg::number.
    if (scale == 1.0) return svg;
    const std::size_t tag_start = svg.find("<svg ");
    if (tag_start == std::string::npos) return svg;
    std::size_t tag_end = svg.find('>', tag_start);
    if (tag_end == std::string::npos) return svg;
    // The width rewrite can lengthen or shorten the tag, so tag_end is shifted by the returned
    // difference to keep the height search inside the same tag. For example, 8 scaled by 2 becomes
    // 16 and adds one character, while 192 scaled by 2.5 becomes 480 and adds none.
    tag_end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tag_end) +
                                       scale_attribute(svg, tag_start, tag_end, "width", scale));
    scale_attribute(svg, tag_start, tag_end, "height", scale);
    return svg;
}

}  // namespace quillmere_scenery_map
