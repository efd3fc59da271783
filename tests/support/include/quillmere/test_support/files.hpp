#pragma once

// Small file helpers shared by the tests.

#include <filesystem>
#include <string>

namespace quillmere_test_support {

// The whole file, or an empty text when it cannot be read.
[[nodiscard]] std::string slurp(const std::filesystem::path& path);

// The SHA-256 of `data` as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256_hex(const std::string& data);

// `text` in single quotes for the shell, quotes inside escaped.
[[nodiscard]] std::string quote(const std::string& text);

// An empty folder under the system's temporary folder, named `name` and the
// process id; whatever an earlier run left there is removed.
[[nodiscard]] std::filesystem::path fresh_folder(const std::string& name);

// How often `what` occurs in `text`, without overlaps.
[[nodiscard]] std::size_t count_occurrences(const std::string& text, const std::string& what);

}  // namespace quillmere_test_support
