/*
 * Checks the scenery manifest end to end: ManifestBuilder's counts and digests, manifest_text and
 * parse_manifest as exact inverses, and building a manifest from a folder. It also checks the
 * exact error text for each malformed manifest and reading a manifest back from disk within its
 * size bound. Expected digests come from quillmere_test_support::sha256_hex over the same bytes.
 */
#include <quillmere/scenery_format/manifest.hpp>

#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace quillmere_scenery_format;
using quillmere_test_support::fresh_folder;

namespace {

// Binary mode keeps the bytes exactly, line feeds included.
void write(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// The expected digest of a file with no bytes, as the A9B4 entry and the empty manifest below use
// it.
const std::string empty_sha = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

}  // namespace

TEST(Manifest, ListsEachLandblocksLinesAndDigestThenTheDigestOfAllInOrder) {
    // The line counts under test: two terminated lines, an empty file, and a last line without a
    // feed, which counts as the second line.
    const std::pair<std::uint16_t, std::string> files[] = {
        {0x00A0, "{\"a\":1}\n{\"b\":2}\n"},
        {0xA9B4, ""},
        {0xA9B5, "{\"c\":3}\nno line feed at the end"},
    };
    ManifestBuilder builder;
    std::string all;
    for (const auto& [landblock, content] : files) {
        builder.add(landblock, content);
        // The manifest digest covers all the files' bytes in order, so the test concatenates them
        // the same way.
        all += content;
    }
    const Manifest manifest = builder.finish();

    const std::string text = manifest_text(manifest);
    EXPECT_EQ(text,
              "scenery-manifest 1\n"
              "00A0 2 " +
                  quillmere_test_support::sha256_hex(files[0].second) +
                  "\n"
                  "A9B4 0 " +
                  empty_sha +
                  "\n"
                  "A9B5 2 " +
                  quillmere_test_support::sha256_hex(files[2].second) +
                  "\n"
                  "digest " +
                  quillmere_test_support::sha256_hex(all) + "\n");
    // Reading the text back must give an equal manifest.
    const auto read = parse_manifest(text, "m");
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(*read, manifest);

    // Pieces of any size give the same manifest as whole files.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        for (const auto& [landblock, content] : files) {
            builder.begin(landblock);
            for (std::size_t at = 0; at < content.size(); at += piece)
                builder.append(std::string_view(content).substr(at, piece));
            builder.end();
        }
        // Each piece size must reproduce the whole-file manifest exactly.
        EXPECT_EQ(builder.finish(), manifest) << piece;
    }

    // No landblocks at all: the digest of nothing.
    EXPECT_EQ(manifest_text(ManifestBuilder().finish()), "scenery-manifest 1\ndigest " + empty_sha + "\n");
}

TEST(Manifest, AFoldersManifestCoversItsLandblockFilesOnly) {
    const fs::path folder = fresh_folder("bake-diff-manifest-folder");
    ManifestBuilder expected;
    // A 3 MiB file of 3,145,729 bytes including its feed, and the highest landblock, 0xFFFF, with
    // no content.
    for (const auto& [landblock, content] : {std::pair<std::uint16_t, std::string>{0x0102, "x\n"},
                                             {0xA9B4, std::string(3 << 20, 'y') + "\n"},
                                             {0xFFFF, ""}}) {
        write(folder / landblock_file_name(landblock), content);
        // expected is built from the same contents with add, in ascending order.
        expected.add(landblock, content);
    }
    std::ofstream(folder / "notes.txt") << "not a landblock";
    // Neither of these files may appear in the manifest.
    std::ofstream(folder / "0xa9b6.scenery.jsonl") << "lower case: not a landblock file name";
    FileReader reader;
    const auto manifest = folder_manifest(folder, reader);
    ASSERT_TRUE(manifest.has_value()) << manifest.error().message();
    EXPECT_EQ(*manifest, expected.finish());

    // A landblock file's name on a folder is an error, not a landblock.
    fs::create_directories(folder / "0x0001.scenery.jsonl");
    const auto refused = folder_manifest(folder, reader);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().report(), "Error: " + (folder / "0x0001.scenery.jsonl").string() + " is not a file\n");
    fs::remove_all(folder);
}

