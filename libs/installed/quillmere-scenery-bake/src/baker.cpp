/*
 * Bakes one landblock's scenery. Each terrain vertex's word is followed through the region's
 * terrain and scene tables to a list of scenes, one scene is picked by a hash of the vertex's
 * global coordinates, and each of that scene's objects goes through detail::decide_object, or
 * detail::decide_watched_object when an observer is set. The overlap index starts from the
 * buildings' footprints and takes in each placed object's footprint, in vertex order and then
 * scene order. An observer is told of the buildings, then of every vertex and every watched
 * object. Placements come back in the order they were decided.
 */
#include "object_placement.hpp"

#include <quillmere/scenery_bake/baker.hpp>
#include "float_conversion.hpp"
#include <quillmere/scenery_bake/height.hpp>
#include "scenery_hash.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace quillmere_scenery_bake {

namespace {

using quillmere_dat::file_type::region::Region;
using quillmere_dat::file_type::region::SceneDesc;
using quillmere_dat::landblock::CellLandblock;

// Where a vertex's terrain word leads in the region's tables: its terrain
// type and scenery index, and the scene type and its scenes when the tables
// hold them.
struct SceneTypeLookup {
    std::uint32_t terrain_type = 0;
    std::uint32_t scenery_index = 0;
    // Set only when all three table lookups are in range; scenes is then set with it and points
    // into the region's scene description, so a lookup must not outlive the region.
    std::optional<std::uint32_t> scene_type;
    const std::vector<std::uint32_t>* scenes = nullptr;  // null when the tables do not reach
};

// Goes from terrain word to terrain type, to scene-type index, to scene list, stopping at the
// first index out of range. The fields found before that point stay filled in, so an observer
// still sees the terrain type and scenery index when the tables run out early.
[[nodiscard]] SceneTypeLookup scene_list(const Region& region, const SceneDesc& scene_desc,
                                         std::uint16_t word) noexcept {
    SceneTypeLookup lookup;
    lookup.terrain_type = quillmere_dat::landblock::terrain_type_index(word);
    lookup.scenery_index = quillmere_dat::landblock::scenery_index(word);
    const auto& terrain_types = region.terrain_desc.terrain_types;
    if (lookup.terrain_type >= terrain_types.size()) return lookup;
    const auto& scene_type_indices = terrain_types[lookup.terrain_type].scene_types;
    if (lookup.scenery_index >= scene_type_indices.size()) return lookup;
    const std::uint32_t scene_type = scene_type_indices[lookup.scenery_index];
    if (scene_type >= scene_desc.scene_types.size()) return lookup;
    lookup.scene_type = scene_type;
    lookup.scenes = &scene_desc.scene_types[scene_type].scenes;
    return lookup;
}

// One of the vertex's candidate scenes, chosen by a draw; never out of range.
struct SceneChoice {
    double draw;
    std::size_t index;
};

// Precondition: scenes is not empty, which the caller checks first. The draw scaled by the scene
// count and truncated gives the index: 5 scenes and a draw of 0.47 give a pick of 2.35 and index
// 2.
[[nodiscard]] SceneChoice chosen_scene(const std::vector<std::uint32_t>& scenes, std::uint32_t gx,
                                       std::uint32_t gy) noexcept {
    const double draw = scenery_hash::draw(scenery_hash::scene_choice(gx, gy));
    const double pick = static_cast<double>(scenes.size()) * draw;
    // A negative or NaN pick saturates to 0, and any index at or past the count, which a draw of 1
    // or more would give, falls back to the first scene.
    std::size_t index = saturating_cast<std::size_t>(pick);
    if (index >= scenes.size()) index = 0;
    return {draw, index};
}

// What an observer hears about a vertex as far as its terrain word goes.
[[nodiscard]] ConsideredVertex seen_vertex(std::uint32_t cell_x, std::uint32_t cell_y, std::uint16_t word,
                                           const SceneTypeLookup& lookup, VertexOutcome outcome) noexcept {
    ConsideredVertex seen;
    seen.cell_x = cell_x;
    seen.cell_y = cell_y;
    seen.terrain_word = word;
    seen.terrain_type = lookup.terrain_type;
    seen.scenery_index = lookup.scenery_index;
    seen.scene_type = lookup.scene_type;
    // A count of 0 here covers both cases where no scene list was found.
    seen.scene_count = lookup.scenes != nullptr ? static_cast<std::uint32_t>(lookup.scenes->size()) : 0;
    seen.outcome = outcome;
    return seen;
}

// Tells the observer what was decided. The baker stops working out an
// object at its first failed test; only here, for the observer's sake, is a
// frequency or skip-marker drop given the position it would have had.
void report(ObjectObserver& observer, const detail::ObjectOutcome& outcome, const ObjectWorkings& workings,
            const quillmere_dat::file_type::object_desc::ObjectDesc& object, std::uint32_t object_index,
            const detail::VertexContext& vertex) {
    // The footprint starts empty and is copied only for the placed and overlap fates. For the two
    // drop fates handled below, only x and y of the placement are changed.
    ConsideredObject considered{outcome.fate, outcome.placement, std::nullopt, workings, &object};
    if (outcome.fate == ObjectFate::dropped_by_frequency || outcome.fate == ObjectFate::dropped_by_skip_marker) {
        const auto position = detail::object_position(object, object_index, vertex, considered.workings);
        considered.placement.x = position.x;
        considered.placement.y = position.y;
    }
    if (outcome.fate == ObjectFate::placed || outcome.fate == ObjectFate::dropped_by_overlap) {
        considered.footprint = outcome.footprint;
    }
    observer.object_considered(considered);
}

}  // namespace

