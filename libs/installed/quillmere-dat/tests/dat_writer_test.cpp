/*
 * Exercises DatWriter by building archives, reopening them with DatDatabase and checking every
 * file's bytes, its entry fields, the header and the shape of the directory tree. Files go in
 * through add_file with an id, contents, a compressed flag, a timestamp and a version. The archive
 * is then either written to a temp file or built in memory and saved through TempFile before
 * DatDatabase::open reads it. expect_ordered_tree walks the directory node by node from the
 * header's root offset and checks the B-tree bounds. Further cases cover an empty archive, a
 * repeated id with byte-identical rebuilds, and a root node patched to point at itself.
 */
#include "archive_test_support.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/dat_writer.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/lrs.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <vector>

using namespace archive_test;
using quillmere_dat::DatDatabase;
using quillmere_dat::DatFileEntry;
using quillmere_dat::DatHeader;
using quillmere_dat::DatWriter;

namespace {

// File contents that differ by id and size, some of them compressible.
Bytes content_for(std::uint32_t id, std::mt19937& rng) {
    // The upper bound 3000 is inclusive and the lower bound is 0, so empty files occur as well.
    const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 3000)(rng);
    Bytes bytes(size);
    for (std::size_t k = 0; k < size; ++k) {
        // Ids divisible by 3 get the repeating pattern 0..12, which compresses well; all other ids
        // get the low byte of each random draw.
        bytes[k] = id % 3 == 0 ? static_cast<std::uint8_t>(k % 13) : static_cast<std::uint8_t>(rng());
    }
    return bytes;
}

// Checks the B-tree ordering of the directory: entries ascending in each
// node, every id of child j between the node's entries j-1 and j, and an
// internal node with k entries using exactly slots 0..k.
void expect_ordered_tree(const DatDatabase& database, std::uint32_t offset, std::int64_t low,
                         std::int64_t high, int depth = 0) {
    // Caps the recursion at 8 levels, so a directory that loops back fails the test instead of
    // recursing without end.
    ASSERT_LT(depth, 8);
    const auto node = database.read_file_data(offset, DatDatabase::node_size);
    ASSERT_TRUE(node.has_value());
    quillmere_dat::utils::ByteReader reader(*node);
    std::vector<std::uint32_t> branches;
    // Each node starts with 62 u32 branch offsets, then a u32 entry count, then the packed
    // entries.
    for (int slot = 0; slot < 62; ++slot) branches.push_back(reader.read_u32().value());
    const std::uint32_t count = reader.read_u32().value();
    // A node holds between 1 and 61 entries, which is one fewer than its branch slots.
    ASSERT_GE(count, 1U);
    ASSERT_LE(count, 61U);
    // The bounds run low, then each entry id, then high. Child j must fall strictly between
    // bounds[j] and bounds[j+1]. They are int64 so that -1 and 2^32 sit outside the u32 range and
    // ids 0 and 0xFFFFFFFF still pass the strict checks.
    std::vector<std::int64_t> bounds = {low};
    for (std::uint32_t k = 0; k < count; ++k) {
        const DatFileEntry entry = DatFileEntry::unpack(reader).value();
        // The comparison is strict, so a repeated id within one node fails here.
        ASSERT_GT(entry.id, bounds.back());
        bounds.push_back(entry.id);
    }
    ASSERT_LT(bounds.back(), high);
    bounds.push_back(high);
    // A zero first branch marks a leaf, and then every slot must be zero.
    if (branches[0] == 0) {
        for (const std::uint32_t branch : branches) EXPECT_EQ(branch, 0U);
        return;
    }
    for (std::size_t slot = 0; slot < 62; ++slot) {
        // An internal node with count k uses slots 0..k. With count 2, slots 0, 1 and 2 are set
        // and slots 3..61 must be zero.
        if (slot > count) {
            EXPECT_EQ(branches[slot], 0U);
            continue;
        }
        ASSERT_NE(branches[slot], 0U);
        // Example: entries 10 and 20 under bounds -1 and 2^32 give bounds {-1, 10, 20, 2^32}, so
        // the subtree in slot 1 must hold only ids between 10 and 20.
        expect_ordered_tree(database, branches[slot], bounds[slot], bounds[slot + 1], depth + 1);
    }
}

}  // namespace

