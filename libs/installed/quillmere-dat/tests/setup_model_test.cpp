/*
 * Tests SetupModel::unpack and pack together with the nested records they drive: AnimationHook,
 * LocationType, PlacementType, CylSphere and LightInfo. Input is built with ByteWriter through
 * head_bytes and tail_bytes, which supply the framing before and after the placements, or fully by
 * hand in hand_laid_setup, whose expected fields come from hand_laid_setup_fields. The tests pin
 * hook payload lengths per type, how flags and the part count size the per-part lists and
 * placement frames, error text and positions for bad counts and hook types, field frames on
 * truncated records, later duplicate keys winning, and pack refusing lists that disagree with the
 * parts.
 */
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include "record_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace quillmere_dat::file_type::setup_model;
using quillmere_common::math::Quaternion;
using quillmere_common::math::Sphere;
using quillmere_common::math::Vector3;
using quillmere_dat::graphics::Frame;
using quillmere_dat::utils::ByteReader;
using quillmere_dat::utils::ByteWriter;
using namespace record_test;

namespace {

// Two distinct frames reused as placement, location and light frames, so a swapped or misplaced
// frame shows in a comparison.
const Frame frame_a{{1.0F, 2.0F, 3.0F}, {1.0F, 0.0F, 0.0F, 0.0F}};
const Frame frame_b{{-4.0F, 0.5F, 0.0F}, {0.0F, 0.0F, 0.0F, 1.0F}};

// Everything after the placements, with empty lists and the given linked ids.
void tail_bytes(ByteWriter& w, const std::vector<std::uint32_t>& linked = {0, 0, 0, 0, 0}) {
    // Writes 4 + 4 + 16 + 32 + 4 + 20 = 80 bytes; a linked id of zero decodes as no id, so the
    // default leaves all five linked ids unset.
    w.write_u32(0);            // cyl_spheres
    w.write_u32(0);            // spheres
    w.write_zeros(4 * 4);      // scalar_a to scalar_d
    w.write_zeros(2 * 16);     // sphere_a, sphere_b
    w.write_u32(0);            // lights
    for (const auto id : linked) w.write_u32(id);
}

// id, flags, no parts, empty location maps: what comes before the placements.
void head_bytes(ByteWriter& w, std::uint32_t id = 0x02000001) {
    // 20 bytes: id, flags 0 so neither per-part list follows, part count 0, and zero-entry
    // locations_a and locations_b; the placement count written next starts at offset 20 and ends
    // at 0x18.
    w.write_u32(id);
    w.write_u32(0);
    w.write_u32(0);
    w.write_u32(0);
    w.write_u32(0);
}

// ---- A whole setup laid out without the writer -----------------------------

// Two parts, both per-part lists (flags 0x3), one entry in every keyed map
// but locations_b, a placement with a fixed-size hook and a long type-5 hook,
// and every value distinct. Laid out field by field from the setup's layout:
// id, flags, part count, parts, parent indices, scales, locations a and b,
// the signed placement count and placements (key, a frame per part, hooks),
// cylinders, spheres, four raw words, two spheres, lights, five linked ids.
Bytes hand_laid_setup() {
    Bytes b;
    append_u32(b, 0x02000ABC);
    append_u32(b, 0x3);
    append_u32(b, 2);
    append_u32(b, 0x01000001);
    append_u32(b, 0x01000002);
    // With flags 0x3 both per-part lists follow the part ids with one entry per part: two parent
    // index words here, then six floats forming two scale vectors.
    append_u32(b, 0xFFFFFFFF);                        // parent indices
    append_u32(b, 0);
    append_f32s(b, {1.0F, 1.0F, 1.0F, 0.5F, 2.0F, 0.25F});  // scales
    append_u32(b, 1);                                 // locations_a
    append_u32(b, 4);                                 // key
    append_u32(b, 1);                                 // part id
    append_frame(b, {1.0F, 2.0F, 3.0F}, {1.0F, 0.0F, 0.0F, 0.0F});
    append_u32(b, 0);                                 // locations_b
    append_u32(b, 1);                                 // placements
    // Placement key 0x65; with two parts its two frames come before its hook count.
    append_u32(b, 0x65);
    append_frame(b, {0.0F, 0.0F, 0.5F}, {0.0F, 1.0F, 0.0F, 0.0F});
    append_frame(b, {-1.0F, 0.0F, 0.0F}, {0.5F, 0.5F, 0.5F, 0.5F});
    append_u32(b, 2);                                 // hooks
    // Type 1 carries a 4-byte payload, so this hook takes 12 bytes: type, parameter 7 and the four
    // bytes.
    append_u32(b, 1);                                 // type 1: 4 bytes
    append_u32(b, 7);
    b.insert(b.end(), {0xAA, 0xBB, 0xCC, 0xDD});
    // The type 5 payload is the byte 0x03, then 0x8001, which brings a second 16-bit value 0x0002;
    // 8 header bytes plus these 5 make 13, which the padding rounds up to 16.
    append_u32(b, 5);                                 // type 5, long form
    append_u32(b, 8);
    b.insert(b.end(), {0x03, 0x01, 0x80, 0x02, 0x00, 0x00, 0x00, 0x00});  // 5 bytes, 3 of padding
    append_u32(b, 1);                                 // cylinders
    append_f32s(b, {0.0F, 0.0F, 1.0F, 2.0F, 3.0F});
    append_u32(b, 1);                                 // spheres
    append_f32s(b, {0.0F, 0.0F, 4.0F, 5.0F});
    // The four raw scalar words include 0x7FC00000, a NaN pattern, which must come back as the
    // same integer.
    append_u32(b, 0x3F800000);
    append_u32(b, 1);
    append_u32(b, 0xFFFFFFFF);
    append_u32(b, 0x7FC00000);
    append_f32s(b, {1.0F, 2.0F, 3.0F, 4.0F});        // sphere_a
    append_f32s(b, {-1.0F, -2.0F, -3.0F, 0.5F});     // sphere_b
    append_u32(b, 1);                                 // lights
    append_u32(b, 2);
    append_frame(b, {0.0F, 0.0F, 3.0F}, {1.0F, 0.0F, 0.0F, 0.0F});
    append_u32(b, 0xFF8040C0);
    append_f32s(b, {1.5F, 10.0F, 0.25F});            // intensity, falloff, cone angle
    // Linked ids two and four are zero, so the expected fields leave linked_id_b and linked_id_d
    // unset.
    for (const std::uint32_t id : {0x34000001U, 0U, 0x20000002U, 0U, 0x22000003U}) append_u32(b, id);
    return b;
}

SetupModel hand_laid_setup_fields() {
    SetupModel setup;
    setup.id = 0x02000ABC;
    setup.flags = 0x3;
    setup.num_parts = 2;
    setup.parts = {0x01000001, 0x01000002};
    setup.parent_indices = {0xFFFFFFFF, 0};
    setup.default_scales = {{1.0F, 1.0F, 1.0F}, {0.5F, 2.0F, 0.25F}};
    setup.locations_a[4] = LocationType{1, Frame{{1.0F, 2.0F, 3.0F}, {1.0F, 0.0F, 0.0F, 0.0F}}};
    setup.placements[0x65] = PlacementType{
        {Frame{{0.0F, 0.0F, 0.5F}, {0.0F, 1.0F, 0.0F, 0.0F}}, Frame{{-1.0F, 0.0F, 0.0F}, {0.5F, 0.5F, 0.5F, 0.5F}}},
        {AnimationHook{1, 7, {0xAA, 0xBB, 0xCC, 0xDD}}, AnimationHook{5, 8, {0x03, 0x01, 0x80, 0x02, 0x00, 0, 0, 0}}}};
    setup.cyl_spheres = {CylSphere{{0.0F, 0.0F, 1.0F}, 2.0F, 3.0F}};
    setup.spheres = {Sphere{{0.0F, 0.0F, 4.0F}, 5.0F}};
    setup.scalar_a = 0x3F800000;
    setup.scalar_b = 1;
    setup.scalar_c = 0xFFFFFFFF;
    setup.scalar_d = 0x7FC00000;
    setup.sphere_a = Sphere{{1.0F, 2.0F, 3.0F}, 4.0F};
    setup.sphere_b = Sphere{{-1.0F, -2.0F, -3.0F}, 0.5F};
    setup.lights[2] = LightInfo{Frame{{0.0F, 0.0F, 3.0F}, {1.0F, 0.0F, 0.0F, 0.0F}}, 0xFF8040C0, 1.5F, 10.0F, 0.25F};
    setup.linked_id_a = 0x34000001;
    setup.linked_id_c = 0x20000002;
    setup.linked_id_e = 0x22000003;
    return setup;
}

}  // namespace

