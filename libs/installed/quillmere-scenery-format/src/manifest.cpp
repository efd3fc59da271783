/*
 * Builds, writes, reads and checks a text manifest of baked landblock files. The manifest has one
 * line per landblock with its line count and SHA-256, followed by a digest of all their bytes in
 * order. ManifestBuilder is driven by begin, any number of append calls and end for each
 * landblock, then finish; it keeps a per-file hash and a whole-run hash side by side, so each
 * piece is passed in only once. manifest_text writes the format that parse_manifest reads back,
 * and parse_manifest refuses any other text with a message naming the line. read_manifest reads a
 * stored manifest under a size bound, and folder_manifest builds one from the landblock files
 * found in a folder.
 */
#include <quillmere/scenery_format/manifest.hpp>

#include <quillmere/scenery_format/landblock_file.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <algorithm>
#include <charconv>
#include <system_error>

namespace quillmere_scenery_format {

using quillmere_system::utf8_text;

namespace {

// Starts the closing line; parse_manifest tells it apart from a landblock line by this prefix,
// space included.
constexpr std::string_view digest_label = "digest ";

// A landblock id exactly as manifest_text writes it.
std::optional<std::uint16_t> landblock_id(std::string_view text) {
    const auto id = quillmere_dat::file_ids::parse_landblock_id(text);
    // Round-trips the id through landblock_hex, so only the exact spelling the writer produces
    // passes; the tests show 'a9b4' and 'A9B45' refused.
    if (!id || quillmere_dat::file_ids::landblock_hex(*id) != text) return std::nullopt;
    return id;
}

// A line count as written: decimal digits, no sign, no leading zero.
std::optional<std::uint64_t> line_count(std::string_view text) {
    // '0' alone passes but '01' does not, so each count has one spelling. An empty field comes
    // from two adjacent spaces.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    // For an unsigned type from_chars takes no sign, so '-1' fails. Twenty nines exceed 2^64 − 1
    // and give result_out_of_range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left after the digits, such as '1x', makes the count invalid rather than truncated.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "A9B4 54 {sha256}" split at its two spaces.
std::expected<ManifestEntry, std::string> parse_entry(std::string_view line) {
    const auto first = line.find(' ');
    // Only the first two spaces split the line and everything after the second is the digest, so a
    // trailing space makes it 65 characters and it is refused.
    const auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // Fewer than two spaces, as in 'A9B4 1', cannot be an entry.
    if (second == std::string_view::npos) {
        return std::unexpected("expected a landblock line \"{landblock} {lines} {sha256}\" or \"digest {sha256}\"");
    }
    ManifestEntry entry;
    const auto landblock = landblock_id(line.substr(0, first));
    if (!landblock) return std::unexpected("'" + std::string(line.substr(0, first)) + "' is not a landblock id (4 upper-case hexadecimal digits)");
    entry.landblock = *landblock;
    const auto lines = line_count(line.substr(first + 1, second - first - 1));
    if (!lines) return std::unexpected("'" + std::string(line.substr(first + 1, second - first - 1)) + "' is not a number of lines");
    entry.lines = *lines;
    const auto digest = digest_from_hex(line.substr(second + 1));
    if (!digest) return std::unexpected("'" + std::string(line.substr(second + 1)) + "' is not a SHA-256 (64 lower-case hexadecimal digits)");
    entry.sha256 = *digest;
    return entry;
}

}  // namespace

// Counts lines the way the builder does: line feeds, plus one for an unterminated last line.
// 'a\nb' gives 2, 'a\n' gives 1 and '' gives 0.
std::uint64_t count_lines(std::string_view content) noexcept {
    const auto feeds = static_cast<std::uint64_t>(std::count(content.begin(), content.end(), '\n'));
    return feeds + (!content.empty() && content.back() != '\n' ? 1 : 0);
}

// Single-piece form of begin, append and end; it gives the same entry as feeding the content in
// pieces.
void ManifestBuilder::add(std::uint16_t landblock, std::string_view content) {
    begin(landblock);
    append(content);
    end();
}

void ManifestBuilder::begin(std::uint16_t landblock) {
    // Starting last_byte_ as a feed makes an empty file count 0 lines, since end adds a line only
    // after a byte that is not a feed.
    current_ = ManifestEntry{landblock, 0, {}};
    last_byte_ = '\n';
}

void ManifestBuilder::append(std::string_view bytes) {
    if (bytes.empty()) return;
    // Each piece goes both to the file's own hash and to the hash over all files, so the manifest
    // digest covers every landblock's bytes in the order they were added.
    file_.update(bytes);
    whole_.add(bytes);
    current_.lines += static_cast<std::uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    // Only the final byte is kept; end uses it to count an unterminated last line.
    last_byte_ = bytes.back();
}

void ManifestBuilder::end() {
    // Example: 'x\nab' appended as 'x\na' and 'b' counts one feed, ends on 'b', and so becomes 2
    // lines.
    if (last_byte_ != '\n') ++current_.lines;
    current_.sha256 = file_.finish();
    // Entries keep call order. parse_manifest requires strictly ascending landblocks, so for the
    // text to read back, callers must add each landblock once and in ascending order.
    manifest_.entries.push_back(current_);
}

Manifest ManifestBuilder::finish() {
    manifest_.digest = whole_.finish();
    // exchange hands out the manifest and leaves an empty one behind, so the builder can take a
    // new run; the tests reuse one builder after finish.
    return std::exchange(manifest_, Manifest{});
}

std::string manifest_text(const Manifest& manifest) {
    std::string text;
    // 72 is the digest line exactly: 7 bytes for the label, 64 hex digits and a feed. 90 per entry
    // is an estimate; a longer text just grows.
    text.reserve(manifest_first_line.size() + 1 + manifest.entries.size() * 90 + 72);
    text += manifest_first_line;
    text += '\n';
    for (const auto& entry : manifest.entries) {
        text += quillmere_dat::file_ids::landblock_hex(entry.landblock);
        text += ' ';
        text += std::to_string(entry.lines);
        text += ' ';
        text += hex(entry.sha256);
        text += '\n';
    }
    text += digest_label;
    text += hex(manifest.digest);
    text += '\n';
    return text;
}

std::expected<Manifest, ContextError> parse_manifest(std::string_view text, const std::string& name) {
    const auto fail = [&](std::size_t line, const std::string& why) {
        return std::unexpected(ContextError(name + " line " + std::to_string(line) + ": " + why));
    };
    Manifest manifest;
    // A line per landblock: at most 65,536, however long the text.
    manifest.entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                                                   std::size_t{1} << 16));
    bool has_digest = false;
    std::size_t number = 0;
    // Each pass consumes one feed-terminated line; number counts the lines read so far.
    while (!text.empty()) {
        ++number;
        const auto feed = text.find('\n');
        // A text that does not end in a feed is refused rather than having its tail taken as a
        // line.
        if (feed == std::string_view::npos) return fail(number, "the last line has no line feed");
        const std::string_view line = text.substr(0, feed);
        text.remove_prefix(feed + 1);
        if (number == 1) {
            if (line != manifest_first_line) {
                return fail(1, "not a scenery manifest: the first line is not \"" + std::string(manifest_first_line) +
                                   "\"");
            }
            continue;
        }
        // Any line after the digest, even an empty one, is refused.
        if (has_digest) return fail(number, "the digest line is the last line");
        if (line.starts_with(digest_label)) {
            const auto digest = digest_from_hex(line.substr(digest_label.size()));
            if (!digest) return fail(number, "'" + std::string(line.substr(digest_label.size())) + "' is not a SHA-256 (64 lower-case hexadecimal digits)");
            manifest.digest = *digest;
            has_digest = true;
            continue;
        }
        auto entry = parse_entry(line);
        if (!entry) return fail(number, entry.error());
        // Strictly ascending: a repeat (A9B4 after A9B4) and a step back (A9B4 after A9B5) both
        // fail.
        if (!manifest.entries.empty() && entry->landblock <= manifest.entries.back().landblock) {
            return fail(number, "landblock " + quillmere_dat::file_ids::landblock_hex(entry->landblock) + " after " +
                                    quillmere_dat::file_ids::landblock_hex(manifest.entries.back().landblock) +
                                    ": landblocks come in ascending order, each once");
        }
        manifest.entries.push_back(*entry);
    }
    // number stays 0 only when the text is empty; a lone valid first line reaches the digest check
    // instead.
    if (number == 0) return std::unexpected(ContextError(name + " is empty: not a scenery manifest"));
    if (!has_digest) return std::unexpected(ContextError(name + " ends without its digest line"));
    return manifest;
}

std::expected<Manifest, ContextError> read_manifest(const std::filesystem::path& path, FileReader& reader) {
    // The test shows a file one byte over most_manifest_bytes refused before it is read.
    const auto text = QM_TRY(reader.read_whole(path, most_manifest_bytes, "a manifest holds"));
    // The path goes into messages as UTF-8 text.
    return parse_manifest(text, utf8_text(path));
}

std::expected<Manifest, ContextError> folder_manifest(const std::filesystem::path& folder, FileReader& reader) {
    // Only names that landblock_files accepts are hashed, in the order it returns them; a folder
    // under a landblock name ends the run with an error.
    const auto landblocks = QM_TRY(landblock_files(folder));
    ManifestBuilder builder;
    for (const std::uint16_t landblock : landblocks) {
        builder.begin(landblock);
        // The file is fed in pieces; the builder's counts and digests do not depend on where the
        // pieces split.
        QM_TRY_VOID(reader.read_pieces(folder / landblock_file_name(landblock),
                                       [&](std::string_view piece) { builder.append(piece); }));
        builder.end();
    }
    return builder.finish();
}

}  // namespace quillmere_scenery_format
