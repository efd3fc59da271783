#pragma once

#include <quillmere/dat/describe/record.hpp>
#include <quillmere/dat/file_type/game_time.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

// The region file (portal file 0x13000000): the height table, the terrain
// types and the scene types from which scenery is generated, plus the sky,
// sound and calendar parts that must be decoded to reach them.
//
// All decoders here are hand-written: they add no field-context frames, and
// every "align 4" counts from the first byte of the region file's data.
namespace quillmere_dat::file_type::region {

// ---- Sky ---------------------------------------------------------------

struct SkyItem {
    std::array<std::uint32_t, 9> values{};

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("values", &SkyItem::values));
    }
    QM_DAT_RECORD_EQUALITY(SkyItem);
};

struct SkyTimeItem {
    std::array<std::uint32_t, 6> values{};

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("values", &SkyTimeItem::values));
    }
    QM_DAT_RECORD_EQUALITY(SkyTimeItem);
};

struct SkyTimeOfDay {
    std::array<std::uint32_t, 11> values{};
    std::vector<SkyTimeItem> time_items;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("values", &SkyTimeOfDay::values), field("time_items", &SkyTimeOfDay::time_items));
    }
    QM_DAT_RECORD_EQUALITY(SkyTimeOfDay);
};

struct DayGroup {
    std::uint32_t group_word = 0;
    std::string name;
    std::vector<SkyItem> sky_items;
    std::vector<SkyTimeOfDay> sky_times;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("group_word", &DayGroup::group_word), field("name", &DayGroup::name),
                          field("sky_items", &DayGroup::sky_items), field("sky_times", &DayGroup::sky_times));
    }
    QM_DAT_RECORD_EQUALITY(DayGroup);
};

struct SkyDesc {
    double value_a = 0.0;
    double value_b = 0.0;
    std::vector<DayGroup> day_groups;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("value_a", &SkyDesc::value_a), field("value_b", &SkyDesc::value_b),
                          field("day_groups", &SkyDesc::day_groups));
    }

    QM_DAT_RECORD(SkyDesc);
};

// ---- Sound -------------------------------------------------------------

struct AmbientEntry {
    std::array<std::uint32_t, 5> values{};

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("values", &AmbientEntry::values));
    }
    QM_DAT_RECORD_EQUALITY(AmbientEntry);
};

struct AmbientSTBDesc {
    std::uint32_t stb_word = 0;
    std::vector<AmbientEntry> entries;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("stb_word", &AmbientSTBDesc::stb_word), field("entries", &AmbientSTBDesc::entries));
    }
    QM_DAT_RECORD_EQUALITY(AmbientSTBDesc);
};

struct SoundDesc {
    std::vector<AmbientSTBDesc> stb_descs;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("stb_descs", &SoundDesc::stb_descs));
    }

    QM_DAT_RECORD(SoundDesc);
};

// ---- Scene types -------------------------------------------------------

struct SceneType {
    std::uint32_t type_word = 0;
    std::vector<std::uint32_t> scenes;  // file ids of Scene records

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(field("type_word", &SceneType::type_word), file_id("scenes", &SceneType::scenes));
    }
    QM_DAT_RECORD_EQUALITY(SceneType);
};

struct SceneDesc {
    std::vector<SceneType> scene_types;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("scene_types", &SceneDesc::scene_types));
    }

    QM_DAT_RECORD(SceneDesc);
};

// ---- Terrain types -----------------------------------------------------

struct TerrainType {
    std::string name;
    std::uint32_t type_word = 0;
    std::vector<std::uint32_t> scene_types;  // indices into SceneDesc::scene_types

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("name", &TerrainType::name), field("type_word", &TerrainType::type_word),
                          field("scene_types", &TerrainType::scene_types));
    }
    QM_DAT_RECORD_EQUALITY(TerrainType);
};

struct PairEntry {
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("first", &PairEntry::first), field("second", &PairEntry::second));
    }
    QM_DAT_RECORD_EQUALITY(PairEntry);
};

struct KeyedEntry {
    std::uint32_t key = 0;
    std::array<std::uint32_t, 10> values{};

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("key", &KeyedEntry::key), field("values", &KeyedEntry::values));
    }
    QM_DAT_RECORD_EQUALITY(KeyedEntry);
};

struct TerrainDesc {
    std::vector<TerrainType> terrain_types;
    std::uint32_t extra_a = 0;
    std::uint32_t extra_b = 0;
    std::vector<PairEntry> pair_list_a;
    std::vector<PairEntry> pair_list_b;
    std::vector<PairEntry> pair_list_c;
    std::vector<KeyedEntry> entry_list;

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("terrain_types", &TerrainDesc::terrain_types), field("extra_a", &TerrainDesc::extra_a),
                          field("extra_b", &TerrainDesc::extra_b), field("pair_list_a", &TerrainDesc::pair_list_a),
                          field("pair_list_b", &TerrainDesc::pair_list_b),
                          field("pair_list_c", &TerrainDesc::pair_list_c),
                          field("entry_list", &TerrainDesc::entry_list));
    }

    QM_DAT_RECORD(TerrainDesc);
};

struct RegionMisc {
    std::array<std::uint32_t, 6> values{};

    static constexpr auto fields() {
        using describe::field;
        return std::tuple(field("values", &RegionMisc::values));
    }

    QM_DAT_RECORD(RegionMisc);
};

// ---- The region --------------------------------------------------------

// The entries of `Region::land_params` that hold f32 bits (the third and
// sixth); the others are integers or raw words, never interpreted.
inline constexpr std::array<std::size_t, 2> land_param_floats = {2, 5};

// Bits of `part_flags` that gate the optional parts.
inline constexpr std::uint32_t part_sound = 0x1;
inline constexpr std::uint32_t part_scene = 0x2;
inline constexpr std::uint32_t part_sky = 0x10;
inline constexpr std::uint32_t part_misc = 0x200;

struct Region {
    std::uint32_t id = 0;
    std::uint32_t header_a = 0;
    std::uint32_t header_b = 0;
    std::string name;
    std::array<std::uint32_t, 8> land_params{};  // raw words; 3rd and 6th hold f32 bits
    std::array<float, 256> land_heights{};       // height by vertex height code
    game_time::GameTime game_time;
    std::uint32_t part_flags = 0;
    std::optional<SkyDesc> sky_desc;
    std::optional<SoundDesc> sound_desc;
    std::optional<SceneDesc> scene_desc;
    TerrainDesc terrain_desc;
    std::optional<RegionMisc> region_misc;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("id", &Region::id), field("header_a", &Region::header_a),
                          field("header_b", &Region::header_b), field("name", &Region::name),
                          field("land_params", &Region::land_params), field("land_heights", &Region::land_heights),
                          field("game_time", &Region::game_time), field("part_flags", &Region::part_flags),
                          field("sky_desc", &Region::sky_desc), field("sound_desc", &Region::sound_desc),
                          field("scene_desc", &Region::scene_desc), field("terrain_desc", &Region::terrain_desc),
                          field("region_misc", &Region::region_misc));
    }

    // `unpack` decodes the whole region from the first byte of the file's
    // data. Optional parts are read in file order: sky (0x10), sound (0x1),
    // scene (0x2), then the terrain descriptor, then misc (0x200).
    //
    // `pack` writes the parts that `part_flags` announces; a part that is
    // announced must be present (and one that is present must be announced).
    // Breaking that asserts in debug builds; otherwise the flags decide: an
    // announced but absent part is written empty, an unannounced one is left
    // out.
    QM_DAT_RECORD(Region);
};

}  // namespace quillmere_dat::file_type::region
