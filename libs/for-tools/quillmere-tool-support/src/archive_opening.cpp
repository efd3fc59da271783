#include <quillmere/tool_support/archive_opening.hpp>

#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/command_line.hpp>

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

namespace quillmere_tool_support {

using quillmere_system::utf8_text;

namespace {

namespace fs = std::filesystem;

std::string bytes_text(std::uint64_t count) { return grouped(count) + (count == 1 ? " byte" : " bytes"); }

// The first bytes of the file, as many as it has up to `most`.
std::string first_bytes(const fs::path& path, std::size_t most) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(most, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(most));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Text has no control bytes but tabs, line ends and form feeds; every
// archive's header holds zero bytes (its counts' high bytes) or other
// control bytes.
bool looks_like_text(std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') return false;
        if (byte == 0x7F) return false;
    }
    return true;
}

std::string kind_of_special_file(fs::file_type type) {
    switch (type) {
        case fs::file_type::character: return "a character device";
        case fs::file_type::block: return "a block device";
        case fs::file_type::fifo: return "a pipe";
        case fs::file_type::socket: return "a socket";
        default: return "a special file";
    }
}

// The sentence for a file long enough for a header: the header's block size,
// file size or directory offset cannot be an archive's, even one cut short
// (whose header still gives its whole size, which its blocks and directory
// fit).
std::optional<std::string> header_problem(const std::string& name, const std::string& bytes, std::uint64_t length) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    quillmere_dat::utils::ByteReader reader(
        std::span<const std::uint8_t>(data + quillmere_dat::DatHeader::offset, quillmere_dat::DatHeader::packed_size));
    const auto header = quillmere_dat::DatHeader::unpack(reader);
    if (!header) return std::nullopt;
    // A block holds its 4-byte link and at least one byte of data.
    const std::uint64_t room = std::max<std::uint64_t>(length, header->file_size);
    if (header->block_size < 5 || header->block_size > room) {
        return name + " is not an archive: its header (bytes 320 to 399) gives blocks of " +
               bytes_text(header->block_size) + ", and the file is " + bytes_text(length);
    }
    if (header->file_size < archive_header_end) {
        return name + " is not an archive: its header (bytes 320 to 399) gives a file size of " +
               bytes_text(header->file_size) + ", less than the header's own " + grouped(archive_header_end);
    }
    if (header->root_offset != 0 && (header->root_offset < archive_header_end || header->root_offset >= room)) {
        return name + " is not an archive: its header (bytes 320 to 399) puts the directory at byte " +
               grouped(header->root_offset) + ", outside the file's " + bytes_text(length);
    }
    return std::nullopt;
}

// The archive layer's error under `context`, without the causes whose text
// ends the text before them already (the system's error after "Failed to
// open file at {path}: ", a decoder's report after "Binary read error: ").
ContextError under_context(const std::string& context, const quillmere_dat::error::DatError& failure) {
    std::vector<std::string> chain;
    append_error_chain(chain, failure);
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (i == 0 || !chain[i - 1].ends_with(chain[i])) kept.push_back(chain[i]);
    }
    ContextError reason(kept.back());
    for (std::size_t i = kept.size() - 1; i-- > 0;) reason = ContextError::wrap(kept[i], reason);
    return ContextError::wrap(context, reason);
}

}  // namespace

std::string grouped(std::uint64_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::optional<std::string> not_an_archive(const fs::path& path) {
    const std::string name = utf8_text(path);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return name + " does not exist";
    if (error) return std::nullopt;  // the archive layer's error says why
    if (status.type() == fs::file_type::directory) return name + " is a folder; an archive is a file";
    if (status.type() != fs::file_type::regular) {
        return name + " is " + kind_of_special_file(status.type()) + "; an archive is a regular file";
    }
    const std::uint64_t length = fs::file_size(path, error);
    if (error) return std::nullopt;
    if (length == 0) return name + " is empty; an archive's header alone is " + grouped(archive_header_end);
    if (length < archive_header_end) {
        return name + " is " + bytes_text(length) + "; an archive's header alone is " + grouped(archive_header_end);
    }
    const std::string head = first_bytes(path, archive_header_end);
    if (head.size() < archive_header_end) return std::nullopt;
    if (looks_like_text(head)) {
        return name + " is text (" + bytes_text(length) + "); an archive is binary, its header at bytes 320 to 399";
    }
    return header_problem(name, head, length);
}

std::expected<quillmere_dat::DatDatabase, ContextError> open_archive_for_people(const fs::path& path,
                                                                               const std::string& context) {
    auto archive = quillmere_dat::DatDatabase::open(path);
    // What the header must hold is checked even when the archive layer opens
    // the file: a file of zeros opens as an archive with no entries.
    if (archive) {
        if (auto sentence = not_an_archive(path)) return std::unexpected(ContextError(std::move(*sentence)));
        return std::move(*archive);
    }
    const ContextError reason = under_context(context, archive.error());
    const auto sentence = not_an_archive(path);
    if (!sentence) return std::unexpected(reason);
    if (verbose_reports()) return std::unexpected(ContextError::wrap(*sentence, reason));
    return std::unexpected(ContextError(*sentence));
}

}  // namespace quillmere_tool_support