TEST(AnimationHook, PayloadLengthFollowsTheType) {
    struct Case {
        std::uint32_t type;
        Bytes data;  // the first payload bytes; 0xEE filler follows
        std::uint64_t size;
    };
    // Sizes include the 8-byte type and parameter header: types 0, 4 and 17 carry no payload, 1
    // carries 4 bytes, 3 carries 28, 13 and 26 carry 40, and type 5 follows its own data.
    const std::vector<Case> cases = {
        {0, {}, 8},
        {4, {}, 8},
        {17, {}, 8},
        {1, {}, 12},
        {3, {}, 36},
        {13, {}, 48},
        {26, {}, 48},
        {5, {0x42, 0x01, 0x00}, 12},              // byte, 0x0001, 1 padding byte
        {5, {0x42, 0x01, 0x80, 0x02, 0x00}, 16},  // byte, 0x8001, 0x0002, 3 padding bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // One stray byte first: type 5 pads from the hook's start, not the file's.
        ByteWriter w;
        w.write_u8(0xFF);
        w.write_u32(c.type);
        w.write_u32(0x12345678);
        w.write_bytes(c.data);
        // 48 filler bytes exceed the largest payload, so every case has data enough and an
        // over-read shows as a wrong position.
        w.write_bytes(Bytes(48, 0xEE));
        ByteReader reader(w.bytes());
        // Starting at 1, the type 5 rows give 12 and 16 only if padding is counted from the hook's
        // first byte; counted from the buffer start the first row would need no padding and end at
        // 11.
        reader.set_position(1);
        const AnimationHook hook = AnimationHook::unpack(reader).value();
        EXPECT_EQ(reader.position() - 1, c.size);
        EXPECT_EQ(hook.hook_type, c.type);
        EXPECT_EQ(hook.hook_param, 0x12345678U);
        ASSERT_EQ(hook.payload.size(), c.size - 8);
        EXPECT_TRUE(std::equal(c.data.begin(), c.data.end(), hook.payload.begin()));
        // The padding ends the payload.
        if (c.type == 5) {
            // The padding is read from the 0xEE filler, so the payload's last byte is filler
            // rather than zero.
            EXPECT_EQ(hook.payload.back(), 0xEE);
        }
        ByteWriter again;
        hook.pack(again);
        // Packing the decoded hook must give exactly the c.size bytes it was read from, filler
        // padding included.
        EXPECT_EQ(again.bytes(), Bytes(w.bytes().begin() + 1, w.bytes().begin() + 1 + static_cast<std::ptrdiff_t>(c.size)));
    }

    // Type 5 cut inside its second value or its padding ends in end of data.
    for (const Bytes& cut : {Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0x42, 0x01, 0x80, 0x02},
                             Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0x42, 0x01, 0x80, 0x02, 0x00, 0x00}}) {
        // The first cut stops after one byte of the second 16-bit value; the second holds that
        // value and one of the three padding bytes.
        ByteReader reader(cut);
        EXPECT_TRUE(AnimationHook::unpack(reader).error().is_end_of_data());
    }
}

