/*
 * Converts between landblock numbers and file names made of "0x", four hex digits and
 * ".scenery.jsonl", and lists which landblocks a folder holds files for. Parsing accepts only the
 * exact name the formatter produces, so each landblock maps to one name and back.
 */
#include <quillmere/scenery_format/landblock_file.hpp>

#include <quillmere/dat/error/io_error.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <algorithm>
#include <system_error>

namespace quillmere_scenery_format {

using quillmere_system::utf8_text;

namespace {

constexpr std::string_view suffix = ".scenery.jsonl";

}  // namespace

std::string landblock_file_name(std::uint16_t landblock) {
    return "0x" + quillmere_dat::file_ids::landblock_hex(landblock) + std::string(suffix);
}

bool is_landblock_file_name(std::string_view name) noexcept { return landblock_of_file_name(name).has_value(); }

std::optional<std::uint16_t> landblock_of_file_name(std::string_view name) noexcept {
    // Six characters are "0x" plus the four digits; any other length is refused before parsing.
    if (name.size() != 6 + suffix.size() || !name.starts_with("0x") || !name.ends_with(suffix)) return std::nullopt;
    // Only the name landblock_file_name gives: upper-case digits.
    const std::string_view digits = name.substr(2, 4);
    const auto landblock = quillmere_dat::file_ids::parse_landblock_id(digits);
    // Formatting the parsed value again and comparing rejects spellings the parser accepts but the
    // formatter never writes, such as lower-case digits, so a folder cannot list one landblock
    // twice.
    if (!landblock || quillmere_dat::file_ids::landblock_hex(*landblock) != digits) return std::nullopt;
    return landblock;
}

std::expected<std::vector<std::uint16_t>, ContextError> landblock_files(const std::filesystem::path& folder) {
    std::vector<std::uint16_t> landblocks;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto landblock = landblock_of_file_name(utf8_text(it->path().filename()));
        if (!landblock) continue;
        std::error_code kind_error;
        // The entry's status follows links, and a status that cannot be read counts as not a
        // regular file.
        if (!it->is_regular_file(kind_error)) {
            return std::unexpected(ContextError(utf8_text(it->path()) + " is not a file"));
        }
        landblocks.push_back(*landblock);
    }
    if (error) {
        return std::unexpected(
            ContextError::wrap("read " + utf8_text(folder), quillmere_dat::error::IoError::from_errno(error.value())));
    }
    // Directory iteration order is unspecified, hence the sort.
    std::sort(landblocks.begin(), landblocks.end());
    return landblocks;
}

}  // namespace quillmere_scenery_format
