/*
 * Incremental SHA-256 with two interchangeable block compressors: a portable one and, on x86-64
 * CPUs that report SHA and SSE4.1, one using the SHA instructions. Sha256 accepts bytes split in
 * any way through update, buffers a partial block, and hands whole 64-byte blocks to the chosen
 * compressor. finish pads the message, compresses the tail, writes the big-endian digest and
 * restarts the hash so the object can be reused. hex and digest_from_hex convert digests to and
 * from 64 lower-case hexadecimal digits.
 */
#include <quillmere/scenery_format/sha256.hpp>

#include "sha256_blocks.hpp"

#include <algorithm>
#include <cstring>

namespace quillmere_scenery_format {

namespace {

using sha256_blocks::compress_portable;

Sha256::CompressBlocks compress_for(Sha256Path path) noexcept {
#if defined(__x86_64__)
    // Asking for SHA extensions on a CPU without them quietly gives the portable path; both paths
    // keep the state in the same layout.
    if (path == Sha256Path::sha_extensions && sha256_blocks::sha_extensions_available()) {
        return sha256_blocks::compress_sha_extensions;
    }
#else
    (void)path;
#endif
    return compress_portable;
}

}  // namespace

bool sha256_path_available(Sha256Path path) noexcept {
    // On other CPUs sha_extensions_available returns false, so only the portable path is reported.
    return path == Sha256Path::portable || sha256_blocks::sha_extensions_available();
}

Sha256Path fastest_sha256_path() noexcept {
    // The CPU check runs once, on the first call.
    static const Sha256Path fastest =
        sha256_blocks::sha_extensions_available() ? Sha256Path::sha_extensions : Sha256Path::portable;
    return fastest;
}

Sha256::Sha256(Sha256Path path) noexcept : compress_(compress_for(path)) { restart(); }

void Sha256::restart() noexcept {
    state_ = sha256_blocks::initial_state;
    pending_size_ = 0;
    length_ = 0;
}

void Sha256::update(std::string_view bytes) noexcept {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t size = bytes.size();
    length_ += size;
    // Example: with 10 bytes pending, 100 new bytes fill the block with 54, compress it and leave
    // 46 pending; 30 new bytes would only extend the pending block.
    if (pending_size_ > 0) {
        const std::size_t taken = std::min(size, pending_.size() - pending_size_);
        std::memcpy(pending_.data() + pending_size_, data, taken);
        pending_size_ += taken;
        data += taken;
        size -= taken;
        if (pending_size_ < pending_.size()) return;
        compress_(state_.data(), pending_.data(), 1);
        pending_size_ = 0;
    }
    if (const std::size_t whole = size / 64; whole > 0) {
        // Whole blocks are compressed straight from the caller's bytes, without copying.
        compress_(state_.data(), data, whole);
        data += whole * 64;
        size -= whole * 64;
    }
    if (size > 0) std::memcpy(pending_.data(), data, size);
    pending_size_ = size;
}

Sha256Digest Sha256::finish() noexcept {
    // The padding: a one bit, zeros up to 8 bytes before a block's end, and
    // the message's length in bits, big-endian.
    const std::uint64_t bits = length_ * 8;
    std::array<unsigned char, 128> tail{};
    std::memcpy(tail.data(), pending_.data(), pending_size_);
    tail[pending_size_] = 0x80;
    // The 0x80 byte and the 8-byte length fit in one block only when pending_size_ is 55 or less:
    // 55 gives one block, 56 gives two.
    const std::size_t tail_size = pending_size_ < 56 ? 64 : 128;
    // bits is taken modulo 2^64, as SHA-256 defines the length field.
    for (std::size_t i = 0; i < 8; ++i) tail[tail_size - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress_(state_.data(), tail.data(), tail_size / 64);

    Sha256Digest digest{};
    for (std::size_t i = 0; i < state_.size(); ++i) {
        // Each state word is written most significant byte first.
        for (std::size_t j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
    }
    // Restarting makes the same object ready for a new message.
    restart();
    return digest;
}

Sha256Digest sha256(std::string_view bytes) noexcept {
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
        text += digits[byte & 0xFU];
    }
    return text;
}

namespace {

// Each byte's value as a lower-case hexadecimal digit, or 0xFF: a manifest
// holds 130,000 digests, read at a table look-up per digit.
constexpr std::array<std::uint8_t, 256> hex_values = [] {
    std::array<std::uint8_t, 256> values{};
    // 0xFF marks a non-digit; its high bits carry into invalid.
    values.fill(0xFF);
    for (int c = '0'; c <= '9'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) values[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'a' + 10);
    return values;
}();

}  // namespace

std::optional<Sha256Digest> digest_from_hex(std::string_view text) noexcept {
    if (text.size() != 64) return std::nullopt;
    Sha256Digest digest{};
    unsigned invalid = 0;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const std::uint8_t high = hex_values[static_cast<unsigned char>(text[2 * i])];
        const std::uint8_t low = hex_values[static_cast<unsigned char>(text[2 * i + 1])];
        // Any value above 15 sets high bits, so one check after the loop catches every bad
        // character. Upper-case letters are not in the table and fail.
        invalid |= (high | low) & 0xF0U;
        digest[i] = static_cast<std::uint8_t>(high << 4 | (low & 0xFU));
    }
    if (invalid != 0) return std::nullopt;
    return digest;
}

}  // namespace quillmere_scenery_format