TEST(SetupModel, CheckFailuresCarryMessageAndPosition) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::string display;
    };
    ByteWriter negative;
    head_bytes(negative, 0x0200001A);
    // A placement count of -1; the tail follows, so only the sign can cause the failure.
    negative.write_u32(0xFFFFFFFF);
    tail_bytes(negative);

    ByteWriter hook;
    head_bytes(hook);
    hook.write_i32(1);
    hook.write_u32(0x65);  // key
    hook.write_u32(1);     // hooks (no frames: no parts)
    hook.write_u32(27);
    hook.write_u32(0);
    // 64 zero bytes follow the type 27 hook, so the failure comes from the type and not from
    // running out of data.
    hook.write_zeros(64);

    const std::vector<Case> cases = {
        // After the 20-byte head and the 4-byte count word.
        {"negative count", negative.bytes(), "SetupModel 0x0200001A declared negative placement count -1 at 0x18"},
        // After head, count, key, hook count, type and parameter: 40 bytes.
        {"hook type 27", hook.bytes(), "Unsupported AnimationHook type: 0x0000001B at 0x28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader reader(c.bytes);
        const auto error = SetupModel::unpack(reader).error();
        // These checks fail with a message carrying the reader position in hex, with no field
        // frames and not as end of data.
        EXPECT_FALSE(error.is_end_of_data());
        EXPECT_TRUE(error.frames().empty());
        EXPECT_EQ(error.display(), c.display);
    }

    ByteWriter most_negative;
    head_bytes(most_negative, 0xFFFFFFFF);
    // INT32_MIN must print in full as -2147483648, and the id 0xFFFFFFFF with all eight hex
    // digits.
    most_negative.write_i32(INT32_MIN);
    ByteReader reader(most_negative.bytes());
    EXPECT_EQ(SetupModel::unpack(reader).error().display(),
              "SetupModel 0xFFFFFFFF declared negative placement count -2147483648 at 0x18");
}

