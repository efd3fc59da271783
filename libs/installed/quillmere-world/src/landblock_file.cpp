/*
 * Names landblock scenery files, reads landblocks back from such names, and writes the files.
 * Write failures are wrapped as "write {path}" over the file system's error.
 */
#include <quillmere/world/landblock_file.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/world/landblocks.hpp>

#include <quillmere/dat/file_output.hpp>

namespace quillmere_world {

std::string landblock_file_name(std::uint16_t landblock) {
    return "0x" + quillmere_dat::file_ids::landblock_hex(landblock) + ".scenery.jsonl";
}

// A name is valid exactly when it parses back to a landblock.
bool is_landblock_file_name(std::string_view name) noexcept { return landblock_of_file_name(name).has_value(); }

std::optional<std::uint16_t> landblock_of_file_name(std::string_view name) noexcept {
    constexpr std::string_view suffix = ".scenery.jsonl";
    // 6 is "0x" plus 4 digits.
    if (name.size() != 6 + suffix.size() || !name.starts_with("0x") || !name.ends_with(suffix)) return std::nullopt;
    // Only the name landblock_file_name gives: upper-case digits.
    const std::string_view digits = name.substr(2, 4);
    const auto landblock = quillmere_dat::file_ids::parse_landblock_id(digits);
    // Spelling the parsed id out again and comparing rejects any other form parse_landblock_id
    // might accept; for example, "0xa9b4.scenery.jsonl" fails because the spelling is "A9B4".
    if (!landblock || quillmere_dat::file_ids::landblock_hex(*landblock) != digits) return std::nullopt;
    return landblock;
}

std::expected<void, ContextError> write_file(const std::filesystem::path& path, std::string_view content) {
    if (auto written = quillmere_dat::write_whole_file(path, content); !written) {
        return std::unexpected(ContextError::wrap("write " + path.string(), written.error()));
    }
    return {};
}

std::expected<void, ContextError> replace_file(const std::filesystem::path& path, std::string_view content) {
    if (auto written = quillmere_dat::replace_whole_file(path, content); !written) {
        return std::unexpected(ContextError::wrap("write " + path.string(), written.error()));
    }
    return {};
}

std::expected<void, ContextError> replace_landblock_file(const std::filesystem::path& directory,
                                                         std::uint16_t landblock, std::string_view content) {
    return replace_file(directory / landblock_file_name(landblock), content);
}

std::expected<void, ContextError> write_landblock_file(const std::filesystem::path& directory,
                                                       std::uint16_t landblock, std::string_view content) {
    return write_file(directory / landblock_file_name(landblock), content);
}

}  // namespace quillmere_world
