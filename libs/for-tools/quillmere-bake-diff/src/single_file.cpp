/*
 * Reads one file of placement lines without landblock names. parts_by_order cuts a file into parts
 * wherever the placement order starts over. manifest_like instead cuts a file into landblocks,
 * using the line counts of another manifest.
 */
#include "single_file.hpp"

#include <quillmere/scenery_format/placement_record.hpp>

#include <algorithm>
#include <tuple>

namespace quillmere_bake_diff::single_file {

namespace {

// The next line of `content` from `at`, with its line feed if it has one.
std::string_view next_line(std::string_view content, std::size_t at) {
    const std::size_t feed = content.find('\n', at);
    // The length covers the feed, so adding it to a position moves past the whole line; the last
    // line may have no feed.
    return content.substr(at, feed == std::string_view::npos ? std::string_view::npos : feed + 1 - at);
}

std::string_view without_feed(std::string_view line) {
    return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

std::expected<std::vector<Part>, ContextError> parts_by_order(std::string_view content, const std::string& name) {
    std::vector<Part> parts;
    std::size_t start = 0;
    std::size_t line_number = 0;
    // Starts zeroed but is never compared before the first part is opened, because an empty parts
    // list opens one anyway.
    std::tuple<std::uint32_t, std::uint32_t> previous{};
    for (std::size_t at = 0; at < content.size();) {
        const std::string_view line = next_line(content, at);
        ++line_number;
        const auto record = quillmere_scenery_format::parse_placement_line(without_feed(line));
        if (!record) {
            return std::unexpected(ContextError(name + " line " + std::to_string(line_number) + ": " + record.error()));
        }
        // Placements are ordered by source cell index (x * 9 + y) and then object index, compared
        // as a tuple.
        const std::tuple<std::uint32_t, std::uint32_t> order{
            record->key.source_cell_x * 9 + record->key.source_cell_y, record->key.source_obj_idx};
        // An order no greater than the previous one starts a new part: lines ordered (0, 0), (0,
        // 1), (0, 0) split into a part of two lines and a part of one line.
        if (parts.empty() || order <= previous) {
            if (!parts.empty()) parts.back().content = content.substr(start, at - start);
            // The new part records the number of the line it starts on; its content is filled when
            // the next part starts or the input ends.
            parts.push_back({{}, line_number, 0});
            start = at;
        }
        ++parts.back().lines;
        previous = order;
        at += line.size();
    }
    if (!parts.empty()) parts.back().content = content.substr(start);
    return parts;
}

std::expected<quillmere_scenery_format::Manifest, ContextError> manifest_like(
    std::string_view content, const std::string& name, const quillmere_scenery_format::Manifest& shape,
    const std::string& shape_name) {
    std::uint64_t expected_lines = 0;
    for (const auto& entry : shape.entries) expected_lines += entry.lines;
    const std::uint64_t lines = quillmere_scenery_format::count_lines(content);
    // The file names no landblocks, so its lines can be given to the shape's landblocks only if
    // the total line count matches.
    if (lines != expected_lines) {
        return std::unexpected(ContextError(name + " holds " + std::to_string(lines) + " lines where " + shape_name +
                                            " counts " + std::to_string(expected_lines) +
                                            ": they are not bakes of the same landblocks, which the file does not "
                                            "name; bake both with --manifest or --out FOLDER"));
    }
    quillmere_scenery_format::ManifestBuilder builder;
    std::size_t at = 0;
    for (const auto& entry : shape.entries) {
        const std::size_t begin = at;
        // Each entry takes its own number of consecutive lines: with entries of 3 and 2 lines, a
        // five-line file gives its first 3 lines to the first landblock and its last 2 to the
        // second.
        for (std::uint64_t i = 0; i < entry.lines; ++i) at += next_line(content, at).size();
        builder.add(entry.landblock, content.substr(begin, at - begin));
    }
    return builder.finish();
}

}  // namespace quillmere_bake_diff::single_file
