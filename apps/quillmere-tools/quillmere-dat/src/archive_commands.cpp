/*
 * Implements the archive-reading subcommands info, ls and cat on top of one opener, open_archive,
 * which each command calls first so that an opening failure carries "open {path}". print_info
 * walks every directory entry to total the stored and decompressed bytes and to collect damage.
 * When the directory itself cannot be read, it falls back to a partial survey instead. Its text
 * starts from header_lines, with append_cut_short and other damage lines added after.
 * print_listing builds each line in one reusable fixed buffer, ListingLine, and streams it through
 * a single output stream flushed at the end. print_file looks up one id and writes its bytes,
 * stored or decompressed.
 */
#include "archive_commands.hpp"

#include <quillmere/common/try.hpp>
#include <quillmere/dat/error/read_error.hpp>
#include <quillmere/dat/archive_survey.hpp>
#include <quillmere/dat/error/dat_error.hpp>
#include <quillmere/dat/error/io_error.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/archive_opening.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cinttypes>
#include <string>
#include <vector>

namespace quillmere_dat_tool {

using quillmere_system::utf8_text;

using quillmere_dat::file_ids::file_id_text;

namespace {

using quillmere_dat::DatDatabase;
using quillmere_dat::DatFileEntry;
using quillmere_dat::error::DatError;
using quillmere_dat::error::IoError;

// The size a compressed file declares for itself: its first four bytes.
std::expected<std::uint32_t, DatError> declared_size(const DatDatabase& archive, const DatFileEntry& entry) {
    // An entry under four bytes has no full prefix to read, so its stored size stands for its
    // declared size.
    if (entry.size < 4) return entry.size;
    auto prefix = archive.read_file_data(entry.offset, 4);
    if (!prefix) return std::unexpected(std::move(prefix).error());
    const auto& b = *prefix;
    // The prefix is little-endian, with b[0] the lowest byte: bytes 00 10 00 00 give 0x00001000, a
    // declared size of 4096.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// One line of a listing, made without a format string to parse: a million
// entries are listed in little more than the time it takes to open them.
class ListingLine {
public:
    // Only the length is reset; the buffer is overwritten from its start, so one ListingLine
    // serves every entry of a listing.
    void clear() noexcept { size_ = 0; }
    ListingLine& add(std::string_view text) noexcept {
        // Appends at the current end and returns the line itself, so calls chain as in
        // print_listing.
        std::memcpy(text_ + size_, text.data(), text.size());
        size_ += text.size();
        return *this;
    }
    // 8 upper-case hexadecimal digits.
    ListingLine& hex(std::uint32_t value) noexcept {
        static constexpr char digits[] = "0123456789ABCDEF";
        // Shifts run 28, 24, … 0, most significant nibble first, so every value gives exactly
        // eight digits: 0x1A becomes "0000001A".
        for (int shift = 28; shift >= 0; shift -= 4) text_[size_++] = digits[(value >> shift) & 0xFU];
        return *this;
    }
    // Decimal, right-aligned in `width` characters.
    ListingLine& decimal(std::uint32_t value, std::size_t width = 0) noexcept {
        // Ten characters hold the largest 32-bit value, 4294967295, so to_chars always has room
        // here.
        char digits[10];
        const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
        // Spaces go in before the digits: 4096 with width 10 gives six spaces then "4096". A width
        // of 0, or one no wider than the number, adds none.
        for (std::size_t pad = length; pad < width; ++pad) text_[size_++] = ' ';
        return add(std::string_view(digits, length));
    }
    [[nodiscard]] std::string_view view() const noexcept { return {text_, size_}; }

private:
    char text_[256];  // the longest line (JSON, every field) is under 160 bytes
    std::size_t size_ = 0;
};

// Each field ends with its own newline, so the lines join by plain appending.
void append_line(std::string& text, const char* name, const std::string& value) {
    text.append(name).append(": ").append(value).append("\n");
}

// Header fields holding offsets or ids are written in the same form as file ids, so they read
// alike.
std::string hex32(std::uint32_t value) { return file_id_text(value); }

}  // namespace

std::expected<DatDatabase, ContextError> open_archive(const std::filesystem::path& path) {
    return quillmere_tool_support::open_archive_for_people(path, "open " + utf8_text(path));
}

namespace {

// The archive's length and the header's fields, one "name: value" a line.
std::string header_lines(const std::filesystem::path& path, std::uint64_t file_length,
                         const quillmere_dat::DatHeader& header) {
    std::string version;
    // Each byte of version_string becomes two upper-case hex digits with no separator: bytes 01 AB
    // give "01AB".
    for (const std::uint8_t byte : header.version_string) {
        // Three characters: two digits and the terminating NUL that snprintf writes.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        version += pair;
    }
    std::string text;
    append_line(text, "archive", utf8_text(path));
    append_line(text, "archive bytes", std::to_string(file_length));
    append_line(text, "magic", hex32(header.magic));
    append_line(text, "block size", std::to_string(header.block_size));
    append_line(text, "file size", std::to_string(header.file_size));
    append_line(text, "dataset", std::to_string(header.dataset));
    append_line(text, "subset", std::to_string(header.subset));
    append_line(text, "free head", hex32(header.free_head));
    append_line(text, "free tail", hex32(header.free_tail));
    append_line(text, "free count", std::to_string(header.free_count));
    append_line(text, "root offset", hex32(header.root_offset));
    append_line(text, "new lru", hex32(header.new_lru));
    append_line(text, "old lru", hex32(header.old_lru));
    append_line(text, "use lru", std::to_string(header.use_lru));
    append_line(text, "master map id", hex32(header.master_map_id));
    append_line(text, "engine version", std::to_string(header.engine_version));
    append_line(text, "game version", std::to_string(header.game_version));
    append_line(text, "version string", version);
    append_line(text, "version minor", std::to_string(header.version_minor));
    return text;
}

// An archive shorter than its header says was cut short: nothing past its
// end can be read. (A longer one reads whole.)
void append_cut_short(std::string& text, std::uint64_t file_length, const quillmere_dat::DatHeader& header) {
    // Nothing is added when file_length is at least file_size, and that early return also keeps
    // the subtraction below from wrapping. Example: 1000 bytes against a file_size of 1200 gives
    // "200 fewer than the 1200".
    if (file_length >= header.file_size) return;
    append_line(text, "damage",
                "the archive is " + std::to_string(file_length) + " bytes, " +
                    std::to_string(header.file_size - file_length) + " fewer than the " +
                    std::to_string(header.file_size) + " its header gives: it was cut short");
}

// info on an archive whose directory cannot be read whole.
std::string survey_lines(const std::filesystem::path& path, const quillmere_dat::ArchiveSurvey& survey) {
    // Starts from the same header lines as a readable archive, using the surveyed length, so both
    // forms of info begin alike.
    std::string text = header_lines(path, survey.file_length, survey.header);
    append_line(text, "directory nodes read", std::to_string(survey.nodes_read));
    append_line(text, "entries read", std::to_string(survey.entries_read));
    append_cut_short(text, survey.file_length, survey.header);
    append_line(text, "damage", "the directory cannot be read whole: " +
                                    quillmere_dat::error::without_backtrace(survey.directory_failure->display()));
    return text;
}

}  // namespace

std::expected<bool, ContextError> print_info(const std::filesystem::path& path, std::FILE* out) {
    auto archive = open_archive(path);
    if (!archive) {
        // An archive whose header reads but whose directory does not is
        // shown as far as it reads; a file that is no archive is said so.
        if (quillmere_tool_support::not_an_archive(path)) return std::unexpected(std::move(archive).error());
        // The survey reads as far as it can. The archive is shown this way only when the survey
        // succeeds and names a directory failure; otherwise the opening error stands.
        const auto survey = quillmere_dat::survey_archive(path);
        if (!survey || !survey->directory_failure) return std::unexpected(std::move(archive).error());
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(survey_lines(path, *survey), out));
        // Output from a survey counts as unsound, so the caller gets false.
        return false;
    }
    const auto& header = archive->header();
    std::uint64_t stored = 0;
    std::uint64_t unpacked = 0;
    std::size_t compressed = 0;
    std::size_t unreadable = 0;
    std::string first_unreadable;
    // Counts every unreadable entry but keeps the reason of the first only: the post-increment
    // sees 0 just on the first call.
    const auto cannot_read = [&](const DatFileEntry& entry, const std::string& reason) {
        if (unreadable++ == 0) first_unreadable = file_id_text(entry.id) + ": " + reason;
    };
    for (const DatFileEntry& entry : archive->entries()) {
        // Stored bytes include entries that turn out unreadable, unlike the decompressed total.
        stored += entry.size;
        // An entry whose data begins at or past the archive's end is not read at all.
        if (entry.offset >= archive->file_length()) {
            cannot_read(entry, "its first block lies past the archive's end");
            continue;
        }
        if (!entry.is_compressed()) {
            // A stored entry decompresses to itself, so its stored size counts toward both totals.
            unpacked += entry.size;
            continue;
        }
        ++compressed;
        // Only the four-byte prefix is read, not the whole file, so each compressed entry costs
        // one small read.
        auto size = declared_size(*archive, entry);
        if (!size) {
            cannot_read(entry, size.error().display());
            continue;
        }
        unpacked += *size;
    }
    const auto& shape = archive->directory_shape();

