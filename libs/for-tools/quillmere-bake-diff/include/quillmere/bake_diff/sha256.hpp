#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere_bake_diff {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 over bytes given in any number of pieces.
class Sha256 {
public:
    Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    ~Sha256();

    void update(std::string_view bytes);
    // The digest of every byte since construction or the last finish; the
    // next update starts a new one.
    [[nodiscard]] Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

[[nodiscard]] Sha256Digest sha256(std::string_view bytes);

// 64 lower-case hexadecimal digits.
[[nodiscard]] std::string hex(const Sha256Digest& digest);

// The digest `hex` writes; nothing for any other text (upper case included).
[[nodiscard]] std::optional<Sha256Digest> digest_from_hex(std::string_view text) noexcept;

}  // namespace quillmere_bake_diff
