// What the records' descriptions give: equality by bits, the member count
// that keeps a description complete, and decoders whose frames still point
// into the record's own decoder file.

#include <quillmere/dat/dat_file_entry.hpp>
#include <quillmere/dat/dat_header.hpp>
#include <quillmere/dat/describe/member_count.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/graphics/frame.hpp>
#include <quillmere/dat/graphics/vertex_array.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/dat/physics/bsp.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace describe = quillmere_dat::describe;
namespace math = quillmere_common::math;
using quillmere_dat::utils::ByteReader;

float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Members that the brace-initialiser count must take as one each: an array
// (no brace elision into its elements), a nested aggregate, an optional, a
// move-only pointer, a map and a text.
struct Awkward {
    std::array<std::uint32_t, 9> words{};
    math::Sphere sphere;
    std::optional<math::Sphere> maybe;
    std::unique_ptr<Awkward> next;
    std::map<std::uint32_t, math::Vector3> keyed;
    std::string name;
    bool flag = false;
};
static_assert(describe::member_count<Awkward>() == 7);
static_assert(describe::member_count<math::Vector3>() == 3);
static_assert(describe::member_count<quillmere_dat::file_type::region::Region>() == 13);

}  // namespace

// Records hold the archive's bits, and compare by them: a NaN read from a
// file equals itself, and negative zero is not zero.
TEST(RecordEquality, FloatsCompareByTheirBits) {
    using quillmere_dat::graphics::Frame;
    using quillmere_dat::landblock::Stab;
    const float nan = from_bits(0x7FC00001);

    Frame with_nan;
    with_nan.orientation.x = nan;
    EXPECT_EQ(with_nan, with_nan);
    EXPECT_EQ((Stab{7, with_nan}), (Stab{7, with_nan}));

    Frame other_nan = with_nan;
    other_nan.orientation.x = from_bits(0xFFC00001);
    EXPECT_NE(with_nan, other_nan);

    Frame negative_zero;
    negative_zero.origin.y = -0.0F;
    EXPECT_NE(negative_zero, Frame{});

    quillmere_dat::file_type::region::SkyDesc sky;
    sky.value_b = std::bit_cast<double>(std::uint64_t{0x7FF8000000000001});
    EXPECT_EQ(sky, sky);
}

// Every field takes part, through lists, maps, optionals and nested records.
TEST(RecordEquality, EveryFieldTakesPart) {
    using quillmere_dat::file_type::setup_model::LocationType;
    using quillmere_dat::file_type::setup_model::SetupModel;
    SetupModel base;
    base.parts = {0x01000001};
    base.locations_a[3] = LocationType{1, {}};
    base.linked_id_c = 0x05000002;

    const std::vector<std::function<void(SetupModel&)>> changes = {
        [](SetupModel& s) { s.num_parts = 1; },
        [](SetupModel& s) { s.parts.push_back(0x01000002); },
        [](SetupModel& s) { s.locations_a[3].frame.orientation.w = 1.0F; },
        [](SetupModel& s) { s.locations_a[4] = s.locations_a[3]; },
        [](SetupModel& s) { s.sphere_b.radius = from_bits(0x80000000); },
        [](SetupModel& s) { s.linked_id_c.reset(); },
        [](SetupModel& s) { s.linked_id_e = 0; },
    };
    EXPECT_EQ(base, base);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SetupModel changed = base;
        changes[i](changed);
        EXPECT_NE(changed, base) << i;
    }
}

// The decoders that walk a description add the same frames as before, and
// each record's own frame (the outermost, on data that ends at once) names
// the file of that record's decoder.
TEST(DescribedDecoders, FramesPointIntoTheRecordsDecoderFile) {
    using quillmere_dat::error::ReadError;
    struct Case {
        std::string field;
        std::function<std::optional<ReadError>(ByteReader&)> decode;
        std::string file;
    };
    const auto failing = [](auto decode) {
        return [decode](ByteReader& reader) -> std::optional<ReadError> {
            auto result = decode(reader);
            if (result.has_value()) return std::nullopt;
            return std::move(result).error();
        };
    };
    namespace dat = quillmere_dat;
    namespace setup_model = quillmere_dat::file_type::setup_model;
    const std::string src = "libs/installed/quillmere-dat/src/";
    const std::vector<Case> cases = {
        {"'magic' in DatHeader", failing(dat::DatHeader::unpack), src + "dat_header.cpp"},
        {"'bit_flags' in DatFileEntry", failing(dat::DatFileEntry::unpack), src + "dat_file_entry.cpp"},
        {"'x' in Vector3", failing(dat::utils::read_vector3), src + "utils/math_records.cpp"},
        {"'w' in Quaternion", failing(dat::utils::read_quaternion), src + "utils/math_records.cpp"},
        {"'normal' in Plane", failing(dat::utils::read_plane), src + "utils/math_records.cpp"},
        {"'center' in Sphere", failing(dat::utils::read_sphere), src + "utils/math_records.cpp"},
        {"'origin' in Frame", failing(dat::graphics::Frame::unpack), src + "graphics/frame.cpp"},
        {"'id' in Stab", failing(dat::landblock::Stab::unpack), src + "landblock/stab.cpp"},
        {"'id' in CellLandblock", failing(dat::landblock::CellLandblock::unpack), src + "landblock/cell_landblock.cpp"},
        {"'origin' in CylSphere", failing(setup_model::CylSphere::unpack), src + "file_type/setup_model_shapes.cpp"},
        {"'viewer_space_location' in LightInfo", failing(setup_model::LightInfo::unpack),
         src + "file_type/setup_model_shapes.cpp"},
        {"'part_id' in LocationType", failing(setup_model::LocationType::unpack),
         src + "file_type/setup_model_shapes.cpp"},
        {"'u' in Vec2Duv", failing(dat::graphics::Vec2Duv::unpack), src + "graphics/vertex_array.cpp"},
        {"'portal_index' in PortalPoly", failing(dat::physics::PortalPoly::unpack), src + "physics/bsp_read.cpp"},
    };
    const std::vector<std::uint8_t> empty;
    for (const Case& c : cases) {
        ByteReader reader(empty);
        const auto error = c.decode(reader);
        ASSERT_TRUE(error.has_value()) << c.field;
        ASSERT_FALSE(error->frames().empty()) << c.field;
        EXPECT_EQ(error->frames().back().message(), "While parsing field " + c.field);
        EXPECT_EQ(std::string(error->frames().back().location.file_name()), c.file) << c.field;
    }
}
