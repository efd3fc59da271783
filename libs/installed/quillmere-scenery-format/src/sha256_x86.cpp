/*
 * SHA-256 block compression using the x86 SHA instructions, with the same interface and state
 * layout as compress_portable, so Sha256 can pick either one. sha_extensions_available tests the
 * running CPU; compress_sha_extensions carries a target attribute, so it may run only after that
 * test passes. Each block is processed as 16 groups of four rounds, expanded at compile time,
 * while the message schedule for later groups is computed alongside. Other targets get only an
 * availability check that returns false.
 */
#include "sha256_blocks.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillmere_scenery_format::sha256_blocks {

#if defined(__x86_64__)

// SSE4.1 is required too, for the blend and the other non-SHA vector instructions used around the
// SHA ones.
bool sha_extensions_available() noexcept { return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1"); }

namespace {

// Rounds 4·group ... 4·group + 3. The message words live four to a
// register in `w`, group g's in w[g % 4]; the schedule of the words four
// groups ahead is started (msg1) and finished (msg2) on the way.
template <int group>
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline void four_rounds(__m128i& abef, __m128i& cdgh, __m128i (&w)[4],
                                                                          const unsigned char* block,
                                                                          __m128i byte_order) {
    constexpr int now = group % 4;
    constexpr int next = (group + 1) % 4;
    constexpr int before = (group + 3) % 4;
    // The first four groups load the block's words; later groups use words the schedule has
    // already produced.
    if constexpr (group < 4) {
        const auto* words = reinterpret_cast<const __m128i*>(block + 16 * group);
        w[now] = _mm_shuffle_epi8(_mm_loadu_si128(words), byte_order);
    }
    const auto* constants = reinterpret_cast<const __m128i*>(round_constants.data() + 4 * group);
    // The aligned load needs round_constants to start on a 16-byte boundary.
    __m128i message = _mm_add_epi32(w[now], _mm_load_si128(constants));
    // Each sha256rnds2 performs two rounds from the low two words of message; the second call
    // takes the other two words after the shuffle.
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
    if constexpr (group >= 3 && group <= 14) {
        w[next] = _mm_sha256msg2_epu32(_mm_add_epi32(w[next], _mm_alignr_epi8(w[now], w[before], 4)), w[now]);
    }
    message = _mm_shuffle_epi32(message, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
    if constexpr (group >= 1 && group <= 12) w[before] = _mm_sha256msg1_epu32(w[before], w[now]);
}

template <int... groups>
[[gnu::target("sha,sse4.1"), gnu::always_inline]] inline void all_rounds(__m128i& abef, __m128i& cdgh,
                                                                         const unsigned char* block,
                                                                         __m128i byte_order) {
    // Values in w are never carried from one block to the next, because groups 0 to 3 reload them.
    __m128i w[4];
    (four_rounds<groups>(abef, cdgh, w, block, byte_order), ...);
}

}  // namespace

[[gnu::target("sha,sse4.1")]] void compress_sha_extensions(std::uint32_t* state, const unsigned char* blocks,
                                                           std::size_t count) {
    // Each 32-bit word is stored big-endian.
    const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    // The instructions keep the state as (a, b, e, f) and (c, d, g, h).
    __m128i dcba_swapped = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);
    __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);
    // From here until after the loop, the state lives as abef and cdgh; it returns to a..h order
    // only at the end, so the array keeps the portable layout.
    __m128i abef = _mm_alignr_epi8(dcba_swapped, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba_swapped, 0xF0);

    for (; count > 0; --count, blocks += 64) {
        // Kept so they can be added back after the 64 rounds.
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        // Sixteen groups of four rounds make up the 64 rounds.
        all_rounds<0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15>(abef, cdgh, blocks, byte_order);
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

#else

bool sha_extensions_available() noexcept { return false; }

#endif

}  // namespace quillmere_scenery_format::sha256_blocks
