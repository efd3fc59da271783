/*
 * Test helpers that read a whole file, hash text to hex, quote a word for a POSIX shell, make an
 * empty folder under the temporary folder, and count matches of a substring.
 */
#include <quillmere/test_support/files.hpp>

#include <quillmere/scenery_format/sha256.hpp>

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace quillmere_test_support {

// A missing file gives the empty string, because the stream that failed to open yields no
// characters.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::string sha256_hex(const std::string& data) {
    return quillmere_scenery_format::hex(quillmere_scenery_format::sha256(data));
}

std::string quote(const std::string& text) {
    std::string out = "'";
    // Each ' becomes '\'' (end the quote, an escaped quote, start again), so it's becomes
    // 'it'\''s'.
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The process id keeps separate test programs apart; a folder left from before is emptied first.
std::filesystem::path fresh_folder(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::size_t count_occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // The search resumes after each match, so matches do not overlap: "aa" is found once in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace quillmere_test_support
