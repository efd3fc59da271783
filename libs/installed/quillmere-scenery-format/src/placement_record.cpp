/*
 * Parses one line holding a flat JSON object back into a PlacementRecord, the reverse of the
 * placement line writer. A small cursor, LineReader, steps over the line. parse_placement_line
 * reads key after key, maps each name to its Field, and dispatches through a compile-time table of
 * per-field readers that choose the parse by the field's format. Keys may come in any order, but
 * each known field must appear exactly once and no other key may appear. The record keeps each
 * value's text beside the parsed placement, plus a key built from four of its members; errors are
 * messages, many with a 1-based column.
 */
#include <quillmere/scenery_format/placement_record.hpp>

#include <quillmere/common/try.hpp>

#include <charconv>
#include <optional>
#include <system_error>

namespace quillmere_scenery_format {

namespace {

// Linear search over every field; names are compared exactly, so case matters.
std::optional<Field> field_named(std::string_view name) {
    std::optional<Field> found;
    for_each_field([&]<typename Description>(const Description&) {
        if (name == Description::name) found = Description::field;
    });
    return found;
}

// No '\n' here, because lines arrive already split; '\r' is skipped so a CRLF line still ends
// cleanly.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Walks a line of one flat JSON object.
class LineReader {
public:
    explicit LineReader(std::string_view line) : line_(line) {}

    void skip_space() {
        while (at_ < line_.size() && is_space(line_[at_])) ++at_;
    }
    // Space before the expected character is always skipped; on a miss the cursor stays after that
    // space.
    bool take(char c) {
        skip_space();
        if (at_ < line_.size() && line_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    [[nodiscard]] bool at_end() {
        skip_space();
        return at_ == line_.size();
    }
    // 1-based, for messages.
    [[nodiscard]] std::size_t column() const { return at_ + 1; }

    // A string's content; none of the fields' names or values needs escapes,
    // so a backslash is refused rather than decoded.
    std::expected<std::string_view, std::string> string() {
        if (!take('"')) return std::unexpected(where("expected '\"'"));
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != '"') {
            // Control bytes below 0x20 are refused, as JSON does; bytes at or above 0x80 pass
            // unchecked because of the unsigned cast.
            if (line_[at_] == '\\' || static_cast<unsigned char>(line_[at_]) < 0x20) {
                return std::unexpected(where("unexpected character in a string"));
            }
            ++at_;
        }
        if (at_ == line_.size()) return std::unexpected(where("unterminated string"));
        // Returns the content between the quotes and moves the cursor past the closing quote.
        return line_.substr(start, at_++ - start);
    }

    // A bare value: a number, or NaN and infinities as the baker writes them.
    std::string_view bare() {
        skip_space();
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ',' && line_[at_] != '}' && !is_space(line_[at_])) ++at_;
        return line_.substr(start, at_ - start);
    }

    [[nodiscard]] std::string where(const std::string& what) const {
        return what + " at column " + std::to_string(column());
    }

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

std::optional<float> float_value(std::string_view text) {
    // from_chars also reads "inf", "-inf" and "NaN" in any case, and refuses
    // a leading '+', as JSON does.
    float value = 0;
    // Trailing text, as in '1x', or a hex form such as '0x1' leaves end short of the text's end
    // and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> unsigned_value(std::string_view text) {
    // Same rule as a manifest count: '0' alone or digits with no leading zero. A value over
    // 4294967295 is out of range.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "0x" and one to eight hexadecimal digits, in either case.
std::optional<std::uint32_t> model_id(std::string_view text) {
    // A length of 3 to 10 means '0x' plus one to eight digits, so the value always fits 32 bits.
    // from_chars takes no prefix, so '0x0x1' stops at the second 'x' and fails.
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads the value of the field `Description` describes into `record`.
template <typename Description>
std::expected<void, std::string> read_value(LineReader& reader, PlacementRecord& record) {
    const std::string name(Description::name);
    auto& value = record.placement.*Description::member;
    std::string_view text;
    if constexpr (Description::format == FieldFormat::model_id) {
        text = QM_TRY(reader.string());
        const auto id = model_id(text);
        if (!id)
            return std::unexpected(quoted(text) + " is not a model id for \"" + name +
                                   "\" (0x and 8 hexadecimal digits)");
        value = *id;
    } else if constexpr (Description::format == FieldFormat::coordinate) {
        text = reader.bare();
        const auto number = float_value(text);
        if (!number) return std::unexpected(quoted(text) + " is not a float for \"" + name + "\"");
        value = *number;
    } else {
        text = reader.bare();
        const auto number = unsigned_value(text);
        if (!number) return std::unexpected(quoted(text) + " is not a 32-bit unsigned integer for \"" + name + "\"");
        value = *number;
    }
    // The value's text is kept at the field's index, as read.
    record.text[Description::index] = text;
    return {};
}

using ReadValue = std::expected<void, std::string> (*)(LineReader&, PlacementRecord&);

// Each field's reader, by its index.
constexpr std::array<ReadValue, field_count> value_readers = [] {
    std::array<ReadValue, field_count> readers{};
    for_each_field(
        [&]<typename Description>(const Description&) { readers[Description::index] = &read_value<Description>; });
    return readers;
}();

}  // namespace

float PlacementRecord::coordinate(Field field) const noexcept {
    // A Field that is not a coordinate leaves 0.
    float value = 0;
    for_each_field([&]<typename Description>(const Description&) {
        if constexpr (Description::format == FieldFormat::coordinate) {
            if (Description::field == field) value = placement.*Description::member;
        }
    });
    return value;
}

std::expected<PlacementRecord, std::string> parse_placement_line(std::string_view line) {
    // Length is checked before any parsing, which bounds the work per line.
    if (line.size() > longest_placement_line) {
        return std::unexpected("longer than " + std::to_string(longest_placement_line) + " bytes");
    }
    if (line.empty()) return std::unexpected(std::string("an empty line"));
    LineReader reader(line);
    if (!reader.take('{')) return std::unexpected(reader.where("expected '{'"));
    PlacementRecord record;
    std::array<bool, field_count> seen{};
    for (bool first = true;; first = false) {
        // Only straight after '{' may '}' end the object. '{}' passes here and fails later on the
        // first missing field, and a trailing comma fails where a key is expected.
        if (first && reader.take('}')) break;
        const auto name = QM_TRY(reader.string());
        const auto field = field_named(name);
        if (!field) return std::unexpected("unknown field \"" + std::string(name) + "\"");
        const auto index = static_cast<std::size_t>(*field);
        // seen catches a repeated key before its value is read.
        if (seen[index]) return std::unexpected("field \"" + std::string(name) + "\" given twice");
        seen[index] = true;
        if (!reader.take(':')) return std::unexpected(reader.where("expected ':'"));
        QM_TRY_VOID(value_readers[index](reader, record));
        if (reader.take('}')) break;
        if (!reader.take(',')) return std::unexpected(reader.where("expected ',' or '}'"));
    }
    // Only spaces, tabs and carriage returns may follow the closing brace.
    if (!reader.at_end()) return std::unexpected(reader.where("text after the object"));
    // Reports the missing field with the lowest index.
    for (std::size_t i = 0; i < field_count; ++i) {
        if (!seen[i]) return std::unexpected("no field \"" + std::string(field_name(static_cast<Field>(i))) + "\"");
    }
    const auto& p = record.placement;
    // Built only once every field has been read, so no member of the key is left at its default.
    record.key = {p.source_cell_x, p.source_cell_y, p.source_obj_idx, p.obj_id};
    return record;
}

}  // namespace quillmere_scenery_format