TEST(SetupModel, PartCountDrivesEveryPerPartList) {
    struct Case {
        std::uint32_t flags;
        std::uint32_t parts;
    };
    // Bit 0x1 adds parent indices and bit 0x2 default scales, each one entry per part, and each
    // placement holds one frame per part; a part count of 0 leaves all three empty.
    for (const Case c : {Case{0x3, 0}, Case{0x3, 2}, Case{0x2, 2}, Case{0x1, 2}, Case{0x0, 2}}) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.parts);
        ByteWriter w;
        w.write_u32(0x02000002);
        w.write_u32(c.flags);
        w.write_u32(c.parts);
        // Part ids 0x01000010 + i, so the last of two is 0x01000011; parent indices below are i +
        // 7, so the first is 7.
        for (std::uint32_t i = 0; i < c.parts; ++i) w.write_u32(0x01000010 + i);
        if (c.flags & 0x1) {
            for (std::uint32_t i = 0; i < c.parts; ++i) w.write_u32(i + 7);
        }
        if (c.flags & 0x2) {
            for (std::uint32_t i = 0; i < c.parts; ++i) quillmere_dat::utils::pack(w, Vector3{2.0F, 2.0F, 2.0F});
        }
        // Zero-entry locations_a and locations_b, then one placement with key 0.
        w.write_u32(0);
        w.write_u32(0);
        w.write_i32(1);  // one placement: a frame per part, then no hooks
        w.write_u32(0);
        for (std::uint32_t i = 0; i < c.parts; ++i) frame_a.pack(w);
        w.write_u32(0);
        tail_bytes(w);
        ByteReader reader(w.bytes());
        const SetupModel setup = SetupModel::unpack(reader).value();
        // The decoder must use up exactly the written bytes, which fails if any list is read at
        // the wrong length.
        EXPECT_EQ(reader.remaining(), 0U);
        EXPECT_EQ(setup.num_parts, c.parts);
        EXPECT_EQ(setup.parts.size(), c.parts);
        if (c.parts > 0) {
            EXPECT_EQ(setup.parts.back(), 0x01000011U);
        }
        EXPECT_EQ(setup.parent_indices.size(), (c.flags & 0x1) ? c.parts : 0U);
        EXPECT_EQ(setup.default_scales.size(), (c.flags & 0x2) ? c.parts : 0U);
        if ((c.flags & 0x1) && c.parts > 0) {
            EXPECT_EQ(setup.parent_indices.front(), 7U);
        }
        ASSERT_EQ(setup.placements.size(), 1U);
        EXPECT_EQ(setup.placements.at(0).frames, std::vector<Frame>(c.parts, frame_a));
        EXPECT_TRUE(setup.placements.at(0).hooks.empty());
    }
}