TEST(DatWriter, RoundTripsThousandsOfFilesOverSeveralBlockSizes) {
    struct Case {
        std::uint32_t block_size;
        std::size_t files;
        bool compressed;
    };
    // Block sizes run from 5 bytes up to 4096. The 61 and 62 file counts sit on either side of the
    // 61 entries one node may hold.
    const std::vector<Case> cases = {
        {1024, 5000, false}, {1024, 4000, true}, {256, 3000, true}, {4096, 61, false},
        {4096, 62, false},   {8, 300, false},    {5, 40, true},      {1720, 3783, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "block size " << c.block_size << ", " << c.files
                                        << " files, compressed " << c.compressed);
        // The generator is seeded with the block size, so each case repeats the same ids and
        // contents on every run.
        std::mt19937 rng(c.block_size);
        DatWriter writer(c.block_size);
        std::map<std::uint32_t, Bytes> expected;
        for (std::size_t k = 0; k < c.files; ++k) {
            // Spread ids over the whole 32-bit range, including both ends.
            const std::uint32_t id = k == 0 ? 0 : k == 1 ? 0xFFFFFFFF : static_cast<std::uint32_t>(rng());
            Bytes bytes = content_for(id, rng);
            // The map keeps the last contents for an id that repeats, the same rule the writer
            // follows in the repeated-id test.
            expected[id] = bytes;
            // The timestamp is derived from the id so each entry's value can be checked
            // independently later; the version is the constant 7.
            writer.add_file(id, std::move(bytes), c.compressed, id ^ 0x5A5A, 7);
        }
        const TempFile file;
        ASSERT_TRUE(writer.write(file.path()).has_value());
        const auto database = DatDatabase::open(file.path());
        ASSERT_TRUE(database.has_value()) << database.error().display();
        EXPECT_EQ(database->header().block_size, c.block_size);
        // The header's file_size must equal the actual length of the written file.
        EXPECT_EQ(database->header().file_size, std::filesystem::file_size(file.path()));
        // The count is compared against the map's size, so any random id collisions are already
        // folded out.
        ASSERT_EQ(database->file_count(), expected.size());
        for (const auto& [id, bytes] : expected) {
            const auto read = database->get_file(id);
            ASSERT_TRUE(read.has_value()) << id << ": " << read.error().display();
            ASSERT_EQ(*read, bytes) << id;
            const DatFileEntry* entry = database->find_entry(id);
            EXPECT_EQ(entry->is_compressed(), c.compressed);
            EXPECT_EQ(entry->timestamp, id ^ 0x5A5AU);
            EXPECT_EQ(entry->version, 7U);
        }
        // The outer bounds -1 and 2^32 admit every u32 id, including both ends.
        expect_ordered_tree(*database, database->header().root_offset, -1, 0x100000000LL);
    }
}

TEST(DatWriter, EmptyArchiveHasRootZeroAndZeroesBeforeTheHeader) {
    DatHeader fields;
    fields.magic = 0x1234;
    fields.root_offset = 0x999;  // decided by the layout, not taken over
    fields.version_string[0] = 'q';
    DatWriter writer;
    writer.set_header(fields);
    const Bytes archive = writer.build();
    // The built archive is at least 0x190 bytes, and its first 0x140 bytes must all be zero.
    ASSERT_GE(archive.size(), 0x190U);
    for (std::size_t k = 0; k < 0x140; ++k) ASSERT_EQ(archive[k], 0) << k;

    const TempFile file(archive);
    const auto database = DatDatabase::open(file.path());
    ASSERT_TRUE(database.has_value()) << database.error().display();
    // The root offset reads back as 0 for an archive with no files, whatever the supplied header
    // said. Magic and version_string, by contrast, are carried over.
    EXPECT_EQ(database->header().root_offset, 0U);
    EXPECT_EQ(database->header().magic, 0x1234U);
    EXPECT_EQ(database->header().version_string[0], 'q');
    EXPECT_EQ(database->file_count(), 0U);
}

TEST(DatWriter, RepeatedIdReplacesAndOutputIsDeterministic) {
    // The lambda builds the same writer twice, so the two build() results can be compared byte for
    // byte for determinism.
    const auto make = [] {
        DatWriter writer(512);
        writer.add_file(3, Bytes{1, 2, 3});
        writer.add_file(1, Bytes(2000, 9), true);
        // This second add for id 3 replaces the first, which is why file_count below is 3.
        writer.add_file(3, Bytes{4, 5});
        writer.add_file(2, Bytes{});
        return writer;
    };
    const DatWriter writer = make();
    EXPECT_EQ(writer.file_count(), 3U);
    const Bytes archive = writer.build();
    EXPECT_EQ(archive, make().build());

    const TempFile file(archive);
    const auto database = DatDatabase::open(file.path());
    ASSERT_TRUE(database.has_value()) << database.error().display();
    EXPECT_EQ(database->get_file(3), (Bytes{4, 5}));
    EXPECT_EQ(database->get_file(1), Bytes(2000, 9));
    EXPECT_EQ(database->get_file(2), Bytes{});
    // The empty file's entry has offset 0.
    EXPECT_EQ(database->find_entry(2)->offset, 0U);
    // 2000 copies of one byte, added with compression on, must be stored in fewer than 400 bytes.
    EXPECT_LT(database->find_entry(1)->size, 400U);
}

TEST(DatWriter, PatchedDirectoryCycleIsCorruption) {
    // A writer-made archive whose root node points its first child back at
    // itself.
    DatWriter writer(1024);
    // 200 files of 3000 bytes each with 1024-byte blocks give a directory with more than one node,
    // so the root has children.
    for (std::uint32_t id = 1; id <= 200; ++id) writer.add_file(id, Bytes(3000, static_cast<std::uint8_t>(id)));
    const Bytes archive = writer.build();
    const TempFile original(archive);
    const auto database = DatDatabase::open(original.path());
    ASSERT_TRUE(database.has_value()) << database.error().display();
    const std::uint32_t root = database->header().root_offset;

    Bytes cyclic = archive;
    put_u32(cyclic, root + 4, root);  // branches[0] of the root
    const TempFile cyclic_file(cyclic);
    const auto cyclic_database = DatDatabase::open(cyclic_file.path());
    ASSERT_FALSE(cyclic_database.has_value());
    // The expected message shows the root offset in upper-case hex without leading zeros, which is
    // what %X produces.
    EXPECT_EQ(cyclic_database.error().get_if<quillmere_dat::error::DatError::Corruption>()->text,
              "directory node at offset 0x" + [&] {
                  char hex[16];
                  std::snprintf(hex, sizeof hex, "%X", root);
                  return std::string(hex);
              }() + " is reached twice");

}
