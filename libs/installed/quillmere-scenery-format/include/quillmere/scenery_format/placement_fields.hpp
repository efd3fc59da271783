#pragma once

#include <quillmere/scenery_bake/baker.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

// The fields of a placement line, listed once, in the line's order: each
// field's name, which is both its key in the line and the SceneryPlacement
// member it holds, and how its value is written:
//
//     model_id    a string: "0x" and exactly 8 upper-case hexadecimal digits
//     coordinate  a float with exactly six decimals (see format_coordinate)
//     count       an unsigned decimal integer
//
// The Field enumeration, the line's writer and its reader all come from
// this list.
#define QUILLMERE_PLACEMENT_FIELDS(FIELD) \
    FIELD(obj_id, model_id)               \
    FIELD(x, coordinate)                  \
    FIELD(y, coordinate)                  \
    FIELD(z, coordinate)                  \
    FIELD(qw, coordinate)                 \
    FIELD(qx, coordinate)                 \
    FIELD(qy, coordinate)                 \
    FIELD(qz, coordinate)                 \
    FIELD(scale, coordinate)              \
    FIELD(source_cell_x, count)           \
    FIELD(source_cell_y, count)           \
    FIELD(source_obj_idx, count)

namespace quillmere_scenery_format {

enum class FieldFormat : std::uint8_t { model_id, coordinate, count };

enum class Field : std::uint8_t {
#define QUILLMERE_FIELD_ENUMERATOR(name, format) name,
    QUILLMERE_PLACEMENT_FIELDS(QUILLMERE_FIELD_ENUMERATOR)
#undef QUILLMERE_FIELD_ENUMERATOR
};

// A field's name as a template argument.
template <std::size_t size>
struct FieldName {
    char text[size];
    constexpr FieldName(const char (&name)[size]) {  // implicit: made from the literal
        for (std::size_t i = 0; i < size; ++i) text[i] = name[i];
    }
};

// One field of the list, all its facts in its type, so that code over the
// list unrolls at compile time.
template <Field field_, FieldFormat format_, auto member_, FieldName name_>
struct FieldDescription {
    static constexpr Field field = field_;
    static constexpr std::size_t index = static_cast<std::size_t>(field_);
    static constexpr FieldFormat format = format_;
    static constexpr auto member = member_;  // of SceneryPlacement
    static constexpr std::string_view name{name_.text, sizeof name_.text - 1};
};

inline constexpr auto placement_fields = std::tuple{
#define QUILLMERE_FIELD_DESCRIPTION(name, format) \
    FieldDescription<Field::name, FieldFormat::format, &quillmere_scenery_bake::SceneryPlacement::name, #name>{},
    QUILLMERE_PLACEMENT_FIELDS(QUILLMERE_FIELD_DESCRIPTION)
#undef QUILLMERE_FIELD_DESCRIPTION
};

inline constexpr std::size_t field_count = std::tuple_size_v<decltype(placement_fields)>;

// Calls `visit` with each field's description (an empty object whose type
// holds the facts), in the line's order.
template <typename Visit>
constexpr void for_each_field(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, placement_fields);
}

namespace placement_fields_detail {

struct Facts {
    std::string_view name;
    FieldFormat format;
};

inline constexpr std::array<Facts, field_count> facts = [] {
    std::array<Facts, field_count> all{};
    for_each_field([&](const auto& field) { all[field.index] = {field.name, field.format}; });
    return all;
}();

}  // namespace placement_fields_detail

// "obj_id", "x", ... as the lines name them.
[[nodiscard]] constexpr std::string_view field_name(Field field) noexcept {
    return placement_fields_detail::facts[static_cast<std::size_t>(field)].name;
}
[[nodiscard]] constexpr FieldFormat field_format(Field field) noexcept {
    return placement_fields_detail::facts[static_cast<std::size_t>(field)].format;
}
[[nodiscard]] constexpr bool is_float_field(Field field) noexcept {
    return field_format(field) == FieldFormat::coordinate;
}

}  // namespace quillmere_scenery_format
