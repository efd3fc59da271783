#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths as UTF-8 text on every system. On POSIX systems a path is its bytes;
// on Windows it is UTF-16, and the standard library's own conversions from
// and to std::string follow the C library's locale, which cannot spell most
// names. Command lines and environment variables arrive as UTF-8 (the tools
// ask Windows for it), so every path made from them, and every path shown in
// a message, goes through here.
namespace quillmere_system {

[[nodiscard]] inline std::filesystem::path utf8_path(std::string_view text) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

[[nodiscard]] inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace quillmere_system
