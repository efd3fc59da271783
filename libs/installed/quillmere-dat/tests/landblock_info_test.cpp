/*
 * Exercises the binary reading and writing of landblock records: a 16-byte header, then object
 * stabs, buildings with their portals, and a restriction table present only when pack_mask bit 0
 * is set. Byte images are built by hand with ByteWriter, read back through ByteReader and the
 * unpack functions, and checked for decoded values, the final reader position and, on failure, the
 * chain of error frames. Packing is checked for exact sizes, for round trips, and for the aborts
 * raised when a count field or the pack mask cannot describe the record.
 */
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include "record_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace quillmere_dat::landblock;
using quillmere_dat::utils::ByteReader;
using quillmere_dat::utils::ByteWriter;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gathers each error frame's message in the order the error stores them, which the failure test
// expects to run innermost first.
std::vector<std::string> frame_message_list(const quillmere_dat::error::ReadError& error) {
    std::vector<std::string> out;
    for (const auto& frame : error.frames()) out.push_back(frame.message());
    return out;
}

// id, num_cells, num_objects = 0, then the building count and pack mask.
void put_header(ByteWriter& w, std::uint16_t num_buildings, std::uint16_t pack_mask) {
    w.write_u32(0xA9B4FFFE);
    w.write_u32(3);
    w.write_u32(0);
    w.write_u16(num_buildings);
    w.write_u16(pack_mask);
}

// Writes a 28-byte frame: the origin (x, 2, 3), then the quaternion 1, 0, 0, 0 in the order w, x,
// y, z.
void put_frame(ByteWriter& w, float x) {
    for (const float v : {x, 2.0F, 3.0F, 1.0F, 0.0F, 0.0F, 0.0F}) w.write_f32(v);
}

// A portal followed by 0xEE bytes: padding must be stepped over, never read.
Bytes portal_bytes(std::uint16_t num_stabs) {
    ByteWriter w;
    // Three 16-bit fields precede the stab count; the second is the one read back as
    // other_cell_id.
    w.write_u16(0x0001);
    w.write_u16(0x0102);
    w.write_u16(0x0003);
    w.write_u16(num_stabs);
    for (std::uint16_t i = 0; i < num_stabs; ++i) w.write_u16(static_cast<std::uint16_t>(0x0100 + i));
    // Odd stab counts leave the record 2 bytes short of a 4-byte boundary; one stab gives 8 + 2 =
    // 10 bytes, padded to 12.
    for (int i = 0; i < 8; ++i) w.write_u8(0xEE);
    return std::move(w).take();
}

// Builds a record that touches every part: two objects, a building whose portals have 1, 0 and 3
// stabs, a building without portals, and a restriction table announced by bit 0 of pack_mask
// 0x0003.
LandblockInfo rich_info() {
    LandblockInfo info;
    info.id = 0xA9B4FFFE;
    info.num_cells = 12;
    info.objects = {Stab{0x01000010, Frame{{1.5F, -2.0F, 0.25F}, {1.0F, 0.0F, 0.0F, 0.0F}}},
                    Stab{0x02000020, Frame{{100.0F, 50.0F, 0.0F}, {0.5F, 0.5F, 0.5F, 0.5F}}}};
    info.pack_mask = 0x0003;
    BuildInfo hall;
    hall.model_id = 0x01001234;
    hall.frame = Frame{{96.0F, 120.0F, 12.0F}, {0.7071F, 0.0F, 0.0F, 0.7071F}};
    hall.num_leaves = 5;
    hall.portals = {PortalInternal{1, 0x0100, 0, {0x0101}}, PortalInternal{2, 0x0102, 1, {}},
                    PortalInternal{3, 0x0103, 2, {0x0104, 0x0105, 0x0106}}};
    BuildInfo shed;
    shed.model_id = 0x02000456;
    shed.frame = Frame{{10.0F, 20.0F, 30.0F}, {1.0F, 0.0F, 0.0F, 0.0F}};
    info.buildings = {hall, shed};
    info.restriction_tables = RestrictionTable{{{0xA9B40100, 7}, {0xA9B40101, 0xFFFFFFFF}}};
    return info;
}

}  // namespace

TEST(LandblockInfo, EmptyRecordIsSixteenBytes) {
    ByteWriter w;
    put_header(w, 0, 0);
    // The header alone: zero objects, zero buildings and mask bit 0 clear, so nothing follows it.
    ASSERT_EQ(w.position(), 16U);
    ByteReader reader(w.bytes());
    const auto info = LandblockInfo::unpack(reader);
    ASSERT_TRUE(info.has_value()) << info.error().display();
    EXPECT_EQ(info->id, 0xA9B4FFFEU);
    EXPECT_EQ(info->num_cells, 3U);
    EXPECT_TRUE(info->objects.empty());
    EXPECT_TRUE(info->buildings.empty());
    EXPECT_FALSE(info->restriction_tables.has_value());
    EXPECT_EQ(reader.position(), 16U);
}

