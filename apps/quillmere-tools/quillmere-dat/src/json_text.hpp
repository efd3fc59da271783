#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// JSON values for the records' numbers, and the text the tool prints for a
// JSON value.
namespace quillmere_dat_tool {

// Members keep the order they were added in: a record's fields in
// declaration order, a map's entries in key order.
using Json = nlohmann::ordered_json;

// A float or double as a JSON value that prints as text reading back to the
// same bits, whether a reader parses it as a float, or as a double that it
// then narrows to a float.
//
// A float is held as the double that its shortest std::to_chars text reads
// as, not as its exact widening: json_text prints that double's shortest
// text, which is the float's own text again, so 0.1F prints as "0.1" rather
// than as the 17 digits of the widened value. One float and its negation
// (0x15AE43FD, "7.038531e-26") are the exception: their shortest text read
// as a double lies exactly halfway between two floats and narrows to the
// wrong one, so they are held as their exact widening and print with a
// double's digits. The test DISABLED_EveryFloatReadsBackThroughItsText
// checks both ways of reading for every float.
//
// JSON has no NaN or infinity, so those become strings, as the decision
// trace (quillmere_world::trace_number) writes them: std::to_chars's text, a
// blank and the value's whole bit pattern (8 hexadecimal digits for a float,
// 16 for a double), so sign and payload survive too: "nan 0x7FC00000",
// "-nan 0xFFC12345", "inf 0x7F800000", "-inf 0xFFF0000000000000".
Json json_number(float value);
Json json_number(double value);

// "0x{value:08X}": how the tool writes file ids, as `ls --json` does.
Json json_id(std::uint32_t id);

// `value` as text, ending with a line break. Two blanks of indent per level;
// an array or object that holds no array or object stays on one line.
// Numbers come from std::to_chars; a floating-point number always shows a
// '.' or an exponent, so -0.0 stays negative zero for readers that take
// "-0" as the integer 0. Texts are escaped by the JSON library; an invalid
// UTF-8 sequence in one becomes U+FFFD.
std::string json_text(const Json& value);

// `value` as json_text writes it, but all on one line and without the line
// break: a line of JSON Lines, or a value inside a line of text.
std::string json_line(const Json& value);

// An object built member by member, in order; every caller's keys are
// unique (a record's field names, a map's keys). The members are gathered
// here and moved into the object once, at its full size: ordered_json keeps
// an object as a vector of pairs whose keys are const, so a growing object
// would copy every member's whole subtree (a tree node's children included)
// instead of moving it, and looking up each new key would cost a search.
class JsonObject {
public:
    JsonObject&& add(std::string key, Json value) && {
        members_.emplace_back(std::move(key), std::move(value));
        return std::move(*this);
    }
    void add(std::string key, Json value) & { members_.emplace_back(std::move(key), std::move(value)); }

    [[nodiscard]] Json take() &&;
    operator Json() && { return std::move(*this).take(); }  // NOLINT(google-explicit-constructor)

private:
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace quillmere_dat_tool
