#pragma once

// The placement the bake-diff tests compare, shared so that every test reads
// the same lines.

#include <quillmere/scenery_bake/baker.hpp>

#include <cstdint>

namespace bake_diff_test {

// A placement of `model` produced by vertex (3, 5) of landblock A9B4, every
// field set. The tests tell placements apart by their object index and x.
inline quillmere_scenery_bake::SceneryPlacement placement(std::uint32_t object, float x,
                                                          std::uint32_t model = 0x02000107) {
    return {.obj_id = model, .x = x, .y = 96.467247F, .z = 363.612793F, .qw = 0.831427F, .qz = 0.555634F,
            .scale = 1.045869F, .source_cell_x = 3, .source_cell_y = 5, .source_obj_idx = object};
}

}  // namespace bake_diff_test