TEST(LandblockInfo, PortalPadsOddStabCountsToFourBytes) {
    struct Case {
        std::uint16_t num_stabs;
        std::uint64_t size;
    };
    // Each size is 8 bytes of fixed fields plus 2 per stab, rounded up to a multiple of 4; for
    // example, 3 stabs give 14 bytes, padded to 16.
    for (const Case c : {Case{0, 8}, Case{1, 12}, Case{2, 12}, Case{3, 16}}) {
        const Bytes bytes = portal_bytes(c.num_stabs);
        ByteReader reader(bytes);
        const auto portal = PortalInternal::unpack(reader);
        ASSERT_TRUE(portal.has_value()) << c.num_stabs;
        EXPECT_EQ(portal->other_cell_id, 0x0102);
        EXPECT_EQ(portal->stab_list.size(), c.num_stabs);
        EXPECT_EQ(reader.position(), c.size) << c.num_stabs;

        // Packing writes the same padding, so the written size must equal the size that was read.
        ByteWriter w;
        portal->pack(w);
        EXPECT_EQ(w.position(), c.size);
    }

    // The padding is not read: data that ends right after an odd stab list
    // still decodes, and the position stands past the end.
    Bytes cut = portal_bytes(1);
    // Keeps the 8 fixed bytes and the single stab, and drops both padding bytes.
    cut.resize(10);
    ByteReader reader(cut);
    const auto portal = PortalInternal::unpack(reader);
    ASSERT_TRUE(portal.has_value());
    EXPECT_EQ(portal->stab_list, (std::vector<std::uint16_t>{0x0100}));
    EXPECT_EQ(reader.position(), 12U);
}

TEST(LandblockInfo, RestrictionTableFollowsOnlyWithMaskBitZero) {
    struct Case {
        const char* what;
        std::uint16_t pack_mask;
        Bytes tail;
        std::optional<std::map<std::uint32_t, std::uint32_t>> tables;
        std::uint64_t end;
    };
    // Each tail starts with a 16-bit entry count and a 16-bit bucket size (0x40), then 8-byte
    // key/value pairs; the repeated-key case holds (5,1), (6,2), (5,3), ends at 16 + 4 + 24 = 44
    // and collapses to two map entries.
    const std::vector<Case> cases = {
        {"bit 0 clear, bytes follow", 0xFFFE, {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, std::nullopt, 16},
        {"empty table with its header", 0x0001, {0, 0, 0x40, 0}, std::map<std::uint32_t, std::uint32_t>{}, 20},
        {"repeated key: the later value wins",
         0x0001,
         {3, 0, 0x40, 0, 5, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0},
         std::map<std::uint32_t, std::uint32_t>{{5, 3}, {6, 2}},
         44},
    };
    for (const Case& c : cases) {
        ByteWriter w;
        put_header(w, 0, c.pack_mask);
        // With bit 0 clear, the first case's 12 tail bytes are left unread, so its end stays at
        // 16.
        w.write_bytes(c.tail);
        ByteReader reader(w.bytes());
        const auto info = LandblockInfo::unpack(reader);
        ASSERT_TRUE(info.has_value()) << c.what << ": " << info.error().display();
        EXPECT_EQ(info->pack_mask, c.pack_mask);
        ASSERT_EQ(info->restriction_tables.has_value(), c.tables.has_value()) << c.what;
        if (c.tables) {
            EXPECT_EQ(info->restriction_tables->tables, *c.tables) << c.what;
        }
        EXPECT_EQ(reader.position(), c.end) << c.what;
    }
}

TEST(LandblockInfo, FailuresCarryOneFramePerLevelInnermostFirst) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<std::string> frames;
    };
    ByteWriter building;  // one building whose origin ends after x
    put_header(building, 1, 0);
    building.write_u32(0x01001234);
    building.write_f32(96.0F);
    // A single byte cannot hold y, so parsing stops there.
    building.write_u8(0);

    ByteWriter portal;  // one building, one portal with 3 stabs, data ends in the 2nd
    put_header(portal, 1, 0);
    portal.write_u32(0x01001234);
    put_frame(portal, 1.0F);
    // num_leaves 0 and num_portals 1; with these two fields a building reaches the 40 bytes that
    // the entries case relies on.
    portal.write_u32(0);
    portal.write_u32(1);
    // Six bytes cover the portal's three leading fields; after the count of 3, the three bytes
    // hold one whole stab and half of the next.
    portal.write_zeros(6);
    portal.write_u16(3);
    portal.write_zeros(3);

    ByteWriter object;  // huge object count, one whole object, then end of data
    object.write_u32(1);
    object.write_u32(0);
    // num_objects is 0xFFFFFFFF, yet the failure is reported only where the bytes run out, inside
    // the second stab.
    object.write_u32(0xFFFFFFFF);
    object.write_u32(7);
    put_frame(object, 1.0F);
    object.write_u32(8);
    object.write_zeros(24);  // origin, then w, x, y

    ByteWriter table;  // table header without its bucket size
    put_header(table, 0, 1);
    // The entry count 0 is read, but the bucket size that follows it is missing.
    table.write_u16(0);

    ByteWriter entries;  // 0xFFFF buildings: three whole, the fourth cut in num_portals
    put_header(entries, 0xFFFF, 0);
    // All-zero buildings have no portals, so each takes 40 bytes; the 38 extra bytes stop 2 bytes
    // into the fourth building's num_portals.
    entries.write_zeros(3 * 40 + 38);

    // The last case's 13 zero bytes hold id, num_cells and a zero num_objects, leaving one byte
    // for the 2-byte num_buildings.
    const std::vector<Case> cases = {
        {"inside the first building's origin", building.bytes(),
         {"While parsing field 'y' in Vector3", "While parsing field 'origin' in Frame",
          "While parsing field 'frame' in BuildInfo", "While parsing field 'buildings' in LandblockInfo"}},
        {"inside a portal's stab list", portal.bytes(),
         {"While parsing field 'stab_list' in PortalInternal", "While parsing field 'portals' in BuildInfo",
          "While parsing field 'buildings' in LandblockInfo"}},
        {"inside the second object's orientation", object.bytes(),
         {"While parsing field 'z' in Quaternion", "While parsing field 'orientation' in Frame",
          "While parsing field 'frame' in Stab", "While parsing field 'objects' in LandblockInfo"}},
        {"inside the restriction table header", table.bytes(),
         {"While parsing field '_bucket_size' in RestrictionTable",
          "While parsing field 'restriction_tables' in LandblockInfo"}},
        {"a building count far beyond the data", entries.bytes(),
         {"While parsing field 'num_portals' in BuildInfo", "While parsing field 'buildings' in LandblockInfo"}},
        {"inside num_buildings", Bytes(13), {"While parsing field 'num_buildings' in LandblockInfo"}},
    };
    for (const Case& c : cases) {
        ByteReader reader(c.bytes);
        const auto info = LandblockInfo::unpack(reader);
        ASSERT_FALSE(info.has_value()) << c.what;
        EXPECT_TRUE(info.error().is_end_of_data()) << c.what;
        EXPECT_EQ(frame_message_list(info.error()), c.frames) << c.what;
        // In every case shown, unpack puts the reader back at its starting position when it fails.
        EXPECT_EQ(reader.position(), 0U) << c.what;
    }
}

