#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/dat/describe/math_fields.hpp>
#include <quillmere/dat/describe/record.hpp>
#include <quillmere/dat/graphics/frame.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace quillmere_dat::file_type::setup_model {

// A collision cylinder: 20 bytes, read field by field.
struct CylSphere {
    quillmere_common::math::Vector3 origin;
    float radius = 0.0F;
    float height = 0.0F;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("origin", &CylSphere::origin), field("radius", &CylSphere::radius),
                          field("height", &CylSphere::height));
    }

    QM_DAT_RECORD(CylSphere);
};

// A light attached to the model: 44 bytes, read field by field.
struct LightInfo {
    graphics::Frame viewer_space_location;
    std::uint32_t color = 0;
    float intensity = 0.0F;
    float falloff = 0.0F;
    float cone_angle = 0.0F;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("viewer_space_location", &LightInfo::viewer_space_location),
                          field("color", &LightInfo::color), field("intensity", &LightInfo::intensity),
                          field("falloff", &LightInfo::falloff), field("cone_angle", &LightInfo::cone_angle));
    }

    QM_DAT_RECORD(LightInfo);
};

// A named spot on one part: 32 bytes, read field by field.
struct LocationType {
    std::uint32_t part_id = 0;
    graphics::Frame frame;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("part_id", &LocationType::part_id), field("frame", &LocationType::frame));
    }

    QM_DAT_RECORD(LocationType);
};

// An event hook of a placement, kept as raw bytes. The payload length is
// fixed by `hook_type` (0 to 26; anything above fails the read), except for
// type 5, whose payload is a byte, a 16-bit value and a second one when the
// first has bit 0x8000 set, padded to a multiple of 4 counted from the start
// of the hook. The padding is part of `payload`, so every hook occupies a
// multiple of 4 bytes.
struct AnimationHook {
    static constexpr std::uint32_t max_hook_type = 26;

    std::uint32_t hook_type = 0;
    std::uint32_t hook_param = 0;
    std::vector<std::uint8_t> payload;

    static constexpr auto fields() {
        using describe::field;
        using describe::opaque_bytes;
        return std::tuple(field("hook_type", &AnimationHook::hook_type),
                          field("hook_param", &AnimationHook::hook_param),
                          opaque_bytes("payload", &AnimationHook::payload));
    }

    // `unpack` fails with "Unsupported AnimationHook type: 0x{type:08X}" just
    // after `hook_param` when the type is unknown. Packing a hook whose type
    // is unknown or whose payload is not the length its type (and for type 5,
    // its 16-bit value) gives stops the program.
    QM_DAT_RECORD(AnimationHook);
};

// The frames of every part in one placement, and its hooks. It carries no
// frame count of its own: the setup's part count is passed in.
struct PlacementType {
    std::vector<graphics::Frame> frames;  // one per part
    std::vector<AnimationHook> hooks;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("frames", &PlacementType::frames), field("hooks", &PlacementType::hooks));
    }

    static utils::ReadResult<PlacementType> read(utils::ByteReader& reader, std::uint32_t part_count);
    // Writes the frames without a count; SetupModel::pack checks that there
    // is one per part.
    void pack(utils::ByteWriter& writer) const;

    QM_DAT_RECORD_EQUALITY(PlacementType);
};

// A multi-part model (a portal file whose id starts with 0x02): one graphics
// object per part, with per-part data, keyed placements, collision shapes,
// lights and linked ids. Everything is kept as read; keyed sections keep the
// later of two entries with the same key.
struct SetupModel {
    static constexpr std::uint32_t has_parent_indices = 0x1;
    static constexpr std::uint32_t has_default_scales = 0x2;

    std::uint32_t id = 0;  // as stored; not compared with the file's id
    std::uint32_t flags = 0;
    std::uint32_t num_parts = 0;  // the count as read; `pack` stores parts' length
    std::vector<std::uint32_t> parts;  // graphics object id of each part
    std::vector<std::uint32_t> parent_indices;  // flags & 0x1
    std::vector<quillmere_common::math::Vector3> default_scales;  // flags & 0x2
    std::map<std::uint32_t, LocationType> locations_a;
    std::map<std::uint32_t, LocationType> locations_b;
    std::map<std::uint32_t, PlacementType> placements;
    std::vector<CylSphere> cyl_spheres;
    std::vector<quillmere_common::math::Sphere> spheres;
    std::uint32_t scalar_a = 0;  // raw 32-bit patterns
    std::uint32_t scalar_b = 0;
    std::uint32_t scalar_c = 0;
    std::uint32_t scalar_d = 0;
    quillmere_common::math::Sphere sphere_a;
    quillmere_common::math::Sphere sphere_b;
    std::map<std::uint32_t, LightInfo> lights;
    // A stored 0 means absent.
    std::optional<std::uint32_t> linked_id_a;
    std::optional<std::uint32_t> linked_id_b;
    std::optional<std::uint32_t> linked_id_c;
    std::optional<std::uint32_t> linked_id_d;
    std::optional<std::uint32_t> linked_id_e;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(
            file_id("id", &SetupModel::id), field("flags", &SetupModel::flags),
            field("num_parts", &SetupModel::num_parts), file_id("parts", &SetupModel::parts),
            field("parent_indices", &SetupModel::parent_indices), field("default_scales", &SetupModel::default_scales),
            field("locations_a", &SetupModel::locations_a), field("locations_b", &SetupModel::locations_b),
            field("placements", &SetupModel::placements), field("cyl_spheres", &SetupModel::cyl_spheres),
            field("spheres", &SetupModel::spheres), field("scalar_a", &SetupModel::scalar_a),
            field("scalar_b", &SetupModel::scalar_b), field("scalar_c", &SetupModel::scalar_c),
            field("scalar_d", &SetupModel::scalar_d), field("sphere_a", &SetupModel::sphere_a),
            field("sphere_b", &SetupModel::sphere_b), field("lights", &SetupModel::lights),
            file_id("linked_id_a", &SetupModel::linked_id_a), file_id("linked_id_b", &SetupModel::linked_id_b),
            file_id("linked_id_c", &SetupModel::linked_id_c), file_id("linked_id_d", &SetupModel::linked_id_d),
            file_id("linked_id_e", &SetupModel::linked_id_e));
    }

    // `unpack` is hand-written: it adds no frames of its own. A negative
    // placement count fails with "SetupModel 0x{id:08X} declared negative
    // placement count {count}" just after the count word. Bytes after
    // `linked_id_e` are not examined.
    //
    // `pack` stores the number of parts as the count; keyed sections are
    // written in key order. Every per-part list must follow the parts:
    // parent_indices and default_scales one entry per part when their flag is
    // set and empty when it is not, every placement one frame per part. A
    // setup that breaks this would read back as another, and stops the
    // program.
    QM_DAT_RECORD(SetupModel);
};

}  // namespace quillmere_dat::file_type::setup_model
