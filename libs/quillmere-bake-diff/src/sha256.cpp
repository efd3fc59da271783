/*
 * Computes SHA-256 digests through OpenSSL's EVP interface and converts them to and from
 * lower-case hexadecimal text. A Sha256 owns one digest context behind a pointer. update feeds
 * bytes in any number of pieces, and finish returns the digest and resets the context so the
 * object can hash again. sha256 is the one-shot form.
 */
#include <quillmere/bake_diff/sha256.hpp>

#include <openssl/evp.h>

namespace quillmere_bake_diff {

struct Sha256::Context {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    Context() { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}
// A moved-from Sha256 holds no context, so it must not be updated or finished.
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(context_->context, bytes.data(), bytes.size()); }

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->context, digest.data(), &length);
    // Re-initialising here lets the next update start a new hash rather than work on a finalised
    // context.
    EVP_DigestInit_ex(context_->context, EVP_sha256(), nullptr);
    return digest;
}

Sha256Digest sha256(std::string_view bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hash.finish();
}

std::string hex(const Sha256Digest& digest) {
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    // Each byte becomes two digits, high nibble first, so 0xA5 gives "a5".
    for (const std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 0xFU];
    }
    return text;
}

std::optional<Sha256Digest> digest_from_hex(std::string_view text) noexcept {
    if (text.size() != 64) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // Upper-case letters fall through to -1, so "AB" fails where "ab" gives 0xAB.
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    Sha256Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = nibble(text[2 * i]);
        const int low = nibble(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return digest;
}

}  // namespace quillmere_bake_diff
