/*
 * Writes a baked placement as one line holding a flat JSON object, with keys and values in the
 * order for_each_field visits the fields. Each field's key is assembled at compile time. Each
 * value is written according to its field's format: a quoted file id, a fixed-point float with six
 * decimals, or a decimal count. format_coordinate exposes the float spelling on its own.
 */
#include <quillmere/scenery_format/placement_line.hpp>

#include <quillmere/scenery_format/placement_fields.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace quillmere_scenery_format {

namespace {

// What comes before a field's value: `{"obj_id":` for the first field,
// `,"x":` for the others.
template <typename Description>
constexpr auto key_text = [] {
    constexpr std::string_view name = Description::name;
    // The key's size is the name plus four: the opening brace or comma, two quotes and the colon.
    // For "x" that is ',"x":', 5 bytes.
    std::array<char, name.size() + 4> key{};
    key[0] = Description::index == 0 ? '{' : ',';
    key[1] = '"';
    for (std::size_t i = 0; i < name.size(); ++i) key[2 + i] = name[i];
    key[name.size() + 2] = '"';
    key[name.size() + 3] = ':';
    return key;
}();

void append_coordinate(std::string& out, float value) {
    // NaN is spelled one way whatever its sign bit, where to_chars would write nan or -nan.
    // Infinities go through to_chars as inf and -inf.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (value == 0.0F) value = 0.0F;  // -0.0 prints as 0.000000
    // Fixed notation with six decimals is exact for every float (at most 39
    // integer digits); to_chars rounds the exact binary value, ties to even.
    char buffer[64];
    // The largest fixed output is a sign, 39 digits, a point and six decimals, 47 characters,
    // which fits in 64.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void append_count(std::string& out, std::uint32_t value) {
    // A 32-bit value has at most 10 digits.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void append_model_id(std::string& out, std::uint32_t value) {
    out += '"';
    quillmere_dat::file_ids::append_file_id_text(out, value);
    out += '"';
}

}  // namespace

std::string format_coordinate(float value) {
    std::string out;
    append_coordinate(out, value);
    return out;
}

void append_placement_line(std::string& out, const quillmere_scenery_bake::SceneryPlacement& placement) {
    for_each_field([&]<typename Description>(const Description&) {
        // The key is a constant array per field, appended without any terminator.
        constexpr auto& key = key_text<Description>;
        out.append(key.data(), key.size());
        const auto value = placement.*Description::member;
        if constexpr (Description::format == FieldFormat::model_id) {
            append_model_id(out, value);
        } else if constexpr (Description::format == FieldFormat::coordinate) {
            append_coordinate(out, value);
        } else {
            append_count(out, value);
        }
    });
    out += '}';
}

std::string placement_line(const quillmere_scenery_bake::SceneryPlacement& placement) {
    std::string out;
    out.reserve(256);
    append_placement_line(out, placement);
    return out;
}

}  // namespace quillmere_scenery_format
