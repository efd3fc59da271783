#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// What the overlap test takes from a model: a cloud of vertex positions in
// the model's own frame, unscaled, enough for a footprint. No polygons,
// surfaces or part transforms.
namespace quillmere_scenery_bake {

// A model's vertex positions; a mesh given out is never empty.
using Mesh = std::vector<quillmere_common::math::Vector3>;

// A graphics object's mesh: its vertices, in any order; nothing when it has
// none.
[[nodiscard]] std::optional<Mesh> graphics_object_mesh(const quillmere_dat::file_type::gfx_obj::GfxObj& object);

// A part's mesh by graphics object id, nothing when it has none.
using PartMesh = std::function<const std::optional<Mesh>&(std::uint32_t part_id)>;

// A setup's mesh: the plain union of its parts' meshes in the order listed,
// part frames and scales not applied. A part listed again adds nothing (its
// vertices are there already and could move no bound of a footprint), and
// is not asked for again. Nothing when no part has a mesh.
[[nodiscard]] std::optional<Mesh> setup_mesh(const quillmere_dat::file_type::setup_model::SetupModel& setup,
                                             const PartMesh& part_mesh);

}  // namespace quillmere_scenery_bake
