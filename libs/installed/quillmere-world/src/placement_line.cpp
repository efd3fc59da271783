/*
 * Writes one scenery placement as a single JSON object with a fixed key order. obj_id is written
 * as a quoted "0x" string of 8 upper-case hex digits, the floats as fixed six-decimal numbers, and
 * the source fields as unsigned decimals. The append helpers write into a caller's string so many
 * lines can share one buffer. No line break is added.
 */
#include <quillmere/world/placement_line.hpp>

#include <charconv>
#include <cmath>

namespace quillmere_world {

namespace {

// NaN is written as the token NaN whatever its sign bit.
void append_coordinate(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (value == 0.0F) value = 0.0F;  // -0.0 prints as 0.000000
    // Fixed notation with six decimals is exact for every float (at most 39
    // integer digits); to_chars rounds the exact binary value, ties to even.
    char buffer[64];
    // 64 bytes cover a sign, 39 integer digits, the point and 6 decimals. For example, 1.5F writes
    // "1.500000" and 0.1F writes "0.100000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void append_field(std::string& out, const char* key, float value) {
    out += ",\"";
    out += key;
    out += "\":";
    append_coordinate(out, value);
}

// A uint32 has at most 10 decimal digits, so 16 bytes always fit.
void append_field(std::string& out, const char* key, std::uint32_t value) {
    out += ",\"";
    out += key;
    out += "\":";
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Exactly 8 upper-case hexadecimal digits.
void append_hex8(std::string& out, std::uint32_t value) {
    // The digits are filled from the right, one nibble at a time, so leading zeros stay. For
    // example, 0x1A2B writes "00001A2B".
    constexpr char digits[] = "0123456789ABCDEF";
    char buffer[8];
    for (int i = 7; i >= 0; --i) {
        buffer[i] = digits[value & 0xFU];
        value >>= 4;
    }
    out.append(buffer, sizeof buffer);
}

}  // namespace

// Gives the same text a placement coordinate gets, including the NaN and -0.0 handling.
std::string format_coordinate(float value) {
    std::string out;
    append_coordinate(out, value);
    return out;
}

void append_placement_line(std::string& out, const quillmere_scenery_bake::SceneryPlacement& p) {
    // The three source fields use the unsigned overload, so they are not written with decimals.
    out += "{\"obj_id\":\"0x";
    append_hex8(out, p.obj_id);
    out += "\"";
    append_field(out, "x", p.x);
    append_field(out, "y", p.y);
    append_field(out, "z", p.z);
    append_field(out, "qw", p.qw);
    append_field(out, "qx", p.qx);
    append_field(out, "qy", p.qy);
    append_field(out, "qz", p.qz);
    append_field(out, "scale", p.scale);
    append_field(out, "source_cell_x", p.source_cell_x);
    append_field(out, "source_cell_y", p.source_cell_y);
    append_field(out, "source_obj_idx", p.source_obj_idx);
    out += "}";
}

std::string placement_line(const quillmere_scenery_bake::SceneryPlacement& placement) {
    std::string out;
    // 256 is only a capacity hint; a longer line still grows the string.
    out.reserve(256);
    append_placement_line(out, placement);
    return out;
}

}  // namespace quillmere_world
