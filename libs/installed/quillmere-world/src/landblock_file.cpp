#include <quillmere/world/landblock_file.hpp>

#include <quillmere/world/landblocks.hpp>

#include <quillmere/dat/file_output.hpp>

namespace quillmere_world {

std::string landblock_file_name(std::uint16_t landblock) {
    return "0x" + landblock_hex(landblock) + ".scenery.jsonl";
}

bool is_landblock_file_name(std::string_view name) noexcept {
    constexpr std::string_view suffix = ".scenery.jsonl";
    if (name.size() != 6 + suffix.size() || !name.starts_with("0x") || !name.ends_with(suffix)) return false;
    for (const char c : name.substr(2, 4)) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

std::optional<std::uint16_t> landblock_of_file_name(std::string_view name) noexcept {
    if (!is_landblock_file_name(name)) return std::nullopt;
    unsigned value = 0;
    for (const char c : name.substr(2, 4)) value = value << 4 | static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    return static_cast<std::uint16_t>(value);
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