// The return after the switch covers a value outside the enumerators, such as one cast from an
// integer.
std::string_view fate_name(ObjectFate fate) noexcept {
    switch (fate) {
        case ObjectFate::placed: return "placed";
        case ObjectFate::dropped_by_frequency: return "frequency";
        case ObjectFate::dropped_by_skip_marker: return "skip marker";
        case ObjectFate::dropped_out_of_bounds: return "bounds";
        case ObjectFate::dropped_on_road: return "road";
        case ObjectFate::dropped_by_slope: return "slope";
        case ObjectFate::dropped_without_mesh: return "no mesh";
        case ObjectFate::dropped_by_overlap: return "overlap";
    }
    return "unknown";
}

std::string_view vertex_outcome_name(VertexOutcome outcome) noexcept {
    switch (outcome) {
        case VertexOutcome::no_scene_type: return "no scene type";
        case VertexOutcome::no_scenes: return "no scenes";
        case VertexOutcome::scene_missing: return "scene missing";
        case VertexOutcome::scene_empty: return "scene empty";
        case VertexOutcome::objects: return "objects";
    }
    return "unknown";
}

std::vector<SceneryPlacement> bake_landblock_impl(const Region& region, const CellLandblock& landblock,
                                                  std::uint32_t landblock_base_id, SceneLookup& scenes,
                                                  MeshLookup& meshes,
                                                  std::span<const Footprint> building_footprints,
                                                  const BakeOptions& options) {
    std::vector<SceneryPlacement> placements;
    // Without a scene description there is nothing to look up, so the result is empty and the
    // observer is told nothing, not even about the buildings.
    if (!region.scene_desc.has_value()) return placements;
    const SceneDesc& scene_desc = *region.scene_desc;

    const height::HeightGrid grid = height::vertex_heights(region, landblock);
    // The index starts from the buildings' footprints and grows by each placed object's footprint
    // in the loops below.
    detail::OverlapIndex obstacles(building_footprints);
    const detail::LandblockContext context{
        .landblock = landblock,
        .grid = grid,
        .landblock_id = landblock_base_id >> 16,
        .obstacles = obstacles,
        .slope_filter = options.slope_filter,
        .math_mode = options.math_mode,
    };
    ObjectObserver* const observer = options.observer;
    // The buildings are reported once, before any vertex.
    if (observer != nullptr) observer->buildings_known(building_footprints);

    // Base id 0xA9B40000 gives lbx 169, lby 180 and a 16-bit landblock id of 0xA9B4. That id is
    // the form the height module's cell split takes.
    const std::uint32_t lbx = landblock_base_id >> 24;
    const std::uint32_t lby = (landblock_base_id >> 16) & 0xFFU;
    constexpr std::uint32_t side = quillmere_dat::landblock::vertices_per_side;

    for (std::uint32_t i = 0; i < landblock.terrain.size(); ++i) {
        // The terrain is x-major, as in HeightGrid: with 9 vertices per side, i = 13 is cell_x 1,
        // cell_y 4.
        const std::uint32_t cell_x = i / side;
        const std::uint32_t cell_y = i % side;
        const SceneTypeLookup lookup = scene_list(region, scene_desc, landblock.terrain[i]);
        // A null list means some table index was out of range (no_scene_type). A non-null empty
        // list gives no_scenes. Either way no hash is drawn for the vertex.
        if (lookup.scenes == nullptr || lookup.scenes->empty()) {
            if (observer != nullptr) {
                observer->vertex_considered(seen_vertex(
                    cell_x, cell_y, landblock.terrain[i], lookup,
                    lookup.scenes == nullptr ? VertexOutcome::no_scene_type : VertexOutcome::no_scenes));
            }
            continue;
        }

        // Vertices on the far edges share their global coordinates with the
        // neighbouring landblock's first row or column.
        const std::uint32_t gx = lbx * 8 + cell_x;
        const std::uint32_t gy = lby * 8 + cell_y;

        const SceneChoice choice = chosen_scene(*lookup.scenes, gx, gy);
        const std::uint32_t scene_id = (*lookup.scenes)[choice.index];
        // A null result means the chosen id has no scene (scene_missing). A scene with no objects
        // gives scene_empty. The draw and index are still reported for both.
        const auto* scene = scenes.find_scene(scene_id);
        if (scene == nullptr || scene->objects.empty()) {
            if (observer != nullptr) {
                ConsideredVertex seen = seen_vertex(
                    cell_x, cell_y, landblock.terrain[i], lookup,
                    scene == nullptr ? VertexOutcome::scene_missing : VertexOutcome::scene_empty);
                seen.scene_draw = choice.draw;
                seen.scene_index = static_cast<std::uint32_t>(choice.index);
                seen.scene_id = scene_id;
                observer->vertex_considered(seen);
            }
            continue;
        }

        // A far-edge vertex (cell 8) gets a base of 192. The four hash values are worked out once
        // per vertex and shared by all of its objects.
        const detail::VertexContext vertex{
            .cell_x = cell_x,
            .cell_y = cell_y,
            .base_x = static_cast<float>(24 * cell_x),
            .base_y = static_cast<float>(24 * cell_y),
            .frequency_threshold = scenery_hash::draw(scenery_hash::frequency(gx, gy)),
            .quarter_turn = scenery_hash::draw(scenery_hash::quarter_turn(gx, gy)),
            .multiplier = scenery_hash::object_multiplier(gx, gy),
            .base_term = scenery_hash::base_term(gx, gy),
        };
        if (observer != nullptr) {
            ConsideredVertex seen =
                seen_vertex(cell_x, cell_y, landblock.terrain[i], lookup, VertexOutcome::objects);
            seen.scene_draw = choice.draw;
            seen.scene_index = static_cast<std::uint32_t>(choice.index);
            seen.scene_id = scene_id;
            seen.object_count = static_cast<std::uint32_t>(scene->objects.size());
            seen.frequency_threshold = vertex.frequency_threshold;
            seen.quarter_turn = vertex.quarter_turn;
            seen.multiplier = vertex.multiplier;
            seen.base_term = vertex.base_term;
            observer->vertex_considered(seen);
        }

        // j counts every object of the scene, placed or not. A watched bake
        // has a loop of its own, so an unwatched one tests for nothing.
        if (observer == nullptr) {
            std::uint32_t object_index = 0;
            for (const auto& object : scene->objects) {
                const auto outcome = detail::decide_object(object, object_index, vertex, context, meshes);
                if (outcome.fate == ObjectFate::placed) {
                    // The footprint is inserted before the next object is decided, so later
                    // objects of this scene and of later vertices are tested against it.
                    obstacles.insert(outcome.footprint);
                    placements.push_back(outcome.placement);
                }
                ++object_index;
            }
            continue;
        }
        std::uint32_t object_index = 0;
        for (const auto& object : scene->objects) {
            // Default-constructed for each object; it is filled during the decision and then
            // handed on to report.
            ObjectWorkings workings;
            const auto outcome =
                detail::decide_watched_object(object, object_index, vertex, context, meshes, workings);
            if (outcome.fate == ObjectFate::placed) {
                obstacles.insert(outcome.footprint);
                placements.push_back(outcome.placement);
            }
            // Reported after the insertion and after the placement is stored, in object order.
            report(*observer, outcome, workings, object, object_index, vertex);
            ++object_index;
        }
    }
    return placements;
}

}  // namespace quillmere_scenery_bake
