/*
 * Applies up to five edits to a built world and reports each one as a PatchChange: which archive,
 * which file id, what kind of change, a field path and a description. Each edit reads a file back
 * from the builder's added files and decodes it. It then changes one field and re-adds the file
 * with the compression flag it was stored with. An edit whose file is absent or fails to decode is
 * skipped and reports nothing.
 */
#include <quillmere/worldgen/world_patch.hpp>

#include <quillmere/worldgen/world_shape.hpp>

#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <algorithm>
#include <optional>

namespace quillmere_worldgen {

namespace {

using quillmere_dat::DatWriter;
namespace file_type = quillmere_dat::file_type;
namespace landblock = quillmere_dat::landblock;

// A record the builder holds, decoded, with whether it is stored compressed.
template <typename Record>
struct Held {
    Record record;
    bool compressed = false;
};

// Both an absent file and a failed decode give nullopt.
template <typename Record>
std::optional<Held<Record>> held(const DatWriter& archive, std::uint32_t id) {
    auto file = archive.added_file(id);
    if (!file) return std::nullopt;
    quillmere_dat::utils::ByteReader reader(file->bytes);
    auto record = Record::unpack(reader);
    if (!record) return std::nullopt;  // a file damaged on purpose is never patched
    return Held<Record>{std::move(*record), file->compressed};
}

// Scans scene types and their scene ids in order. It edits only the first decodable scene that has
// an object with marker 0, moving that object 1 m along x.
std::optional<PatchChange> move_scene_object(WorldBuilder& world) {
    const auto region = held<file_type::region::Region>(world.portal(), ids::region);
    if (!region || !region->record.scene_desc) return std::nullopt;
    for (const auto& type : region->record.scene_desc->scene_types) {
        for (const std::uint32_t id : type.scenes) {
            auto scene = held<file_type::scene::Scene>(world.portal(), id);
            if (!scene) continue;
            auto& objects = scene->record.objects;
            const auto placed = std::ranges::find(objects, 0U, &file_type::object_desc::ObjectDesc::skip_marker);
            if (placed == objects.end()) continue;
            placed->frame.origin.x += 1.0F;
            world.add_portal(id, scene->record, scene->compressed);
            // The index goes into the path: the third object gives "objects[2].frame.origin.x".
            const auto index = std::to_string(placed - objects.begin());
            return PatchChange{PatchedArchive::portal, id, PatchChange::Kind::changed,
                               "objects[" + index + "].frame.origin.x", "a scene's object moved"};
        }
    }
    return std::nullopt;
}

std::optional<PatchChange> replace_setup_part(WorldBuilder& world) {
    auto setup = held<file_type::setup_model::SetupModel>(world.portal(), ids::first_prop_setup);
    if (!setup || setup->record.parts.empty()) return std::nullopt;
    // Another prop: the first one, or the second when the part is the first.
    std::uint32_t& part = setup->record.parts.front();
    // The new part always differs from the old one, so the file really changes.
    part = part == ids::first_prop ? ids::first_prop + 1 : ids::first_prop;
    world.add_portal(ids::first_prop_setup, setup->record, setup->compressed);
    return PatchChange{PatchedArchive::portal, ids::first_prop_setup, PatchChange::Kind::changed, "parts[0]",
                       "a model replaced"};
}

// Edits only landblock 0xA9B4's terrain and gives nothing when that landblock was never generated.
std::optional<PatchChange> change_terrain_word(WorldBuilder& world) {
    constexpr std::size_t middle_vertex = 40;  // (4, 4) of the 9 x 9 grid
    std::optional<std::uint32_t> id;
    if (world.cell().added_file(ids::landblock_terrain(0xA9B4))) id = ids::landblock_terrain(0xA9B4);
    auto terrain = id ? held<landblock::CellLandblock>(world.cell(), *id) : std::nullopt;
    if (!terrain) return std::nullopt;
    std::uint16_t& word = terrain->record.terrain[middle_vertex];
    // The scenery index goes up by one, wrapped in five bits: 31 becomes 0.
    const auto scenery = static_cast<std::uint16_t>((landblock::scenery_index(word) + 1) & 0x1FU);
    // The low 11 bits (road, type and the 4-bit field) are kept, and the new scenery goes into
    // bits 11-15.
    word = static_cast<std::uint16_t>((word & 0x07FFU) | scenery << 11);
    world.add_cell(*id, terrain->record, terrain->compressed);
    return PatchChange{PatchedArchive::cell, *id, PatchChange::Kind::changed,
                       "terrain[" + std::to_string(middle_vertex) + "]", "a landblock's terrain word changed"};
}

// Copies the stored bytes of the first prop unchanged under patch_added_model, so no encoding is
// needed.
std::optional<PatchChange> add_model(WorldBuilder& world) {
    auto model = world.portal().added_file(ids::first_prop);
    if (!model) return std::nullopt;
    world.add_portal_bytes(patch_added_model, std::move(model->bytes), model->compressed);
    return PatchChange{PatchedArchive::portal, patch_added_model, PatchChange::Kind::added, "", "a record added"};
}

std::optional<PatchChange> remove_landblock_objects(WorldBuilder& world, std::uint32_t last_objects) {
    // Zero means that patch_world found no objects record.
    if (last_objects == 0) return std::nullopt;
    world.remove_cell(last_objects);
    return PatchChange{PatchedArchive::cell, last_objects, PatchChange::Kind::removed, "", "a record removed"};
}

}  // namespace

std::vector<PatchChange> patch_world(WorldBuilder& world) {
    // The last objects record: the highest landblock whose FFFE file exists.
    std::uint32_t last_objects = 0;
    // lb-- > 0 tests before it decrements, so the body sees 0xFFFF first and 0 last. The search
    // runs before any edit.
    for (std::uint32_t lb = 0x10000; lb-- > 0;) {
        const auto id = ids::landblock_objects(static_cast<std::uint16_t>(lb));
        if (world.cell().added_file(id)) {
            last_objects = id;
            break;
        }
    }
    std::vector<PatchChange> changes;
    // A braced list is evaluated in order, so the edits run in exactly the listed order.
    for (auto change : {move_scene_object(world), replace_setup_part(world), change_terrain_word(world),
                        add_model(world), remove_landblock_objects(world, last_objects)}) {
        if (change) changes.push_back(std::move(*change));
    }
    return changes;
}

std::string_view patch_kind_name(PatchChange::Kind kind) {
    switch (kind) {
        case PatchChange::Kind::changed:
            return "changed";
        case PatchChange::Kind::added:
            return "added";
        case PatchChange::Kind::removed:
            return "removed";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

}  // namespace quillmere_worldgen