TEST(LandblockInfo, RichRecordRoundTrips) {
    const LandblockInfo info = rich_info();
    ByteWriter w;
    // The hall's portals pad to 12, 8 and 16 bytes, and the table's 20 is its 4-byte header plus
    // two 8-byte entries.
    info.pack(w);
    // 16 + 2 stabs of 32 + hall (40 + 12 + 8 + 16) + shed 40 + table 4 + 16.
    EXPECT_EQ(w.position(), 16U + 64U + 76U + 40U + 20U);
    record_test::expect_round_trip(info);
}

TEST(LandblockInfoDeathTest, PackingMaskAndTableThatDisagreeIsACallerError) {
    // The table announced but absent, and present but unannounced.
    using record_test::with_member;
    // Each variant sets one of the two members so that mask bit 0 and the presence of
    // restriction_tables disagree, and packing must abort with this message.
    record_test::expect_pack_asserts({with_member(&LandblockInfo::pack_mask, pack_mask_restrictions),
                                      with_member(&LandblockInfo::restriction_tables, RestrictionTable{})},
                                     "disagrees with the restriction table");
}

TEST(LandblockInfoDeathTest, ListsLongerThanTheirCountFieldsAreRefused) {
    PortalInternal portal;
    // 0x10000 entries is one more than a 16-bit count can express.
    portal.stab_list.resize(0x10000);
    ByteWriter w1;
    EXPECT_DEATH(portal.pack(w1), "PortalInternal: too many entries in stab_list");

    RestrictionTable table;
    // The table's entry count is also 16 bits wide, so 0x10000 distinct keys overflow it.
    for (std::uint32_t key = 0; key < 0x10000; ++key) table.tables.emplace(key, key);
    ByteWriter w2;
    EXPECT_DEATH(table.pack(w2), "RestrictionTable: too many entries in tables");

    LandblockInfo info;
    info.buildings.resize(0x10000);
    ByteWriter w3;
    EXPECT_DEATH(info.pack(w3), "LandblockInfo: too many entries in buildings");

    // One fewer fits each count.
    portal.stab_list.pop_back();
    ByteWriter fits;
    portal.pack(fits);
    // Bytes 6 and 7 are the stab count, which follows the three leading 16-bit fields and holds
    // 0xFFFF here.
    EXPECT_EQ(fits.bytes()[6], 0xFF);
    EXPECT_EQ(fits.bytes()[7], 0xFF);
}
