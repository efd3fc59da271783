/*
 * Checks the byte layout of two math records. A frame's 28 bytes read and repack identically, and
 * a sphere cut short fails with one frame naming its field and the reader left where it started.
 */
#include <quillmere/dat/graphics/frame.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace quillmere_dat::utils;
using Bytes = std::vector<std::uint8_t>;

TEST(MathRecords, FrameIsOriginThenOrientationWFirst) {
    ByteWriter writer;
    for (int i = 0; i < 3; ++i) writer.write_f32(static_cast<float>(i + 1));
    // These bytes are the float 1.0 in little-endian order, read as orientation w; the 12 zero
    // bytes that follow are x, y and z.
    writer.write_bytes(Bytes{0x00, 0x00, 0x80, 0x3F});
    writer.write_zeros(12);
    ASSERT_EQ(writer.bytes().size(), 28U);
    ByteReader reader(writer.bytes());
    const auto frame = quillmere_dat::graphics::Frame::unpack(reader).value();
    EXPECT_EQ(frame.origin, (quillmere_common::math::Vector3{1, 2, 3}));
    EXPECT_EQ(frame.orientation.w, 1.0F);

    ByteWriter again;
    frame.pack(again);
    EXPECT_EQ(again.bytes(), writer.bytes());
}

TEST(MathRecords, FailedRecordRestoresThePositionAndNamesTheField) {
    const Bytes bytes(20);
    ByteReader reader(bytes);
    reader.set_position(6);  // 14 bytes left: the sphere runs out in its radius
    // A sphere takes 16 bytes, a 12-byte center then a 4-byte radius, so the center fits and the
    // radius does not.
    const auto sphere = read_sphere(reader);
    ASSERT_FALSE(sphere.has_value());
    ASSERT_EQ(sphere.error().frames().size(), 1U);
    EXPECT_EQ(sphere.error().frames()[0].message(), "While parsing field 'radius' in Sphere");
    EXPECT_EQ(reader.position(), 6U);
}
