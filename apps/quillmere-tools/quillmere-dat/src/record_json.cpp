#include "record_json.hpp"

#include "json_text.hpp"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace quillmere_dat_tool {

namespace {

namespace math = quillmere_common::math;
namespace graphics = quillmere_dat::graphics;
namespace physics = quillmere_dat::physics;
namespace landblock = quillmere_dat::landblock;
namespace region = quillmere_dat::file_type::region;
namespace game_time = quillmere_dat::file_type::game_time;
namespace object_desc = quillmere_dat::file_type::object_desc;
namespace scene = quillmere_dat::file_type::scene;
namespace gfx_obj = quillmere_dat::file_type::gfx_obj;
namespace setup_model = quillmere_dat::file_type::setup_model;

// A record's fields, in declaration order.
using Fields = JsonObject;

// Integers, texts and flags are JSON values as they stand; floats go through
// json_number. Everything else has its own overload below.
template <typename T>
Json value_of(const T& value)
    requires(std::is_integral_v<T> || std::is_same_v<T, std::string>)
{
    return value;
}
Json value_of(float value) { return json_number(value); }
Json value_of(double value) { return json_number(value); }

// Declared before the list helpers below, which look them up where they
// are defined.
Json value_of(const math::Vector3& v);
Json value_of(const math::Quaternion& q);
Json value_of(const math::Plane& p);
Json value_of(const math::Sphere& s);
Json value_of(const graphics::Frame& f);
Json value_of(const region::SkyItem& item);
Json value_of(const region::SkyTimeItem& item);
Json value_of(const region::SkyTimeOfDay& time);
Json value_of(const region::DayGroup& group);
Json value_of(const region::SkyDesc& sky);
Json value_of(const region::AmbientEntry& entry);
Json value_of(const region::AmbientSTBDesc& desc);
Json value_of(const region::SoundDesc& sound);
Json value_of(const region::SceneType& type);
Json value_of(const region::SceneDesc& desc);
Json value_of(const region::TerrainType& type);
Json value_of(const region::PairEntry& pair);
Json value_of(const region::KeyedEntry& entry);
Json value_of(const region::RegionMisc& misc);
Json value_of(const game_time::TimeOfDay& time);
Json value_of(const game_time::Season& season);
Json value_of(const landblock::Stab& stab);
Json value_of(const landblock::PortalInternal& portal);
Json value_of(const landblock::BuildInfo& building);
Json value_of(const landblock::RestrictionTable& table);
Json value_of(const object_desc::ObjectDesc& o);
Json value_of(const graphics::Vec2Duv& uv);
Json value_of(const graphics::SWVertex& vertex);
Json value_of(const graphics::Polygon& polygon);
Json value_of(const physics::PortalPoly& portal);
Json value_of(const physics::BspNode& node);
Json value_of(const setup_model::CylSphere& c);
Json value_of(const setup_model::LightInfo& light);
Json value_of(const setup_model::LocationType& location);
Json value_of(const setup_model::AnimationHook& hook);
Json value_of(const setup_model::PlacementType& placement);

template <typename T>
Json list(std::span<const T> values) {
    Json out = Json::array();
    out.get_ref<Json::array_t&>().reserve(values.size());
    for (const T& value : values) out.push_back(value_of(value));
    return out;
}
template <typename T>
Json list(const std::vector<T>& values) {
    return list(std::span<const T>(values));
}
template <typename T, std::size_t N>
Json list(const std::array<T, N>& values) {
    return list(std::span<const T>(values));
}

template <typename T>
Json optional(const std::optional<T>& value) {
    return value ? value_of(*value) : Json(nullptr);
}

template <typename Key, typename T>
Json keyed(const std::map<Key, T>& entries) {
    JsonObject out;
    for (const auto& [key, value] : entries) out.add(std::to_string(key), value_of(value));
    return std::move(out).take();
}

Json ids(const std::vector<std::uint32_t>& values) {
    Json out = Json::array();
    for (const std::uint32_t id : values) out.push_back(json_id(id));
    return out;
}

Json optional_id(const std::optional<std::uint32_t>& id) { return id ? json_id(*id) : Json(nullptr); }

Json hex_bytes(const std::vector<std::uint8_t>& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// ---- Math records ------------------------------------------------------

Json value_of(const math::Vector3& v) {
    return Fields().add("x", value_of(v.x)).add("y", value_of(v.y)).add("z", value_of(v.z));
}

Json value_of(const math::Quaternion& q) {
    return Fields().add("w", value_of(q.w)).add("x", value_of(q.x)).add("y", value_of(q.y)).add("z", value_of(q.z));
}

Json value_of(const math::Plane& p) { return Fields().add("normal", value_of(p.normal)).add("d", value_of(p.d)); }

Json value_of(const math::Sphere& s) {
    return Fields().add("center", value_of(s.center)).add("radius", value_of(s.radius));
}

Json value_of(const graphics::Frame& f) {
    return Fields().add("origin", value_of(f.origin)).add("orientation", value_of(f.orientation));
}

// ---- Region ------------------------------------------------------------

Json value_of(const region::SkyItem& item) { return Fields().add("values", list(item.values)); }
Json value_of(const region::SkyTimeItem& item) { return Fields().add("values", list(item.values)); }

Json value_of(const region::SkyTimeOfDay& time) {
    return Fields().add("values", list(time.values)).add("time_items", list(time.time_items));
}

Json value_of(const region::DayGroup& group) {
    return Fields()
        .add("group_word", group.group_word)
        .add("name", group.name)
        .add("sky_items", list(group.sky_items))
        .add("sky_times", list(group.sky_times));
}

Json value_of(const region::SkyDesc& sky) {
    return Fields()
        .add("value_a", value_of(sky.value_a))
        .add("value_b", value_of(sky.value_b))
        .add("day_groups", list(sky.day_groups));
}

Json value_of(const region::AmbientEntry& entry) { return Fields().add("values", list(entry.values)); }

Json value_of(const region::AmbientSTBDesc& desc) {
    return Fields().add("stb_word", desc.stb_word).add("entries", list(desc.entries));
}

Json value_of(const region::SoundDesc& sound) { return Fields().add("stb_descs", list(sound.stb_descs)); }

Json value_of(const region::SceneType& type) {
    return Fields().add("type_word", type.type_word).add("scenes", ids(type.scenes));
}

Json value_of(const region::SceneDesc& desc) { return Fields().add("scene_types", list(desc.scene_types)); }

Json value_of(const region::TerrainType& type) {
    return Fields().add("name", type.name).add("type_word", type.type_word).add("scene_types", list(type.scene_types));
}

Json value_of(const region::PairEntry& pair) { return Fields().add("first", pair.first).add("second", pair.second); }

Json value_of(const region::KeyedEntry& entry) {
    return Fields().add("key", entry.key).add("values", list(entry.values));
}

Json value_of(const region::TerrainDesc& desc) {
    return Fields()
        .add("terrain_types", list(desc.terrain_types))
        .add("extra_a", desc.extra_a)
        .add("extra_b", desc.extra_b)
        .add("pair_list_a", list(desc.pair_list_a))
        .add("pair_list_b", list(desc.pair_list_b))
        .add("pair_list_c", list(desc.pair_list_c))
        .add("entry_list", list(desc.entry_list));
}

Json value_of(const region::RegionMisc& misc) { return Fields().add("values", list(misc.values)); }

Json value_of(const game_time::TimeOfDay& time) {
    return Fields().add("word", time.word).add("flag", time.flag).add("name", time.name);
}

Json value_of(const game_time::Season& season) { return Fields().add("word", season.word).add("name", season.name); }

Json value_of(const game_time::GameTime& time) {
    return Fields()
        .add("time_value", value_of(time.time_value))
        .add("word_a", time.word_a)
        .add("word_b", time.word_b)
        .add("word_c", time.word_c)
        .add("name", time.name)
        .add("times_of_day", list(time.times_of_day))
        .add("name_list", list(time.name_list))
        .add("seasons", list(time.seasons));
}

Json value_of(const region::Region& r) {
    return Fields()
        .add("id", json_id(r.id))
        .add("header_a", r.header_a)
        .add("header_b", r.header_b)
        .add("name", r.name)
        .add("land_params", list(r.land_params))
        .add("land_heights", list(r.land_heights))
        .add("game_time", value_of(r.game_time))
        .add("part_flags", r.part_flags)
        .add("sky_desc", optional(r.sky_desc))
        .add("sound_desc", optional(r.sound_desc))
        .add("scene_desc", optional(r.scene_desc))
        .add("terrain_desc", value_of(r.terrain_desc))
        .add("region_misc", optional(r.region_misc));
}

// ---- Landblocks --------------------------------------------------------

Json value_of(const landblock::CellLandblock& t) {
    return Fields()
        .add("id", json_id(t.id))
        .add("has_objects", t.has_objects)
        .add("terrain", list(t.terrain))
        .add("height", list(t.height));
}

Json value_of(const landblock::Stab& stab) {
    return Fields().add("id", json_id(stab.id)).add("frame", value_of(stab.frame));
}

Json value_of(const landblock::PortalInternal& portal) {
    return Fields()
        .add("flags", portal.flags)
        .add("other_cell_id", portal.other_cell_id)
        .add("other_portal_id", portal.other_portal_id)
        .add("stab_list", list(portal.stab_list));
}

Json value_of(const landblock::BuildInfo& building) {
    return Fields()
        .add("model_id", json_id(building.model_id))
        .add("frame", value_of(building.frame))
        .add("num_leaves", building.num_leaves)
        .add("portals", list(building.portals));
}

Json value_of(const landblock::RestrictionTable& table) { return Fields().add("tables", keyed(table.tables)); }

Json value_of(const landblock::LandblockInfo& info) {
    return Fields()
        .add("id", json_id(info.id))
        .add("num_cells", info.num_cells)
        .add("objects", list(info.objects))
        .add("pack_mask", info.pack_mask)
        .add("buildings", list(info.buildings))
        .add("restriction_tables", optional(info.restriction_tables));
}

// ---- Scenes ------------------------------------------------------------

Json value_of(const object_desc::ObjectDesc& o) {
    return Fields()
        .add("obj_id", json_id(o.obj_id))
        .add("frame", value_of(o.frame))
        .add("frequency", value_of(o.frequency))
        .add("displace_x", value_of(o.displace_x))
        .add("displace_y", value_of(o.displace_y))
        .add("min_scale", value_of(o.min_scale))
        .add("max_scale", value_of(o.max_scale))
        .add("max_rotation", value_of(o.max_rotation))
        .add("min_slope", value_of(o.min_slope))
        .add("max_slope", value_of(o.max_slope))
        .add("param_a", o.param_a)
        .add("param_b", o.param_b)
        .add("skip_marker", o.skip_marker);
}

Json value_of(const scene::Scene& s) { return Fields().add("id", json_id(s.id)).add("objects", list(s.objects)); }

// ---- Graphics objects --------------------------------------------------

Json value_of(const graphics::Vec2Duv& uv) { return Fields().add("u", value_of(uv.u)).add("v", value_of(uv.v)); }

Json value_of(const graphics::SWVertex& vertex) {
    return Fields()
        .add("num_uvs", vertex.num_uvs)
        .add("origin", value_of(vertex.origin))
        .add("normal", value_of(vertex.normal))
        .add("uvs", list(vertex.uvs));
}

Json value_of(const graphics::CVertexArray& array) {
    return Fields().add("vertex_type", array.vertex_type).add("vertices", keyed(array.vertices));
}

Json value_of(const graphics::Polygon& polygon) {
    return Fields()
        .add("num_vertices", polygon.num_vertices)
        .add("flags", polygon.flags)
        .add("side_mode", polygon.side_mode)
        .add("pos_surface", polygon.pos_surface)
        .add("neg_surface", polygon.neg_surface)
        .add("vertex_ids", list(polygon.vertex_ids))
        .add("pos_uv_indices", list(polygon.pos_uv_indices))
        .add("neg_uv_indices", list(polygon.neg_uv_indices));
}

Json value_of(const physics::PortalPoly& portal) {
    return Fields().add("portal_index", portal.portal_index).add("poly_id", portal.poly_id);
}

Json child(const std::unique_ptr<physics::BspNode>& node) { return node ? value_of(*node) : Json(nullptr); }

// Each character's byte as the code point of the same value, so any tag
// survives as a JSON text and reads back byte for byte.
Json tag_text(const std::array<char, 4>& node_type) {
    std::string text;
    for (const char c : node_type) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | byte >> 6);
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// One call per level: a decoded tree is at most physics::max_bsp_depth deep.
Json value_of(const physics::BspNode& node) {
    return std::visit(
        [](const auto& value) -> Json {
            using Kind = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Kind, physics::BspLeaf>) {
                return Fields()
                    .add("node", "leaf")
                    .add("leaf_index", value.leaf_index)
                    .add("solid", value.solid)
                    .add("sphere", optional(value.sphere))
                    .add("poly_ids", list(value.poly_ids));
            } else if constexpr (std::is_same_v<Kind, physics::InternalNode>) {
                return Fields()
                    .add("node", "internal")
                    .add("node_type", tag_text(value.node_type))
                    .add("plane", value_of(value.plane))
                    .add("pos_child", child(value.pos_child))
                    .add("neg_child", child(value.neg_child))
                    .add("sphere", optional(value.sphere))
                    .add("poly_ids", list(value.poly_ids));
            } else {
                return Fields()
                    .add("node", "portal")
                    .add("plane", value_of(value.plane))
                    .add("pos_child", child(value.pos_child))
                    .add("neg_child", child(value.neg_child))
                    .add("sphere", optional(value.sphere))
                    .add("poly_ids", list(value.poly_ids))
                    .add("portals", list(value.portals));
            }
        },
        node.value);
}

Json value_of(const gfx_obj::GfxObj& g) {
    return Fields()
        .add("id", json_id(g.id))
        .add("flags", g.flags)
        .add("surfaces", ids(g.surfaces))
        .add("vertex_array", value_of(g.vertex_array))
        .add("physics_polygons", keyed(g.physics_polygons))
        .add("physics_bsp", optional(g.physics_bsp))
        .add("sort_center", value_of(g.sort_center))
        .add("polygons", keyed(g.polygons))
        .add("drawing_bsp", optional(g.drawing_bsp))
        .add("degrade_id", optional_id(g.degrade_id));
}

// ---- Setup models ------------------------------------------------------

Json value_of(const setup_model::CylSphere& c) {
    return Fields()
        .add("origin", value_of(c.origin))
        .add("radius", value_of(c.radius))
        .add("height", value_of(c.height));
}

Json value_of(const setup_model::LightInfo& light) {
    return Fields()
        .add("viewer_space_location", value_of(light.viewer_space_location))
        .add("color", light.color)
        .add("intensity", value_of(light.intensity))
        .add("falloff", value_of(light.falloff))
        .add("cone_angle", value_of(light.cone_angle));
}

Json value_of(const setup_model::LocationType& location) {
    return Fields().add("part_id", location.part_id).add("frame", value_of(location.frame));
}

Json value_of(const setup_model::AnimationHook& hook) {
    return Fields()
        .add("hook_type", hook.hook_type)
        .add("hook_param", hook.hook_param)
        .add("payload", hex_bytes(hook.payload));
}

Json value_of(const setup_model::PlacementType& placement) {
    return Fields().add("frames", list(placement.frames)).add("hooks", list(placement.hooks));
}

Json value_of(const setup_model::SetupModel& s) {
    return Fields()
        .add("id", json_id(s.id))
        .add("flags", s.flags)
        .add("num_parts", s.num_parts)
        .add("parts", ids(s.parts))
        .add("parent_indices", list(s.parent_indices))
        .add("default_scales", list(s.default_scales))
        .add("locations_a", keyed(s.locations_a))
        .add("locations_b", keyed(s.locations_b))
        .add("placements", keyed(s.placements))
        .add("cyl_spheres", list(s.cyl_spheres))
        .add("spheres", list(s.spheres))
        .add("scalar_a", s.scalar_a)
        .add("scalar_b", s.scalar_b)
        .add("scalar_c", s.scalar_c)
        .add("scalar_d", s.scalar_d)
        .add("sphere_a", value_of(s.sphere_a))
        .add("sphere_b", value_of(s.sphere_b))
        .add("lights", keyed(s.lights))
        .add("linked_id_a", optional_id(s.linked_id_a))
        .add("linked_id_b", optional_id(s.linked_id_b))
        .add("linked_id_c", optional_id(s.linked_id_c))
        .add("linked_id_d", optional_id(s.linked_id_d))
        .add("linked_id_e", optional_id(s.linked_id_e));
}

}  // namespace

std::string record_json(const region::Region& region) { return json_text(value_of(region)); }
std::string record_json(const landblock::CellLandblock& terrain) { return json_text(value_of(terrain)); }
std::string record_json(const landblock::LandblockInfo& objects) { return json_text(value_of(objects)); }
std::string record_json(const gfx_obj::GfxObj& object) { return json_text(value_of(object)); }
std::string record_json(const setup_model::SetupModel& setup) { return json_text(value_of(setup)); }
std::string record_json(const scene::Scene& scene) { return json_text(value_of(scene)); }

}  // namespace quillmere_dat_tool
