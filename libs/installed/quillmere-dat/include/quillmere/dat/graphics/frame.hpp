#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/describe/math_fields.hpp>
#include <quillmere/dat/describe/record.hpp>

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

    QM_DAT_RECORD(Frame);
};

}  // namespace quillmere_dat::graphics