TEST(SetupModel, StoredPartCountIsTheLengthOfThePartList) {
    for (const std::uint32_t num_parts : {0U, 1U, 5U}) {
        SCOPED_TRACE(num_parts);
        SetupModel setup;
        setup.id = 0x02000004;
        setup.flags = SetupModel::has_parent_indices | SetupModel::has_default_scales;
        // Pack must write the part list's length rather than num_parts, so each case decodes with
        // num_parts 2.
        setup.num_parts = num_parts;  // the lists all hold two parts
        setup.parts = {0x01000001, 0x01000002};
        setup.parent_indices = {0xFFFFFFFF, 0};
        setup.default_scales = {{1.0F, 1.0F, 1.0F}, {2.0F, 2.0F, 2.0F}};
        setup.placements[0] = PlacementType{{frame_a, frame_b}, {}};
        ByteWriter w;
        setup.pack(w);
        ByteReader reader(w.bytes());
        const SetupModel decoded = SetupModel::unpack(reader).value();
        EXPECT_EQ(reader.remaining(), 0U);
        EXPECT_EQ(decoded.num_parts, 2U);
        EXPECT_EQ(decoded.parts, setup.parts);
        EXPECT_EQ(decoded.parent_indices, setup.parent_indices);
        EXPECT_EQ(decoded.default_scales, setup.default_scales);
        EXPECT_EQ(decoded.placements, setup.placements);
    }
}

