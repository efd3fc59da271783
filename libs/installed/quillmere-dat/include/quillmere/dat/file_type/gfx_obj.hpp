#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/describe/math_fields.hpp>
#include <quillmere/dat/describe/record.hpp>
#include <quillmere/dat/graphics/polygon.hpp>
#include <quillmere/dat/graphics/vertex_array.hpp>
#include <quillmere/dat/physics/bsp.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace quillmere_dat::file_type::gfx_obj {

// One rigid mesh (a portal file whose id starts with 0x01): surfaces, vertices,
// up to two polygon sets each followed by its BSP tree, a sort centre and an
// optional degrade id. Optional parts are present exactly when their `flags`
// bit is set, a tree also when its polygon set is empty. Polygon maps keep
// the later of two entries with the same id. Move-only, as its trees are.
struct GfxObj {
    static constexpr std::uint32_t has_physics = 0x1;  // physics_polygons, physics_bsp
    static constexpr std::uint32_t has_drawing = 0x2;  // polygons, drawing_bsp
    static constexpr std::uint32_t has_degrade = 0x8;  // degrade_id

    std::uint32_t id = 0;  // as stored; not compared with the file's id
    std::uint32_t flags = 0;
    std::vector<std::uint32_t> surfaces;
    graphics::CVertexArray vertex_array;
    std::map<std::uint16_t, graphics::Polygon> physics_polygons;
    std::optional<physics::BspNode> physics_bsp;
    quillmere_common::math::Vector3 sort_center;
    std::map<std::uint16_t, graphics::Polygon> polygons;
    std::optional<physics::BspNode> drawing_bsp;
    std::optional<std::uint32_t> degrade_id;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("id", &GfxObj::id), field("flags", &GfxObj::flags),
                          file_id("surfaces", &GfxObj::surfaces), field("vertex_array", &GfxObj::vertex_array),
                          field("physics_polygons", &GfxObj::physics_polygons),
                          field("physics_bsp", &GfxObj::physics_bsp), field("sort_center", &GfxObj::sort_center),
                          field("polygons", &GfxObj::polygons), field("drawing_bsp", &GfxObj::drawing_bsp),
                          file_id("degrade_id", &GfxObj::degrade_id));
    }

    // `unpack` is hand-written: it adds no frames of its own. Bytes after the
    // last field present are not examined.
    //
    // `pack` writes the parts `flags` selects; a selected tree or degrade id
    // that is absent is written as an empty leaf or 0. A part the flags do not
    // select would be lost on the way, so an object holding one (polygons, a
    // tree or a degrade id) stops the program.
    QM_DAT_RECORD(GfxObj);
};

}  // namespace quillmere_dat::file_type::gfx_obj
