#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/dat_database.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere_dat {

// The kinds of record the system decodes.
enum class RecordKind {
    region,   // Region, the portal file 0x13000000
    terrain,  // CellLandblock, a landblock's 0x....FFFF cell file
    objects,  // LandblockInfo, a landblock's 0x....FFFE cell file
    gfxobj,   // GfxObj, portal files 0x01......
    setup,    // SetupModel, portal files 0x02......
    scene,    // Scene, the portal files the region's scene types name
};

// The kind's name on command lines and in reports: "region", "terrain",
// "objects", "gfxobj", "setup" or "scene".
[[nodiscard]] std::string_view record_kind_name(RecordKind kind);

// The decoded type, as error reports name it: "Region", "CellLandblock",
// "LandblockInfo", "GfxObj", "SetupModel" or "Scene".
[[nodiscard]] std::string_view record_type_name(RecordKind kind);

// "region, terrain, objects, gfxobj, setup, scene": every name, in order.
[[nodiscard]] std::string_view record_kind_names();

// The kind of that name; nothing for any other text.
[[nodiscard]] std::optional<RecordKind> parse_record_kind(std::string_view name);

// The kind a record's id gives, in an archive that holds the region (a
// portal archive) or not:
// - 0x13000000: the region;
// - 0x....FFFF and 0x....FFFE: a landblock's terrain and objects;
// - top byte 0x01 and 0x02: a graphics object and a setup model (an id that
//   is also a landblock's, such as 0x0102FFFF, is taken as the model only in
//   a portal archive: the two archives' ids can coincide).
// Scenes have no id range of their own (RecordKinds finds them).
[[nodiscard]] std::optional<RecordKind> kind_from_id(std::uint32_t id, bool holds_region);

// Which kind each record of one archive is: the kind its id gives, and for
// the ids one of the region's scene types lists, a scene. Every tool that
// decodes a record without being told its kind goes by this rule.
class RecordKinds {
public:
    // The rule for `archive`, reading and decoding its region when it holds
    // one. A region that cannot be read or decoded fails, `region_context`
    // over the archive's or the decoder's error.
    static std::expected<RecordKinds, quillmere_common::ContextError> of_archive(const DatDatabase& archive,
                                                                                 const std::string& region_context);

    // The rule without the region's scene lists: ids alone.
    static RecordKinds by_id_only(bool holds_region) { return RecordKinds(holds_region, {}); }

    // The rule for two versions of one archive: a region held by either,
    // and the scenes either region lists.
    void merge(const RecordKinds& other);

    // The record's kind, or nothing when neither its id nor the region tells.
    [[nodiscard]] std::optional<RecordKind> kind_of(std::uint32_t id) const;

private:
    RecordKinds(bool holds_region, std::vector<std::uint32_t> scenes)
        : holds_region_(holds_region), scenes_(std::move(scenes)) {}

    bool holds_region_ = false;
    std::vector<std::uint32_t> scenes_;  // ascending, each once
};

}  // namespace quillmere_dat
