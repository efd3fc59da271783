#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere_scenery_format {

using Sha256Digest = std::array<std::uint8_t, 32>;

// How a SHA-256 compresses its 64-byte blocks. Every path gives the same
// bits; they differ only in speed.
enum class Sha256Path : std::uint8_t {
    portable,        // plain C++, on every processor
    sha_extensions,  // the x86-64 SHA instructions, on processors that have them
};

// Whether this processor can take `path` (portable: always).
[[nodiscard]] bool sha256_path_available(Sha256Path path) noexcept;

// The fastest path this processor can take, chosen once per process.
[[nodiscard]] Sha256Path fastest_sha256_path() noexcept;

// SHA-256 over bytes given in any number of pieces.
class Sha256 {
public:
    Sha256() noexcept : Sha256(fastest_sha256_path()) {}
    // A path this processor cannot take falls back to the portable one.
    explicit Sha256(Sha256Path path) noexcept;

    void update(std::string_view bytes) noexcept;
    // The digest of every byte since construction or the last finish; the
    // next update starts a new one.
    [[nodiscard]] Sha256Digest finish() noexcept;

    using CompressBlocks = void (*)(std::uint32_t* state, const unsigned char* blocks, std::size_t count);

private:
    void restart() noexcept;

    CompressBlocks compress_;
    std::array<std::uint32_t, 8> state_{};
    std::array<unsigned char, 64> pending_{};  // the bytes of an unfinished block
    std::size_t pending_size_ = 0;
    std::uint64_t length_ = 0;  // in bytes
};

[[nodiscard]] Sha256Digest sha256(std::string_view bytes) noexcept;

// 64 lower-case hexadecimal digits.
[[nodiscard]] std::string hex(const Sha256Digest& digest);

// The digest `hex` writes; nothing for any other text (upper case included).
[[nodiscard]] std::optional<Sha256Digest> digest_from_hex(std::string_view text) noexcept;

}  // namespace quillmere_scenery_format
