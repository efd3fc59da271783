#pragma once

// Looking at an SVG picture as a browser's parser sees it: its elements,
// those of a class, an element's tooltip, and the numbers of path data.

#include <quillmere/test_support/xml_check.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace svg_elements {

// A map drawn as SVG text; empty (and a failure) when it could not be drawn.
// The map's render_svg is found in the map's own namespace, so this header
// needs none of the drawing's.
template <typename Map>
std::string drawn(const Map& map, const std::string& caption) {
    auto svg = render_svg(map, caption);
    EXPECT_TRUE(svg.has_value()) << (svg ? "" : svg.error().message());
    return svg ? std::move(*svg) : std::string();
}

inline std::vector<xml_check::Element> parsed(const std::string& svg) {
    auto elements = xml_check::parse(svg);
    EXPECT_TRUE(elements.has_value()) << elements.error();
    return elements ? std::move(*elements) : std::vector<xml_check::Element>{};
}

inline bool has_class(const xml_check::Element& element, std::string_view token) {
    const auto it = element.attributes.find("class");
    if (it == element.attributes.end()) return false;
    std::string_view classes = it->second;
    while (!classes.empty()) {
        const auto space = classes.find(' ');
        if (classes.substr(0, space) == token) return true;
        classes = space == std::string_view::npos ? std::string_view() : classes.substr(space + 1);
    }
    return false;
}

// The elements whose class attribute names `token` among its classes.
inline std::vector<const xml_check::Element*> with_class(const std::vector<xml_check::Element>& elements,
                                                         std::string_view token) {
    std::vector<const xml_check::Element*> found;
    for (const auto& element : elements) {
        if (has_class(element, token)) found.push_back(&element);
    }
    return found;
}

// The <title> child of `element`.
inline std::string title_of(const std::vector<xml_check::Element>& elements, const xml_check::Element* element) {
    const auto index = static_cast<std::size_t>(element - elements.data());
    for (std::size_t i = index + 1; i < elements.size(); ++i) {
        if (elements[i].parent == index && elements[i].name == "title") return elements[i].text;
    }
    return {};
}

// Path data as its commands, each with the numbers after it ("M1 2l3-4z"
// gives M [1 2], l [3 -4], z []). A number ends where the next can start:
// at a sign, at a second point, at a blank or comma.
struct Command {
    char letter;
    std::vector<double> numbers;
};
inline std::vector<Command> path_commands(std::string_view d) {
    std::vector<Command> commands;
    std::size_t i = 0;
    while (i < d.size()) {
        const char c = d[i];
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            commands.push_back({c, {}});
            ++i;
        } else if (c == ' ' || c == ',') {
            ++i;
        } else {
            std::size_t end = i + 1;
            bool point = c == '.';
            while (end < d.size() && (std::isdigit(static_cast<unsigned char>(d[end])) != 0 || (d[end] == '.' && !point))) {
                point = point || d[end] == '.';
                ++end;
            }
            if (commands.empty()) commands.push_back({'?', {}});
            commands.back().numbers.push_back(std::strtod(std::string(d.substr(i, end - i)).c_str(), nullptr));
            i = end;
        }
    }
    return commands;
}

}  // namespace svg_elements