TEST(SetupModelDeathTest, PerPartListsThatDoNotFollowThePartsAreRefused) {
    struct Case {
        std::string name;
        std::uint32_t flags;
        void (*fill)(SetupModel&);
        std::string message;
    };
    // Pack aborts naming the list when a per-part list has entries while its flag is clear or
    // differs in size from the parts, and when a placement holds fewer frames than there are
    // parts.
    const std::vector<Case> cases = {
        {"parent indices short", SetupModel::has_parent_indices, [](SetupModel& m) { m.parent_indices = {0}; },
         "parent_indices must hold one entry per part"},
        {"parent indices unflagged", 0, [](SetupModel& m) { m.parent_indices = {0, 0}; },
         "parent_indices must hold one entry per part"},
        {"default scales long", SetupModel::has_default_scales,
         [](SetupModel& m) { m.default_scales.assign(3, Vector3{}); }, "default_scales must hold one entry per part"},
        {"default scales unflagged", SetupModel::has_parent_indices,
         [](SetupModel& m) {
             m.parent_indices = {0, 0};
             m.default_scales.assign(2, Vector3{});
         },
         "default_scales must hold one entry per part"},
        {"placement short of a frame", 0, [](SetupModel& m) { m.placements[7] = PlacementType{{frame_a}, {}}; },
         "every placement must hold one frame per part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupModel setup;
        setup.flags = c.flags;
        setup.num_parts = 2;
        setup.parts = {0x01000001, 0x01000002};
        // A correct two-frame placement is present in every case, so only the fill can cause the
        // abort.
        setup.placements[1] = PlacementType{{frame_a, frame_b}, {}};
        c.fill(setup);
        ByteWriter w;
        EXPECT_DEATH(setup.pack(w), "SetupModel: " + c.message);
    }
}

TEST(AnimationHookDeathTest, PayloadsTheTypeDoesNotGiveAreRefused) {
    struct Case {
        std::string name;
        AnimationHook hook;
        std::string message;
    };
    // For type 5 the short form (0x0001) needs a 4-byte payload and the long form (0x8001) 8
    // bytes; the cases give each the other length, and 2 bytes cannot hold the byte and its 16-bit
    // value.
    const std::vector<Case> cases = {
        {"type 27", AnimationHook{27, 0, {}}, "hook_type above 26"},
        {"type 3, 4 bytes", AnimationHook{3, 0, Bytes(4, 0)}, "payload is not the length"},
        {"type 0, 4 bytes", AnimationHook{0, 0, Bytes(4, 0)}, "payload is not the length"},
        {"type 5 short form, 8 bytes", AnimationHook{5, 0, {1, 0x01, 0x00, 0, 0, 0, 0, 0}}, "payload is not the length"},
        {"type 5 long form, 4 bytes", AnimationHook{5, 0, {1, 0x01, 0x80, 0}}, "payload is not the length"},
        {"type 5, 2 bytes", AnimationHook{5, 0, {1, 0x01}}, "payload is not the length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteWriter w;
        EXPECT_DEATH(c.hook.pack(w), "AnimationHook: " + c.message);
    }
}

TEST(SetupModel, LinkedIdsAndTheEndOfTheRecord) {
    ByteWriter w;
    head_bytes(w);
    w.write_i32(0);
    // No placements; linked ids two and four are nonzero and the zero ones must decode to nullopt.
    tail_bytes(w, {0, 0x01000005, 0, 0x0A000001, 0});
    const std::size_t size = w.bytes().size();
    w.write_u32(0xCCCCCCCC);  // ignored
    ByteReader reader(w.bytes());
    const SetupModel setup = SetupModel::unpack(reader).value();
    // Decoding stops at the end of the fifth linked id, leaving the extra word unread.
    EXPECT_EQ(reader.position(), size);
    EXPECT_TRUE(setup.placements.empty());
    EXPECT_EQ(setup.linked_id_a, std::nullopt);
    EXPECT_EQ(setup.linked_id_b, 0x01000005U);
    EXPECT_EQ(setup.linked_id_c, std::nullopt);
    EXPECT_EQ(setup.linked_id_d, 0x0A000001U);
    EXPECT_EQ(setup.linked_id_e, std::nullopt);

    // Dropping the last byte of the fifth linked id must fail with end of data.
    const Bytes cut(w.bytes().begin(), w.bytes().begin() + static_cast<std::ptrdiff_t>(size - 1));
    ByteReader cut_reader(cut);
    EXPECT_TRUE(SetupModel::unpack(cut_reader).error().is_end_of_data());
}

TEST(SetupModel, RepeatedKeysKeepTheLaterRecord) {
    ByteWriter w;
    w.write_u32(0x02000003);
    w.write_u32(0);
    w.write_u32(1);
    w.write_u32(0x01000001);
    // Each map gets two entries under key 5, and the second, part 2 with frame_b, must be the one
    // kept.
    for (int map = 0; map < 2; ++map) {  // locations_a, locations_b
        w.write_u32(2);
        w.write_u32(5);
        LocationType{1, frame_a}.pack(w);
        w.write_u32(5);
        LocationType{2, frame_b}.pack(w);
    }
    // Three placements under keys 9, 8 and 9 leave two keys, with key 9 holding the third record
    // and its hook.
    w.write_i32(3);
    w.write_u32(9);
    PlacementType{{frame_a}, {}}.pack(w);
    w.write_u32(8);
    PlacementType{{frame_a}, {}}.pack(w);
    w.write_u32(9);
    PlacementType{{frame_b}, {AnimationHook{4, 1, {}}}}.pack(w);
    // Zero cylinders and spheres, then 48 zero bytes for the four scalar words and two spheres.
    w.write_u32(0);
    w.write_u32(0);
    w.write_zeros(16 + 32);
    // Two lights both under key 3; the second, color 0x00FF00FF, must be kept.
    w.write_u32(2);
    w.write_u32(3);
    LightInfo{frame_a, 0xFF0000FF, 1.0F, 2.0F, 3.0F}.pack(w);
    w.write_u32(3);
    LightInfo{frame_b, 0x00FF00FF, 4.0F, 5.0F, 6.0F}.pack(w);
    // Five zero linked ids.
    w.write_zeros(20);
    ByteReader reader(w.bytes());
    const SetupModel setup = SetupModel::unpack(reader).value();
    EXPECT_EQ(reader.remaining(), 0U);
    EXPECT_EQ(setup.locations_a, (std::map<std::uint32_t, LocationType>{{5, {2, frame_b}}}));
    EXPECT_EQ(setup.locations_b, setup.locations_a);
    ASSERT_EQ(setup.placements.size(), 2U);
    EXPECT_EQ(setup.placements.at(9), (PlacementType{{frame_b}, {AnimationHook{4, 1, {}}}}));
    ASSERT_EQ(setup.lights.size(), 1U);
    EXPECT_EQ(setup.lights.at(3).color, 0x00FF00FFU);
}

TEST(SetupModel, FieldRecordsNameTheirFields) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::size_t keep;
        std::string frames;
    };
    ByteWriter cyl;
    CylSphere{{1.0F, 2.0F, 3.0F}, 4.0F, 5.0F}.pack(cyl);
    ByteWriter light;
    LightInfo{frame_a, 7, 1.0F, 2.0F, 3.0F}.pack(light);
    ByteWriter location;
    LocationType{3, frame_b}.pack(location);
    // The expected strings list frame messages innermost first, each followed by '|'.
    const std::string in_origin = "While parsing field 'origin' in Frame|";
    // CylSphere takes origin at 0 to 11, radius at 12 and height at 16, so 4, 13 and 19 cut inside
    // origin.y, radius and height; LightInfo's 28-byte frame comes first, then color at 28,
    // intensity at 32, falloff at 36 and cone_angle at 40; LocationType's part_id takes 0 to 3 and
    // its frame starts at 4, so keeping 31 cuts inside the quaternion's last word, reported as
    // 'z'.
    const std::vector<Case> cases = {
        {"CylSphere", cyl.bytes(), 4, "While parsing field 'y' in Vector3|While parsing field 'origin' in CylSphere|"},
        {"CylSphere", cyl.bytes(), 13, "While parsing field 'radius' in CylSphere|"},
        {"CylSphere", cyl.bytes(), 19, "While parsing field 'height' in CylSphere|"},
        {"LightInfo", light.bytes(), 0,
         "While parsing field 'x' in Vector3|" + in_origin + "While parsing field 'viewer_space_location' in LightInfo|"},
        {"LightInfo", light.bytes(), 28, "While parsing field 'color' in LightInfo|"},
        {"LightInfo", light.bytes(), 32, "While parsing field 'intensity' in LightInfo|"},
        {"LightInfo", light.bytes(), 36, "While parsing field 'falloff' in LightInfo|"},
        {"LightInfo", light.bytes(), 43, "While parsing field 'cone_angle' in LightInfo|"},
        {"LocationType", location.bytes(), 2, "While parsing field 'part_id' in LocationType|"},
        {"LocationType", location.bytes(), 4 + 12 + 15,
         "While parsing field 'z' in Quaternion|While parsing field 'orientation' in Frame|"
         "While parsing field 'frame' in LocationType|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.keep));
        // Placed after 3 bytes, so "back to the start" is visible.
        Bytes bytes = {0, 0, 0};
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(c.keep));
        ByteReader reader(bytes);
        reader.set_position(3);
        const auto error = c.name == "CylSphere"   ? CylSphere::unpack(reader).error()
                           : c.name == "LightInfo" ? LightInfo::unpack(reader).error()
                                                   : LocationType::unpack(reader).error();
        EXPECT_TRUE(error.is_end_of_data());
        EXPECT_EQ(frame_messages(error), c.frames);
        // A failed record leaves the reader where the record began, not where the data ran out.
        EXPECT_EQ(reader.position(), 3U);
    }
}

