#pragma once

#include <quillmere/dat/describe/record.hpp>
#include <quillmere/dat/graphics/frame.hpp>

#include <cstdint>
#include <tuple>

namespace quillmere_dat::file_type::object_desc {

// One object of a scene and the rules for placing it: 76 bytes, every field
// kept exactly as read. The baker gives the fields their meaning.
struct ObjectDesc {
    std::uint32_t obj_id = 0;  // model: 0x01... graphics object, 0x02... setup
    graphics::Frame frame;     // origin x, y: offset from the terrain vertex
    float frequency = 0.0F;
    float displace_x = 0.0F;
    float displace_y = 0.0F;
    float min_scale = 0.0F;
    float max_scale = 0.0F;
    float max_rotation = 0.0F;  // degrees
    float min_slope = 0.0F;
    float max_slope = 0.0F;
    std::uint32_t param_a = 0;
    std::uint32_t param_b = 0;
    std::uint32_t skip_marker = 0;  // nonzero: never placed

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("obj_id", &ObjectDesc::obj_id), field("frame", &ObjectDesc::frame),
                          field("frequency", &ObjectDesc::frequency), field("displace_x", &ObjectDesc::displace_x),
                          field("displace_y", &ObjectDesc::displace_y), field("min_scale", &ObjectDesc::min_scale),
                          field("max_scale", &ObjectDesc::max_scale), field("max_rotation", &ObjectDesc::max_rotation),
                          field("min_slope", &ObjectDesc::min_slope), field("max_slope", &ObjectDesc::max_slope),
                          field("param_a", &ObjectDesc::param_a), field("param_b", &ObjectDesc::param_b),
                          field("skip_marker", &ObjectDesc::skip_marker));
    }

    static constexpr std::uint64_t wire_size = 76;

    // Hand-written: adds no frames; a failure inside `frame` carries the
    // Frame record's own.
    QM_DAT_RECORD(ObjectDesc);
};

}  // namespace quillmere_dat::file_type::object_desc
