#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/math_fields.hpp>
#include <quillmere/dat/describe/same_value.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

#include <tuple>

namespace quillmere_dat::graphics {

// A placement in space: 28 bytes, origin then orientation (w, x, y, z).
struct Frame {
    quillmere_common::math::Vector3 origin;
    quillmere_common::math::Quaternion orientation;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("origin", &Frame::origin), field("orientation", &Frame::orientation));
    }

    static utils::ReadResult<Frame> unpack(utils::ByteReader& reader);
    void pack(utils::ByteWriter& writer) const;

    friend bool operator==(const Frame& a, const Frame& b) { return describe::same_fields(a, b); }
};

}  // namespace quillmere_dat::graphics