TEST(SetupModel, HugeDeclaredCountsEndInEndOfData) {
    struct Case {
        std::string name;
        Bytes bytes;
    };
    ByteWriter parts;
    parts.write_u32(0x02000001);
    parts.write_u32(0x3);
    // Part count 0xFFFFFFFF with one id present.
    parts.write_u32(0xFFFFFFFF);
    parts.write_u32(1);

    ByteWriter placements;
    head_bytes(placements);
    // 0x7FFFFFFF placements with only key 1 and hook count 0 present; with no parts a placement
    // has no frames.
    placements.write_i32(0x7FFFFFFF);
    placements.write_u32(1);
    placements.write_u32(0);

    ByteWriter hooks;
    head_bytes(hooks);
    hooks.write_i32(1);
    hooks.write_u32(1);
    // One placement whose hook count is 0xFFFFFFFF, with 8 zero bytes for a single type 0 hook.
    hooks.write_u32(0xFFFFFFFF);
    hooks.write_zeros(8);

    ByteWriter frames;  // many parts, their ids present, but frames missing
    frames.write_u32(0x02000001);
    frames.write_u32(0);
    frames.write_u32(1000);
    // 1000 zero part ids plus the two zero location counts; flags 0, so no per-part lists.
    frames.write_zeros(4 * 1000 + 8);
    frames.write_i32(1);
    // One placement with key 0, but none of its 1000 frames follow.
    frames.write_u32(0);

    ByteWriter shapes;
    head_bytes(shapes);
    shapes.write_i32(0);
    shapes.write_u32(0xFFFFFFFF);

    ByteWriter lights;
    head_bytes(lights);
    lights.write_i32(0);
    lights.write_zeros(8 + 16 + 32);
    // After the placement count come 8 bytes of cylinder and sphere counts, 16 of scalars and 32
    // of spheres; the light count is 0xFFFFFFFF with one word of data.
    lights.write_u32(0xFFFFFFFF);
    lights.write_u32(0);

    for (const auto& c : std::vector<Case>{{"parts", parts.bytes()},
                                           {"placements", placements.bytes()},
                                           {"hooks", hooks.bytes()},
                                           {"frames", frames.bytes()},
                                           {"cyl_spheres", shapes.bytes()},
                                           {"lights", lights.bytes()}}) {
        SCOPED_TRACE(c.name);
        ByteReader reader(c.bytes);
        // Each oversized count must end in end of data once the bytes run out.
        EXPECT_TRUE(SetupModel::unpack(reader).error().is_end_of_data());
    }
}

