#include "json_text.hpp"


#include <quillmere/dat/file_ids.hpp>
#include <quillmere/world/decision_trace.hpp>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace quillmere_dat_tool {

using quillmere_dat::file_ids::file_id_text;

namespace {

// NaN and the infinities, which JSON lacks: texts as the decision trace
// writes them ("nan 0x7FC00000", "-inf 0xFF800000"), sign and payload kept.
template <typename Float>
std::optional<Json> non_finite(Float value) {
    if (std::isfinite(value)) return std::nullopt;
    return Json(quillmere_world::trace_number(value));
}

bool is_container(const Json& value) { return value.is_array() || value.is_object(); }

void append_number(std::string& out, double value) {
    char text[64];
    const char* const end = std::to_chars(text, text + sizeof text, value).ptr;
    const std::string_view digits(text, static_cast<std::size_t>(end - text));
    out += digits;
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

// A text the JSON library would write unchanged between quotes: printable
// ASCII without a quote or a backslash, as every field name and id is.
bool needs_no_escape(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
}

void append_string(std::string& out, std::string_view text) {
    if (needs_no_escape(text)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// How containers are laid out: over lines, or all on one line.
enum class Layout { lines, one_line };

void append_value(std::string& out, const Json& value, std::size_t depth, Layout layout);

void append_newline(std::string& out, std::size_t depth) {
    out += '\n';
    out.append(depth * 2, ' ');
}

// The nesting is that of a decoded record: a tree's depth is bounded by its
// decoder, so recursion here stays shallow.
void append_container(std::string& out, const Json& value, std::size_t depth, Layout layout) {
    const bool object = value.is_object();
    out += object ? '{' : '[';
    if (value.empty()) {
        out += object ? '}' : ']';
        return;
    }
    bool flat = true;
    for (const auto& element : value) flat = flat && !is_container(element);
    if (layout == Layout::one_line) flat = true;
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += flat ? ", " : ",";
        first = false;
        if (!flat) append_newline(out, depth + 1);
        if (object) {
            append_string(out, it.key());
            out += ": ";
        }
        append_value(out, *it, depth + 1, layout);
    }
    if (!flat) append_newline(out, depth);
    out += object ? '}' : ']';
}

void append_value(std::string& out, const Json& value, std::size_t depth, Layout layout) {
    switch (value.type()) {
        case Json::value_t::null: out += "null"; break;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: append_integer(out, value.get<std::int64_t>()); break;
        case Json::value_t::number_unsigned: append_integer(out, value.get<std::uint64_t>()); break;
        case Json::value_t::number_float: append_number(out, value.get<double>()); break;
        case Json::value_t::string: append_string(out, value.get_ref<const std::string&>()); break;
        case Json::value_t::array:
        case Json::value_t::object: append_container(out, value, depth, layout); break;
        case Json::value_t::binary:
        case Json::value_t::discarded: out += "null"; break;  // never built by this tool
    }
}

}  // namespace

Json json_number(float value) {
    if (auto text = non_finite(value)) return *text;
    // The float's shortest text, read as a double: json_text writes that
    // double's shortest text, which is this text again.
    char text[32];
    const char* const end = std::to_chars(text, text + sizeof text, value).ptr;
    double shortest = 0.0;
    std::from_chars(text, end, shortest);
    if (std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) == std::bit_cast<std::uint32_t>(value)) {
        return shortest;
    }
    // Read as a double and narrowed, the text would give the neighbouring
    // float (see json_text.hpp): the exact value's digits read back both ways.
    return static_cast<double>(value);
}

Json json_number(double value) {
    if (auto text = non_finite(value)) return *text;
    return value;
}

Json json_id(std::uint32_t id) { return file_id_text(id); }

std::string json_text(const Json& value) {
    std::string out;
    append_value(out, value, 0, Layout::lines);
    out += '\n';
    return out;
}

std::string json_line(const Json& value) {
    std::string out;
    append_value(out, value, 0, Layout::one_line);
    return out;
}

Json JsonObject::take() && {
    Json object = Json::object();
    auto& members = object.get_ref<Json::object_t&>();
    members.reserve(members_.size());
    for (auto& [key, value] : members_) members.emplace_back(std::move(key), std::move(value));
    members_.clear();
    return object;
}

}  // namespace quillmere_dat_tool
