#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The file ids the world's records are stored under.
namespace quillmere_dat::file_ids {

// The region record, in the portal archive.
inline constexpr std::uint32_t region = 0x13000000;

// A landblock's terrain and object records, in the cell archive: the
// landblock id (x in the high byte, y in the low byte) in the high 16 bits.
constexpr std::uint32_t landblock_terrain(std::uint16_t landblock) {
    return std::uint32_t{landblock} << 16 | 0xFFFFU;
}
constexpr std::uint32_t landblock_objects(std::uint16_t landblock) {
    return std::uint32_t{landblock} << 16 | 0xFFFEU;
}

// Whether `id` is a landblock's terrain record, and whose.
constexpr bool is_landblock_terrain(std::uint32_t id) { return (id & 0xFFFFU) == 0xFFFFU; }
constexpr std::uint16_t landblock_of(std::uint32_t id) { return static_cast<std::uint16_t>(id >> 16); }

// The kind of a model id is its top byte.
inline constexpr std::uint32_t graphics_object_kind = 0x01;
inline constexpr std::uint32_t setup_model_kind = 0x02;
constexpr std::uint32_t model_kind(std::uint32_t model_id) { return model_id >> 24; }

// Ids as text, written and read here only.

// "0x0200012F": "0x" and exactly 8 upper-case hexadecimal digits, appended
// to `out` or as a string.
inline void append_file_id_text(std::string& out, std::uint32_t id) {
    constexpr char digits[] = "0123456789ABCDEF";
    char text[10] = {'0', 'x'};
    for (int i = 9; i >= 2; --i) {
        text[i] = digits[id & 0xFU];
        id >>= 4;
    }
    out.append(text, sizeof text);
}
[[nodiscard]] inline std::string file_id_text(std::uint32_t id) {
    std::string text;
    append_file_id_text(text, id);
    return text;
}

// "A9B4": a landblock id as exactly 4 upper-case hexadecimal digits.
[[nodiscard]] inline std::string landblock_hex(std::uint16_t landblock) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string hex(4, '0');
    for (int i = 3; i >= 0; --i) {
        hex[static_cast<std::size_t>(i)] = digits[landblock & 0xFU];
        landblock = static_cast<std::uint16_t>(landblock >> 4);
    }
    return hex;
}

// A landblock id as people write it: exactly 4 hexadecimal digits in either
// case, optionally after "0x" or "0X". Nothing for any other text.
[[nodiscard]] constexpr std::optional<std::uint16_t> parse_landblock_id(std::string_view text) noexcept {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    if (text.size() != 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else {
            return std::nullopt;
        }
        value = value << 4 | digit;
    }
    return static_cast<std::uint16_t>(value);
}

}  // namespace quillmere_dat::file_ids
