/*
 * Turns decoded archive records into JSON values by walking each record type's field description.
 * value_of picks, at compile time, how a C++ value becomes JSON: integers and strings as they are,
 * floats through json_number, optionals and unique_ptrs as null or their value, maps as objects,
 * char arrays as tag text, arrays and vectors as JSON arrays, BSP nodes through node_value, and
 * anything else through record_value. record_value visits a record's fields in description order
 * and hands each to field_value, which prints file ids and opaque bytes specially. Right after a
 * field, record_value adds that field's "_meaning" member when field_meaning gives one. The public
 * record_json overloads and record_value over DecodedRecord all go through value_of.
 */
#include "record_json.hpp"

#include "json_text.hpp"
#include "record_meaning.hpp"

#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/value_kinds.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Every record is printed by walking its description; the cases below are
// the values a description does not spell out: file ids, opaque bytes, tree
// tags, and which kind of node a tree node is.
namespace quillmere_dat_tool {

namespace {

namespace describe = quillmere_dat::describe;
namespace physics = quillmere_dat::physics;

// Declared ahead because value_of, record_value and node_value call one another recursively.
template <typename T>
Json value_of(const T& value);

// True only for std::array<char, N>, so value_of prints tags as text; that case is tested before
// the general array case, which would otherwise print them as numbers.
template <typename T>
constexpr bool is_char_array = false;
template <std::size_t N>
constexpr bool is_char_array<std::array<char, N>> = true;

Json id_value(std::uint32_t id) { return json_id(id); }

// Each id as its "0x..." string, in list order; an empty list gives [].
Json id_value(const std::vector<std::uint32_t>& ids) {
    Json out = Json::array();
    for (const std::uint32_t id : ids) out.push_back(json_id(id));
    return out;
}

// An absent id is null, not a string.
Json id_value(const std::optional<std::uint32_t>& id) { return id ? json_id(*id) : Json(nullptr); }

// Two upper-case hex digits per byte, high nibble first: the bytes {0x0A, 0xFF} give "0AFF", and
// an empty span gives "".
Json hex_bytes(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// Each character's byte as the code point of the same value, so any tag
// survives as a JSON text and reads back byte for byte.
template <std::size_t N>
Json tag_text(const std::array<char, N>& characters) {
    std::string text;
    for (const char c : characters) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // Bytes 0x80 to 0xFF become two-byte UTF-8: 0xE9 gives 0xC0|3 = 0xC3 and 0x80|0x29 =
            // 0xA9, the encoding of code point U+00E9.
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// The field's describe::Meaning is fixed at compile time, so only the branch that applies is
// compiled. File ids go through the id_value overloads (single, list or optional), and opaque
// bytes go to hex_bytes.
template <typename Field>
Json field_value(const typename Field::member_type& value) {
    if constexpr (Field::meaning == describe::Meaning::file_id) {
        return id_value(value);
    } else if constexpr (Field::meaning == describe::Meaning::opaque_bytes) {
        return hex_bytes(value);
    } else {
        return value_of(value);
    }
}

// The record's fields as members, after those already in `members`.
template <describe::DescribedRecord T>
Json record_value(const T& record, JsonObject members = {}) {
    // Fields are added in the order for_each_field visits them. Each meaning member is added
    // straight after its raw field, so "terrain" is followed by "terrain_meaning".
    describe::for_each_field<T>([&](const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        members.add(std::string(field.name), field_value<Field>(field.of(record)));
        if (auto meaning = field_meaning(record, field.name)) {
            members.add(std::string(field.name) + std::string(meaning_suffix), *std::move(meaning));
        }
    });
    return std::move(members).take();
}

// A tree node names its kind first. One call per level: a decoded tree is at
// most physics::max_bsp_depth deep.
Json node_value(const physics::BspNode& node) {
    JsonObject members;
    // The variant's alternative index selects the kind name. The static_assert in the header keeps
    // bsp_node_kinds as long as the variant has alternatives.
    members.add("node", std::string(bsp_node_kinds[node.value.index()]));
    if (const auto* leaf = std::get_if<physics::BspLeaf>(&node.value)) return record_value(*leaf, std::move(members));
    if (const auto* split = std::get_if<physics::InternalNode>(&node.value)) {
        return record_value(*split, std::move(members));
    }
    // The node is neither a leaf nor an internal node, so it is read as the portal alternative.
    return record_value(std::get<physics::BspPortal>(node.value), std::move(members));
}

template <typename T>
Json value_of(const T& value) {
    if constexpr (std::is_integral_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        return json_number(value);
    } else if constexpr (describe::is_optional<T> || describe::is_unique_ptr<T>) {
        return value ? value_of(*value) : Json(nullptr);
    } else if constexpr (describe::is_map<T>) {
        // Keyed by the decimal key, in key order.
        JsonObject entries;
        for (const auto& [key, entry] : value) entries.add(std::to_string(key), value_of(entry));
        return std::move(entries).take();
    } else if constexpr (is_char_array<T>) {
        return tag_text(value);
    } else if constexpr (describe::is_array<T> || describe::is_vector<T>) {
        Json out = Json::array();
        out.get_ref<Json::array_t&>().reserve(value.size());
        for (const auto& element : value) out.push_back(value_of(element));
        return out;
    } else if constexpr (std::is_same_v<T, physics::BspNode>) {
        return node_value(value);
    } else {
        // The fallback requires a DescribedRecord. A type that matches no case above and has no
        // description does not compile.
        return record_value(value);
    }
}

}  // namespace

// Each overload builds the value with value_of and renders it with json_text, so the text and
// record_value agree.
std::string record_json(const quillmere_dat::file_type::region::Region& region) { return json_text(value_of(region)); }
std::string record_json(const quillmere_dat::landblock::CellLandblock& terrain) { return json_text(value_of(terrain)); }
std::string record_json(const quillmere_dat::landblock::LandblockInfo& objects) { return json_text(value_of(objects)); }
std::string record_json(const quillmere_dat::file_type::gfx_obj::GfxObj& object) { return json_text(value_of(object)); }
std::string record_json(const quillmere_dat::file_type::setup_model::SetupModel& setup) {
    return json_text(value_of(setup));
}
std::string record_json(const quillmere_dat::file_type::scene::Scene& scene) { return json_text(value_of(scene)); }

Json record_value(const quillmere_archive_diff::DecodedRecord& record) {
    // std::visit calls value_of with whichever record type the variant holds.
    return std::visit([](const auto& decoded) { return value_of(decoded); }, record);
}

}  // namespace quillmere_dat_tool
