/*
 * Computes SHA-256 digests through OpenSSL's EVP interface, and converts digests to and from
 * lower-case hex text. A Sha256 owns its EVP context through a Context held by unique_ptr, so the
 * object can be moved but not copied. update feeds bytes and finish returns the digest.
 */
#include <quillmere/bake_diff/sha256.hpp>

#include <openssl/evp.h>

namespace quillmere_bake_diff {

struct Sha256::Context {
    // Context owns this pointer and frees it in its destructor; copies are deleted so it is never
    // freed twice.
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    Context() { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(context_->context, bytes.data(), bytes.size()); }

Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->context, digest.data(), &length);
    // Starting a new digest after finishing lets the same Sha256 hash more input from scratch.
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
    for (const std::uint8_t byte : digest) {
        text += digits[byte >> 4];
        // The high nibble comes first: byte 0x3c gives "3c".
        text += digits[byte & 0xFU];
    }
    return text;
}

namespace {

// Each byte's value as a lower-case hexadecimal digit, or 0xFF: a manifest
// holds 130,000 digests, read at a table look-up per digit.
constexpr std::array<std::uint8_t, 256> hex_values = [] {
    std::array<std::uint8_t, 256> values{};
    // Any byte that is not a lower-case hex digit keeps 0xFF, which sets the high bits that
    // digest_from_hex checks.
    values.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    return values;
}();

}  // namespace

std::optional<Sha256Digest> digest_from_hex(std::string_view text) noexcept {
    // A digest of 32 bytes takes exactly 64 hex digits; any other length is rejected.
    if (text.size() != 64) return std::nullopt;
    Sha256Digest digest{};
    unsigned invalid = 0;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const std::uint8_t high = hex_values[static_cast<unsigned char>(text[2 * i])];
        const std::uint8_t low = hex_values[static_cast<unsigned char>(text[2 * i + 1])];
        // Valid digits are 0 to 15 and so never set the high four bits; ORing across the whole
        // text flags any invalid one with a single check at the end.
        invalid |= (high | low) & 0xF0U;
        digest[i] = static_cast<std::uint8_t>(high << 4 | (low & 0xFU));
    }
    if (invalid != 0) return std::nullopt;
    return digest;
}

}  // namespace quillmere_bake_diff
