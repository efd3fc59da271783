#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Small pieces for writing SVG text by hand.
namespace quillmere_scenery_map::svg {

// `text` with &, <, >, " and ' written as entities, for element content and
// attribute values alike.
[[nodiscard]] std::string escaped(std::string_view text);

// A number with at most `decimals` decimals and no trailing zeros: 12.5,
// 192, -0.25. Never "-0"; NaN and infinities become 0, magnitudes are
// bounded by 1e9.
[[nodiscard]] std::string number(double value, int decimals = 2);
[[nodiscard]] inline std::string number(float value, int decimals = 2) {
    return number(static_cast<double>(value), decimals);
}

// Path data written short: every number in hundredths of a unit, without a
// leading zero ("-.25"), and no blank before a number that cannot run into
// the one before it ("3-2", "1.5.25"). Values beyond 1e9 units are bounded
// and non-finite ones written as 0, as number() does.
class PathData {
public:
    PathData& command(char letter);
    PathData& value(std::int64_t hundredths);
    PathData& value(double units) { return value(hundredths(units)); }
    PathData& pair(std::int64_t x, std::int64_t y) { return value(x).value(y); }

    [[nodiscard]] static std::int64_t hundredths(double units);
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] std::string take() { return std::move(text_); }

private:
    std::string text_;
    bool after_number_ = false;  // the text ends in a number
    bool number_has_point_ = false;
};

// `bytes` in base64 with padding, for a data: URI.
[[nodiscard]] std::string base64(std::string_view bytes);

}  // namespace quillmere_scenery_map::svg
