#pragma once

#include <quillmere/scenery_format/bake_digest.hpp>
#include <quillmere/scenery_format/file_reader.hpp>
#include <quillmere/scenery_format/sha256.hpp>

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A bake's manifest: what each landblock's file holds, in a few bytes, so
// two bakes can be compared without sending their files. The text is a
// first line naming the format, one line per landblock in landblock order
// (its id in 4 upper-case hexadecimal digits, its number of lines, the
// SHA-256 of its file's bytes), and a last line with the SHA-256 of every
// file concatenated in that order, which is what `scenery-bake --digest`
// prints for the same landblocks:
//
//     scenery-manifest 1
//     A9B4 54 5d4c...(64 lower-case hexadecimal digits)
//     A9B5 0 e3b0c442...
//     digest 0f9a...
//
// Fields are separated by one space and every line ends in a line feed.
namespace quillmere_scenery_format {

inline constexpr std::string_view manifest_first_line = "scenery-manifest 1";

// A whole world's manifest is about 5 MB (65,536 lines of 80 bytes); a file
// larger than this is not read as one.
inline constexpr std::uint64_t most_manifest_bytes = std::uint64_t{16} << 20;

struct ManifestEntry {
    std::uint16_t landblock = 0;
    std::uint64_t lines = 0;
    Sha256Digest sha256{};

    friend bool operator==(const ManifestEntry&, const ManifestEntry&) = default;
};

struct Manifest {
    std::vector<ManifestEntry> entries;  // ascending, each landblock once
    Sha256Digest digest{};

    friend bool operator==(const Manifest&, const Manifest&) = default;
};

// The lines of a landblock's file: its line feeds, and one more when the
// last line has none.
[[nodiscard]] std::uint64_t count_lines(std::string_view content) noexcept;

// Builds a manifest from the landblocks' files in landblock order, each
// given whole (`add`) or in pieces (`begin`, `append`..., `end`).
class ManifestBuilder {
public:
    void add(std::uint16_t landblock, std::string_view content);
    void begin(std::uint16_t landblock);
    void append(std::string_view bytes);
    void end();
    // The manifest of everything added; the builder is then empty again.
    [[nodiscard]] Manifest finish();

private:
    Sha256 file_;
    BakeDigest whole_;
    Manifest manifest_;
    ManifestEntry current_;
    char last_byte_ = '\n';
};

// The manifest's text, as above.
[[nodiscard]] std::string manifest_text(const Manifest& manifest);

// Reads a manifest's text back. Anything but the format above is an error
// naming `name` and the line: a first line other than manifest_first_line,
// a malformed line, landblocks out of order or repeated, a missing digest
// line or anything after it.
[[nodiscard]] std::expected<Manifest, ContextError> parse_manifest(std::string_view text, const std::string& name);

// The manifest file at `path`, at most most_manifest_bytes long.
[[nodiscard]] std::expected<Manifest, ContextError> read_manifest(const std::filesystem::path& path,
                                                                  FileReader& reader);

// The manifest of a folder's landblock files (see landblock_files): for a
// folder scenery-bake wrote, the manifest it wrote with --manifest.
[[nodiscard]] std::expected<Manifest, ContextError> folder_manifest(const std::filesystem::path& folder,
                                                                    FileReader& reader);

}  // namespace quillmere_scenery_format