TEST(Manifest, AnythingButTheFormatIsAnErrorNamingTheLine) {
    // Any 64 lower-case hex digits pass as a digest; the parser does not check them against any
    // content.
    const std::string sha = std::string(64, 'a');
    const std::string head = "scenery-manifest 1\n";
    // Each case pairs a text with its exact message, covering the first line, the ending, each
    // field of an entry, and the ascending rule.
    const std::pair<std::string, std::string> cases[] = {
        {"", "m is empty: not a scenery manifest"},
        {"{\"obj_id\":\"0x02000107\"}\n",
         "m line 1: not a scenery manifest: the first line is not \"scenery-manifest 1\""},
        {"scenery-manifest 2\n", "m line 1: not a scenery manifest: the first line is not \"scenery-manifest 1\""},
        {head, "m ends without its digest line"},
        {head + "A9B4 1 " + sha + "\n", "m ends without its digest line"},
        {head + "digest " + sha, "m line 2: the last line has no line feed"},
        {head + "digest " + sha + "\nA9B4 1 " + sha + "\n", "m line 3: the digest line is the last line"},
        {head + "digest " + sha + "\n\n", "m line 3: the digest line is the last line"},
        {head + "A9B4 1\n",
         "m line 2: expected a landblock line \"{landblock} {lines} {sha256}\" or \"digest {sha256}\""},
        {head + "a9b4 1 " + sha + "\n", "m line 2: 'a9b4' is not a landblock id (4 upper-case hexadecimal digits)"},
        {head + "A9B45 1 " + sha + "\n", "m line 2: 'A9B45' is not a landblock id (4 upper-case hexadecimal digits)"},
        {head + "A9B4 -1 " + sha + "\n", "m line 2: '-1' is not a number of lines"},
        {head + "A9B4 01 " + sha + "\n", "m line 2: '01' is not a number of lines"},
        {head + "A9B4 99999999999999999999 " + sha + "\n", "m line 2: '99999999999999999999' is not a number of lines"},
        {head + "A9B4 1 " + std::string(64, 'A') + "\n",
         "m line 2: '" + std::string(64, 'A') + "' is not a SHA-256 (64 lower-case hexadecimal digits)"},
        {head + "A9B4 1 " + sha + " \n",
         "m line 2: '" + sha + " ' is not a SHA-256 (64 lower-case hexadecimal digits)"},
        {head + "digest " + sha.substr(1) + "\n",
         "m line 2: '" + sha.substr(1) + "' is not a SHA-256 (64 lower-case hexadecimal digits)"},
        {head + "A9B4 1 " + sha + "\nA9B4 1 " + sha + "\n",
         "m line 3: landblock A9B4 after A9B4: landblocks come in ascending order, each once"},
        {head + "A9B5 1 " + sha + "\nA9B4 1 " + sha + "\n",
         "m line 3: landblock A9B4 after A9B5: landblocks come in ascending order, each once"},
    };
    for (const auto& [text, why] : cases) {
        const auto manifest = parse_manifest(text, "m");
        ASSERT_FALSE(manifest.has_value()) << text;
        EXPECT_EQ(manifest.error().message(), why) << text;
    }
}

TEST(Manifest, IsReadBackWithinItsBound) {
    const fs::path folder = fresh_folder("bake-diff-manifest-write");
    ManifestBuilder builder;
    builder.add(0xA9B4, "x\n");
    const Manifest manifest = builder.finish();
    const fs::path path = folder / "bake.manifest";
    write(path, manifest_text(manifest));
    FileReader reader;
    const auto read = read_manifest(path, reader);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    // A manifest written to disk reads back equal.
    EXPECT_EQ(*read, manifest);

    // A file too large to be a manifest is refused before it is read.
    const fs::path huge = folder / "huge";
    std::ofstream(huge).close();
    // resize_file sets the size without writing content; the expected message shows that
    // most_manifest_bytes is 16777216.
    fs::resize_file(huge, most_manifest_bytes + 1);
    const auto refused = read_manifest(huge, reader);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().message(),
              huge.string() + " holds 16777217 bytes, more than a manifest holds (16777216 bytes)");
    fs::remove_all(folder);
}