    std::string text = header_lines(path, archive->file_length(), header);
    append_line(text, "entries", std::to_string(archive->file_count()));
    append_line(text, "compressed entries", std::to_string(compressed));
    append_line(text, "stored bytes", std::to_string(stored));
    append_line(text, "bytes after decompression", std::to_string(unpacked));
    append_line(text, "directory nodes", std::to_string(shape.nodes));
    append_line(text, "directory depth", std::to_string(shape.depth));
    // An id reached from more than one directory node counts once in file_count but each time in
    // listed_entries. The difference is the number of repeats.
    append_line(text, "ids listed more than once", std::to_string(shape.listed_entries - archive->file_count()));
    // Everything appended after this mark is a damage line, so comparing sizes at the end tells
    // whether any was added.
    const std::size_t before = text.size();
    append_cut_short(text, archive->file_length(), header);
    if (unreadable > 0) {
        append_line(text, "damage",
                    std::to_string(unreadable) + " of " + std::to_string(archive->file_count()) +
                        " entries cannot be read (not counted in the bytes after decompression), the first " +
                        first_unreadable + "; quillmere-dat verify names them all");
    }
    QM_TRY_VOID(quillmere_tool_support::write_standard_output(text, out));
    // True only when neither the cut-short line nor the unreadable line was appended, as for a
    // sound archive, where text.size() still equals before.
    return text.size() == before;
}

std::expected<void, ContextError> print_listing(const std::filesystem::path& path, const ListOptions& options,
                                                std::FILE* out) {
    auto archive = open_archive(path);
    if (!archive) return std::unexpected(std::move(archive).error());
    // One stream carries the whole listing. Each line is appended to it and the final flush writes
    // what remains; an error from either stops the listing.
    quillmere_tool_support::OutputStream text(out);
    ListingLine line;
    for (const DatFileEntry& entry : archive->entries()) {
        // Entries outside the selection are skipped before any formatting.
        if (!options.ids.contains(entry.id)) continue;
        line.clear();
        if (options.json) {
            // The id is a JSON string of "0x" and eight hex digits, e.g.
            // {"id":"0x0000001A","size":4096,"compressed":true}.
            line.add("{\"id\":\"0x").hex(entry.id).add("\",\"size\":").decimal(entry.size);
            line.add(",\"compressed\":").add(entry.is_compressed() ? "true" : "false");
            if (options.long_form) {
                line.add(",\"bit_flags\":").decimal(entry.bit_flags).add(",\"offset\":").decimal(entry.offset);
                line.add(",\"timestamp\":").decimal(entry.timestamp).add(",\"version\":").decimal(entry.version);
            }
            line.add("}\n");
        } else {
            // Text lines put the id first and right-align the size in ten characters, e.g.
            // "0000001A       4096 compressed".
            line.hex(entry.id).add(" ").decimal(entry.size, 10).add(entry.is_compressed() ? " compressed" : " stored");
            if (options.long_form) {
                // The long text form shows flags and offset in hex, while JSON gives them in
                // decimal.
                line.add(" flags=0x").hex(entry.bit_flags).add(" offset=0x").hex(entry.offset);
                line.add(" timestamp=").decimal(entry.timestamp).add(" version=").decimal(entry.version);
            }
            line.add("\n");
        }
        // A failed write ends the listing at once with that error.
        if (auto written = text.append(line.view()); !written) return written;
    }
    return text.flush();
}

std::expected<void, ContextError> print_file(const std::filesystem::path& path, std::uint32_t id, bool raw,
                                             std::FILE* out) {
    auto archive = open_archive(path);
    if (!archive) return std::unexpected(std::move(archive).error());
    // An id not in the archive gives null here, which becomes a plain "not in" error rather than a
    // read error.
    const DatFileEntry* entry = archive->find_entry(id);
    if (entry == nullptr) return std::unexpected(ContextError(file_id_text(id) + " is not in " + utf8_text(path)));
    // raw selects the bytes as stored; otherwise the decompressed contents are written.
    auto bytes = archive->get_sound_file(*entry, raw ? DatDatabase::Contents::as_stored : DatDatabase::Contents::decompressed);
    if (!bytes)
        return std::unexpected(
            ContextError::wrap("read " + file_id_text(id) + " in " + utf8_text(path), bytes.error()));
    // The bytes are viewed as characters without a copy and written unchanged.
    const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return quillmere_tool_support::write_standard_output(view, out);
}

}  // namespace quillmere_dat_tool