TEST(SetupModel, RichSetupRoundTrips) {
    SetupModel setup;
    setup.id = 0x0200ABCD;
    // Bit 0x100 lies outside the two list flags and must survive the round trip.
    setup.flags = 0x3 | 0x100;
    setup.num_parts = 3;
    // The same part id may appear twice.
    setup.parts = {0x01000001, 0x01000002, 0x01000001};
    setup.parent_indices = {0xFFFFFFFF, 0, 1};
    setup.default_scales = {{1.0F, 1.0F, 1.0F}, {0.5F, 0.5F, 2.0F}, {-1.0F, 1.0F, 1.0F}};
    setup.locations_a = {{1, {0, frame_a}}, {7, {2, frame_b}}};
    setup.locations_b = {{3, {1, frame_b}}};
    // The hooks cover type 5 in its long and short forms, a fixed 28-byte type 3 and an empty type
    // 0.
    setup.placements[0] = PlacementType{{frame_a, frame_b, frame_a},
                                        {AnimationHook{5, 9, {0x01, 0x01, 0x80, 0x05, 0x00, 0, 0, 0}},
                                         AnimationHook{5, 9, {0x01, 0x07, 0x00, 0xAB}},
                                         AnimationHook{3, 2, Bytes(28, 0x33)},
                                         AnimationHook{0, 0, {}}}};
    // Type 26 carries a 40-byte payload.
    setup.placements[0x65] = PlacementType{{frame_b, frame_b, frame_b}, {AnimationHook{26, 1, Bytes(40, 0x44)}}};
    setup.cyl_spheres = {{{0.0F, 0.0F, 0.0F}, 1.0F, 2.0F}, {{1.0F, 1.0F, 1.0F}, 0.5F, 3.0F}};
    setup.spheres = {{{0.0F, 0.0F, 1.0F}, 1.5F}};
    setup.scalar_a = 0x3F800000;
    setup.scalar_b = 0xFFFFFFFF;
    setup.scalar_c = 0;
    setup.scalar_d = 0x7FC00000;  // a NaN pattern, kept as bits
    setup.sphere_a = {{1.0F, 2.0F, 3.0F}, 4.0F};
    // A negative radius is kept as given.
    setup.sphere_b = {{-1.0F, -2.0F, -3.0F}, -4.0F};
    setup.lights = {{0, {frame_a, 0xFFFFFFFF, 1.0F, 10.0F, 0.75F}}, {4, {frame_b, 0x80808080, 0.5F, 5.0F, 0.0F}}};
    setup.linked_id_a = 0x34000001;
    setup.linked_id_c = 0x20000002;
    setup.linked_id_e = 0x22000003;
    expect_round_trip(setup);
}

TEST(SetupModel, HandLaidSetupDecodesFieldByFieldAndPacksBackTheSameBytes) {
    expect_hand_laid(hand_laid_setup(), hand_laid_setup_fields());
}
