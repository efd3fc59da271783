/*
 * Tests the SHA-256 hasher against standard digests on each implementation path the machine
 * offers, and checks that the paths agree with each other. Input may be fed in any number of
 * update calls, and finish returns the digest and leaves the hasher ready for a fresh message.
 * Digests are compared as lower-case hexadecimal text from hex, and digest_from_hex must accept
 * only that form back.
 */
#include <quillmere/scenery_format/sha256.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace format = quillmere_scenery_format;
using format::Sha256;
using format::Sha256Path;

namespace {

// Only the paths sha256_path_available reports are tested, so a machine without the SHA extensions
// checks the portable path alone.
std::vector<Sha256Path> available_paths() {
    std::vector<Sha256Path> paths;
    for (const auto path : {Sha256Path::portable, Sha256Path::sha_extensions}) {
        if (format::sha256_path_available(path)) paths.push_back(path);
    }
    return paths;
}

const char* path_name(Sha256Path path) { return path == Sha256Path::portable ? "portable" : "sha extensions"; }

// One update and one finish: the digest of the whole message at once.
std::string digest_of(Sha256Path path, std::string_view message) {
    Sha256 hash(path);
    hash.update(message);
    return format::hex(hash.finish());
}

// Bytes of every value, in an order no shorter period repeats.
std::string varied_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed seed, so the bytes are the same on every run.
    std::uint32_t x = 12345;
    for (auto& byte : bytes) {
        x = x * 1103515245U + 12345U;
        // The generator wraps modulo 2^32, and only the top byte is taken, because the low bits of
        // such a generator repeat with short periods.
        byte = static_cast<char>(x >> 24);
    }
    return bytes;
}

}  // namespace

TEST(Sha256, EveryPathGivesTheStandardDigests) {
    struct Case {
        std::string message;
        const char* digest;
    };
    // Padding adds a 0x80 byte and an 8-byte length. 55 bytes plus those 9 fill one 64-byte block
    // exactly, while 56 need a second block; 119 and 120 are the same edge one block later.
    const std::vector<Case> cases = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstn"
         "opqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Either side of where the padding needs a second block, and of the
        // block size.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {std::string(128, 'a'), "6836cf13bac400e9105071cd6af47084dfacad4e5e302c94bfed24e013afb73e"},
    };
    for (const auto path : available_paths()) {
        for (const auto& c : cases) {
            EXPECT_EQ(digest_of(path, c.message), c.digest) << path_name(path) << ", " << c.message.size() << " bytes";
        }
    }
    // The one-call sha256 must agree with the stepwise hasher.
    EXPECT_EQ(format::hex(format::sha256("abc")), cases[1].digest);
}

TEST(Sha256, PiecesSplitAnywhereGiveTheDigestOfTheWhole) {
    // Every length through three blocks, split at every byte, and byte by
    // byte: pieces that fill, straddle and end on the blocks' edges.
    const std::string bytes = varied_bytes(3 * 64 + 1);
    for (const auto path : available_paths()) {
        for (std::size_t size = 0; size <= bytes.size(); ++size) {
            const std::string_view message(bytes.data(), size);
            const std::string whole = digest_of(path, message);
            // split runs from 0 to size inclusive, so an empty piece comes first or last, and
            // empty updates must change nothing.
            for (std::size_t split = 0; split <= size; ++split) {
                Sha256 hash(path);
                hash.update(message.substr(0, split));
                hash.update(message.substr(split));
                // ASSERT ends the test at the first mismatch instead of reporting every later
                // split.
                ASSERT_EQ(format::hex(hash.finish()), whole)
                    << path_name(path) << ", " << size << " split at " << split;
            }
            Sha256 hash(path);
            for (const char byte : message) hash.update(std::string_view(&byte, 1));
            ASSERT_EQ(format::hex(hash.finish()), whole) << path_name(path) << ", " << size << " byte by byte";
        }
    }
}

TEST(Sha256, ThePathsAgreeAndFinishStartsAFreshDigest) {
    // 40 whole blocks plus 17 bytes, so the agreement check covers long runs of blocks and a
    // partial tail.
    const std::string bytes = varied_bytes(64 * 40 + 17);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{64 * 40}, bytes.size()}) {
        const std::string_view message(bytes.data(), size);
        const std::string portable = digest_of(Sha256Path::portable, message);
        for (const auto path : available_paths()) EXPECT_EQ(digest_of(path, message), portable) << size;
    }
    Sha256 hash;
    hash.update("some earlier bytes");
    (void)hash.finish();
    hash.update("abc");
    EXPECT_EQ(hash.finish(), format::sha256("abc"));
    // A finish with nothing fed since gives the digest of the empty message.
    EXPECT_EQ(format::hex(hash.finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256, AnUnavailablePathFallsBackToThePortableOne) {
    const bool has = format::sha256_path_available(Sha256Path::sha_extensions);
    EXPECT_EQ(format::fastest_sha256_path(), has ? Sha256Path::sha_extensions : Sha256Path::portable);
    // Asking for the SHA extensions where they are missing must still give the portable path's
    // digest.
    EXPECT_EQ(digest_of(Sha256Path::sha_extensions, "abc"), digest_of(Sha256Path::portable, "abc"));
}

// Only the exact 64 lower-case hexadecimal digits read back. Upper case, one digit too few or too
// many, a non-hexadecimal character and the empty string must all give nullopt.
TEST(Sha256, HexReadsBackOnlyAsWritten) {
    const auto digest = format::sha256("abc");
    EXPECT_EQ(format::digest_from_hex(format::hex(digest)), digest);
    std::string upper = format::hex(digest);
    // The char goes through unsigned char first, because toupper on a negative value other than
    // EOF is undefined.
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& other :
         {upper, format::hex(digest).substr(1), format::hex(digest) + "0", std::string(63, '0') + "g", std::string()}) {
        EXPECT_EQ(format::digest_from_hex(other), std::nullopt) << other;
    }
}
