#include <quillmere/dat/utils/text_encoding.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace quillmere_dat::utils::text;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Expected texts are written as UTF-8 escapes; "\uFFFD" is the replacement
// character every malformed piece turns into.
struct DecodeCase {
    const char* name;
    Bytes bytes;
    std::string text;
};

}  // namespace

TEST(TextEncoding, Windows1252BytesBecomeTheirCodePoints) {
    const std::vector<DecodeCase> cases = {
        {"empty", {}, ""},
        {"ASCII, NUL and DEL kept", {'a', 0x00, 'Z', 0x7F}, std::string("a\0Z\x7F", 4)},
        {"euro sign", {0x80}, "\u20AC"},
        {"low quotation mark", {0x82}, "\u201A"},
        {"ellipsis", {0x85}, "\u2026"},
        {"S with caron", {0x8A}, "\u0160"},
        {"OE ligature", {0x8C}, "\u0152"},
        {"left double quotation mark", {0x93}, "\u201C"},
        {"en dash", {0x96}, "\u2013"},
        {"trade mark", {0x99}, "\u2122"},
        {"oe ligature", {0x9C}, "\u0153"},
        {"Y with diaeresis", {0x9F}, "\u0178"},
        // The five bytes the code page leaves unassigned map to the C1
        // control of the same value.
        {"undefined 0x81", {0x81}, "\u0081"},
        {"undefined 0x8D", {0x8D}, "\u008D"},
        {"undefined 0x8F", {0x8F}, "\u008F"},
        {"undefined 0x90", {0x90}, "\u0090"},
        {"undefined 0x9D", {0x9D}, "\u009D"},
        {"Latin-1 above 0x9F", {0xA0, 0xE9, 0xFF}, "\u00A0\u00E9\u00FF"},
        {"bytes that look like a byte-order mark", {0xEF, 0xBB, 0xBF}, "\u00EF\u00BB\u00BF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windows_1252_to_utf8(c.bytes), c.text);
    }
}

TEST(TextEncoding, EveryWindows1252ByteEncodesBackToItself) {
    // The decoder's 256 code points are distinct, and the encoder finds the
    // byte of each: a repeated entry in the 0x80 row, or one that falls in the
    // range the encoder passes straight through, shows here. (Both directions
    // use one table, so where in the row an entry sits is pinned by the
    // byte-by-byte cases above.)
    Bytes all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    const std::optional<std::string> encoded = utf8_to_windows_1252(windows_1252_to_utf8(all));
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(Bytes(encoded->begin(), encoded->end()), all);
}

TEST(TextEncoding, Utf8ToWindows1252OnlyWhenEveryCharacterHasAByte) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", "", std::string()},
        {"ASCII", "Shire", "Shire"},
        {"Latin-1", "caf\u00E9 \u00FF", "caf\xE9 \xFF"},
        {"from the 0x80 row", "\u20AC\u2122\u0178", "\x80\x99\x9F"},
        {"C1 control of an unassigned byte", "\u0081\u009D", "\x81\x9D"},
        {"C1 control of an assigned byte", "\u0080", std::nullopt},
        {"C1 control U+0085", "a\u0085", std::nullopt},
        {"CJK", "\u4E16", std::nullopt},
        {"outside the BMP", "x\U0001F600", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_to_windows_1252(c.text), c.bytes);
    }
}

