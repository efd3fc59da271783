#pragma once

#include <quillmere/scenery_format/sha256.hpp>

#include <string_view>

namespace quillmere_scenery_format {

// A bake's digest: the SHA-256 of its landblock files concatenated in
// landblock order. It is what `scenery-bake --digest` prints and what a
// manifest's last line holds, for the same landblocks.
class BakeDigest {
public:
    // The next bytes of the landblock files, in landblock order: each file
    // whole or in pieces.
    void add(std::string_view bytes) noexcept { hash_.update(bytes); }
    // The digest of everything added; the next add starts a new one.
    [[nodiscard]] Sha256Digest finish() noexcept { return hash_.finish(); }

private:
    Sha256 hash_;
};

}  // namespace quillmere_scenery_format
