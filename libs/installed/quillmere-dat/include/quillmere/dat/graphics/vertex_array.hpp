#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/describe/math_fields.hpp>
#include <quillmere/dat/describe/record.hpp>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace quillmere_dat::graphics {

// One texture coordinate pair: 8 bytes, read field by field.
struct Vec2Duv {
    float u = 0.0F;
    float v = 0.0F;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("u", &Vec2Duv::u), field("v", &Vec2Duv::v));
    }

    QM_DAT_RECORD(Vec2Duv);
};

// One vertex of a mesh: 26 + 8 n bytes (n texture pairs), read field by field.
struct SWVertex {
    std::uint16_t num_uvs = 0;  // the count as read; `pack` stores uvs' length (at most 0xFFFF)
    quillmere_common::math::Vector3 origin;  // position in the object's own frame
    quillmere_common::math::Vector3 normal;
    std::vector<Vec2Duv> uvs;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("num_uvs", &SWVertex::num_uvs), field("origin", &SWVertex::origin),
                          field("normal", &SWVertex::normal), field("uvs", &SWVertex::uvs));
    }

    QM_DAT_RECORD(SWVertex);
};

// The vertices of a graphics object, keyed by the id each is stored under.
// Only `vertex_type` 1 carries vertex entries; for any other type the count
// word is read and nothing follows it. A repeated id keeps the later vertex.
struct CVertexArray {
    static constexpr std::uint32_t sw_vertex_type = 1;

    std::uint32_t vertex_type = 0;
    std::map<std::uint16_t, SWVertex> vertices;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("vertex_type", &CVertexArray::vertex_type), field("vertices", &CVertexArray::vertices));
    }

    // `pack` writes the count and entries, in id order, for `vertex_type` 1,
    // and a count of 0 for any other type. An array of another type that
    // holds vertices would lose them, and stops the program.
    QM_DAT_RECORD(CVertexArray);
};

}  // namespace quillmere_dat::graphics