TEST(TextEncoding, Utf8LossyPassesValidTextAndReplacesEachMalformedPiece) {
    const std::vector<DecodeCase> cases = {
        {"empty", {}, ""},
        {"ASCII", {'o', 'k'}, "ok"},
        {"two, three and four bytes", {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, "\u00E9\u20AC\U0001F600"},
        {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, "\U0010FFFF"},
        {"lone continuation byte", {'a', 0x80, 'b'}, "a\uFFFDb"},
        {"byte never used", {0xFF, 'a'}, "\uFFFDa"},
        // A sequence that breaks off gives one replacement, and the byte
        // that broke it starts over.
        {"broken by ASCII", {0xE2, 0x28, 0xA1}, "\uFFFD(\uFFFD"},
        {"broken by a new lead byte", {0xE2, 0x82, 0xC3, 0xA9}, "\uFFFD\u00E9"},
        {"cut at the end", {'x', 0xE2, 0x82}, "x\uFFFD"},
        {"cut four-byte sequence at the end", {0xF0, 0x9F, 0x98}, "\uFFFD"},
        // Overlong forms, surrogates and code points past U+10FFFF fail at
        // their first byte that is out of range.
        {"overlong two bytes", {0xC0, 0x80}, "\uFFFD\uFFFD"},
        {"overlong three bytes", {0xE0, 0x80, 0x80}, "\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", {0xED, 0xA0, 0x80}, "\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead byte past F4", {0xF5, 0x80}, "\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_lossy(c.bytes), c.text);
    }
}

TEST(TextEncoding, Utf16PairsSurrogatesAndReplacesUnpairedOnes) {
    struct Case {
        const char* name;
        Bytes little_endian;  // the big-endian form swaps each pair of bytes
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", {}, ""},
        {"ASCII and NUL", {0x41, 0x00, 0x00, 0x00}, std::string("A\0", 2)},
        {"BMP", {0xE9, 0x00, 0xAC, 0x20, 0xFF, 0xFF}, "\u00E9\u20AC\uFFFF"},
        {"surrogate pair", {0x3D, 0xD8, 0x00, 0xDE}, "\U0001F600"},
        {"highest pair", {0xFF, 0xDB, 0xFF, 0xDF}, "\U0010FFFF"},
        {"lead surrogate at the end", {0x41, 0x00, 0x3D, 0xD8}, "A\uFFFD"},
        {"lead surrogate before a letter", {0x3D, 0xD8, 0x42, 0x00}, "\uFFFDB"},
        {"lead surrogate before a pair", {0x3D, 0xD8, 0x3D, 0xD8, 0x00, 0xDE}, "\uFFFD\U0001F600"},
        {"lone trail surrogate", {0x00, 0xDE, 0x43, 0x00}, "\uFFFDC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16_to_utf8(c.little_endian, false), c.text);
        Bytes big_endian = c.little_endian;
        for (std::size_t i = 0; i + 1 < big_endian.size(); i += 2) std::swap(big_endian[i], big_endian[i + 1]);
        EXPECT_EQ(utf16_to_utf8(big_endian, true), c.text);
    }

    // A trailing odd byte is one more replacement; with a lead surrogate
    // still open the two share a single one.
    EXPECT_EQ(utf16_to_utf8(Bytes{0x41, 0x00, 0x42}, false), "A\uFFFD");
    EXPECT_EQ(utf16_to_utf8(Bytes{0x00}, true), "\uFFFD");
    EXPECT_EQ(utf16_to_utf8(Bytes{0x3D, 0xD8, 0x42}, false), "\uFFFD");
}

TEST(TextEncoding, AppendUtf8UsesTheShortestFormAtEveryWidth) {
    struct Case {
        char32_t code_point;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {0x00, {0x00}},
        {0x7F, {0x7F}},
        {0x80, {0xC2, 0x80}},
        {0x7FF, {0xDF, 0xBF}},
        {0x800, {0xE0, 0xA0, 0x80}},
        {0xFFFD, {0xEF, 0xBF, 0xBD}},
        {0xFFFF, {0xEF, 0xBF, 0xBF}},
        {0x10000, {0xF0, 0x90, 0x80, 0x80}},
        {0x10FFFF, {0xF4, 0x8F, 0xBF, 0xBF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.code_point));
        std::string out = "x";
        append_utf8(out, c.code_point);
        Bytes want = {'x'};
        want.insert(want.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Bytes(out.begin(), out.end()), want);
    }
}
