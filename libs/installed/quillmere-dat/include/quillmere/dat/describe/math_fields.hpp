#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/describe/fields.hpp>

#include <tuple>

// The fields of the math records, which the common library defines and the
// records here embed. In declaration order, which is also their wire order.
namespace quillmere_dat::describe {

template <>
struct Described<quillmere_common::math::Vector3> {
    using Vector3 = quillmere_common::math::Vector3;
    static constexpr auto fields() {
        return std::tuple(field("x", &Vector3::x), field("y", &Vector3::y), field("z", &Vector3::z));
    }
};

template <>
struct Described<quillmere_common::math::Quaternion> {
    using Quaternion = quillmere_common::math::Quaternion;
    static constexpr auto fields() {
        return std::tuple(field("w", &Quaternion::w), field("x", &Quaternion::x), field("y", &Quaternion::y),
                          field("z", &Quaternion::z));
    }
};

template <>
struct Described<quillmere_common::math::Plane> {
    using Plane = quillmere_common::math::Plane;
    static constexpr auto fields() { return std::tuple(field("normal", &Plane::normal), field("d", &Plane::d)); }
};

template <>
struct Described<quillmere_common::math::Sphere> {
    using Sphere = quillmere_common::math::Sphere;
    static constexpr auto fields() {
        return std::tuple(field("center", &Sphere::center), field("radius", &Sphere::radius));
    }
};

}  // namespace quillmere_dat::describe
