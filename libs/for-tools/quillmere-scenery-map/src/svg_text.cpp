/*
 * Text helpers for writing SVG: escaping for content and attributes, short decimal formatting, a
 * path-data builder and base64 for embedded binary data. PathData keeps each number as whole
 * hundredths and drops separators wherever the path grammar lets two numbers run together. Each
 * call to value reads after_number_ and number_has_point_, left by the previous value call, to
 * decide on a space, and command clears after_number_ so a number following a letter never gets
 * one.
 */
#include <quillmere/scenery_map/svg_text.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quillmere_scenery_map::svg {

std::string escaped(std::string_view text) {
    std::string out;
    // Both quote kinds are escaped, so the result fits in single- or double-quoted attributes as
    // well as element text.
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string number(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    // Nothing on a map lies this far out; the bound keeps the text short.
    value = std::fmax(-1e9, std::fmin(value, 1e9));
    char text[64];
    const int written = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // snprintf reports the length it wanted, so the count is clamped to the buffer; a negative
    // result leaves an empty text.
    std::size_t length = written < 0 ? 0 : std::min(static_cast<std::size_t>(written), sizeof text - 1);
    // Trailing zeros are trimmed only when a point is present: 2.500 becomes 2.5 and 3.000 becomes
    // 3, while 100 written with no decimals keeps its zeros.
    if (std::memchr(text, '.', length) != nullptr) {
        while (text[length - 1] == '0') --length;
        if (text[length - 1] == '.') --length;
    }
    // With two decimals, -0.004 prints as -0.00 and trims to -0, which is written as 0 instead.
    if (length == 2 && text[0] == '-' && text[1] == '0') return "0";
    return std::string(text, length);
}

PathData& PathData::command(char letter) {
    text_ += letter;
    after_number_ = false;
    return *this;
}

PathData& PathData::value(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    // Negating in unsigned arithmetic keeps the most negative int64 from overflowing.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(hundredths)
                                             : static_cast<std::uint64_t>(hundredths);
    const std::uint64_t whole = magnitude / 100;
    const std::uint64_t fraction = magnitude % 100;
    std::string digits;
    if (negative && magnitude != 0) digits += '-';
    // The whole part is left out when it is zero and a fraction follows, so 50 writes .5 and -5
    // writes -.05, while 0 still writes 0.
    if (whole != 0 || fraction == 0) digits += std::to_string(whole);
    if (fraction != 0) {
        digits += '.';
        digits += static_cast<char>('0' + fraction / 10);
        // The tens digit is always written and the units digit only when nonzero: 50 gives .5, 5
        // gives .05 and 25 gives .25.
        if (fraction % 10 != 0) digits += static_cast<char>('0' + fraction % 10);
    }
    // No space is needed when the new number starts with a sign, or starts with a point while the
    // previous number already has one, because neither can continue that number. So 100 then 50
    // gives "1 .5", but 150 then 25 gives "1.5.25".
    if (after_number_ && !(digits[0] == '-' || (digits[0] == '.' && number_has_point_))) text_ += ' ';
    text_ += digits;
    after_number_ = true;
    number_has_point_ = fraction != 0;
    return *this;
}

std::int64_t PathData::hundredths(double units) {
    if (!std::isfinite(units)) return 0;
    // Clamping to ±1e9 units keeps the product inside int64; 1e300 becomes 100000000000 hundredths
    // and NaN becomes 0.
    return static_cast<std::int64_t>(std::llround(std::fmax(-1e9, std::fmin(units, 1e9)) * 100.0));
}

std::string base64(std::string_view bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    // Each full group of three bytes becomes a 24-bit word, read as four six-bit digits from the
    // top.
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += digits[group >> 18 & 63U];
        out += digits[group >> 12 & 63U];
        out += digits[group >> 6 & 63U];
        out += digits[group & 63U];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        // One or two leftover bytes are padded with zero bits and '=' to a group of four
        // characters: "f" gives Zg== and "fo" gives Zm8=.
        const std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0U);
        out += digits[group >> 18 & 63U];
        out += digits[group >> 12 & 63U];
        out += rest == 2 ? digits[group >> 6 & 63U] : '=';
        out += '=';
    }
    return out;
}

}  // namespace quillmere_scenery_map::svg
