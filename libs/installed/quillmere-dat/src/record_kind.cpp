/*
 * Maps each record kind to its short name and its record type name, and sorts archive file ids
 * into kinds. Most kinds follow from the id alone, through kind_from_id. Scene ids can only be
 * known from the region record, so RecordKinds::of_archive unpacks that record and keeps its scene
 * ids sorted and unique. merge combines several archives, and kind_of tries the id's shape first
 * and the scene list second.
 */
#include <quillmere/dat/record_kind.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <algorithm>
#include <array>

namespace quillmere_dat {

namespace {

// One row per kind: the short name that parse_record_kind matches, and the record type name.
struct KindNames {
    RecordKind kind;
    std::string_view name;
    std::string_view type;
};

constexpr std::array<KindNames, 6> kind_names = {{
    {RecordKind::region, "region", "Region"},
    {RecordKind::terrain, "terrain", "CellLandblock"},
    {RecordKind::objects, "objects", "LandblockInfo"},
    {RecordKind::gfxobj, "gfxobj", "GfxObj"},
    {RecordKind::setup, "setup", "SetupModel"},
    {RecordKind::scene, "scene", "Scene"},
}};

// The find result is dereferenced without an end check, so `kind` must have a row in kind_names.
const KindNames& names_of(RecordKind kind) { return *std::ranges::find(kind_names, kind, &KindNames::kind); }

}  // namespace

std::string_view record_kind_name(RecordKind kind) { return names_of(kind).name; }
std::string_view record_type_name(RecordKind kind) { return names_of(kind).type; }
// Repeats the short names of kind_names in table order, so a new row must be added here too.
std::string_view record_kind_names() { return "region, terrain, objects, gfxobj, setup, scene"; }

// The match is exact and case-sensitive: "gfxobj" gives gfxobj, while "GfxObj" gives nullopt.
std::optional<RecordKind> parse_record_kind(std::string_view name) {
    const auto* found = std::ranges::find(kind_names, name, &KindNames::name);
    if (found == kind_names.end()) return std::nullopt;
    return found->kind;
}

// The region id is checked first. The low-half shapes 0xFFFF (terrain) and 0xFFFE (objects) are
// then checked before the model kind, except when a region is held and the id's model kind is
// gfxobj or setup. For example, a gfxobj-kind id ending in 0xFFFF is terrain without a region and
// gfxobj with one.
std::optional<RecordKind> kind_from_id(std::uint32_t id, bool holds_region) {
    const std::uint32_t model = file_ids::model_kind(id);
    const bool model_id = model == file_ids::graphics_object_kind || model == file_ids::setup_model_kind;
    if (id == file_ids::region) return RecordKind::region;
    if (!(model_id && holds_region)) {
        if ((id & 0xFFFFU) == 0xFFFFU) return RecordKind::terrain;
        if ((id & 0xFFFFU) == 0xFFFEU) return RecordKind::objects;
    }
    if (model == file_ids::graphics_object_kind) return RecordKind::gfxobj;
    if (model == file_ids::setup_model_kind) return RecordKind::setup;
    return std::nullopt;
}

std::expected<RecordKinds, quillmere_common::ContextError> RecordKinds::of_archive(
    const DatDatabase& archive, const std::string& region_context) {
    // With no region entry there are no scene ids to collect, so the kinds come from by_id_only.
    if (archive.find_entry(file_ids::region) == nullptr) return by_id_only(false);
    // Read and unpack failures are returned with region_context attached.
    const auto bytes = QM_TRY_CONTEXT(archive.get_file(file_ids::region), region_context);
    utils::ByteReader reader(bytes);
    const auto region = QM_TRY_CONTEXT(file_type::region::Region::unpack(reader), region_context);
    std::vector<std::uint32_t> scenes;
    if (region.scene_desc) {
        for (const auto& type : region.scene_desc->scene_types) scenes.insert(scenes.end(), type.scenes.begin(), type.scenes.end());
    }
    // Sorted and deduplicated so that kind_of can use binary_search.
    std::ranges::sort(scenes);
    scenes.erase(std::ranges::unique(scenes).begin(), scenes.end());
    return RecordKinds(true, std::move(scenes));
}

// The region flag is ORed, and the joined list is sorted and deduplicated again so binary_search
// still holds.
void RecordKinds::merge(const RecordKinds& other) {
    holds_region_ = holds_region_ || other.holds_region_;
    scenes_.insert(scenes_.end(), other.scenes_.begin(), other.scenes_.end());
    std::ranges::sort(scenes_);
    scenes_.erase(std::ranges::unique(scenes_).begin(), scenes_.end());
}

std::optional<RecordKind> RecordKinds::kind_of(std::uint32_t id) const {
    // Id shape wins over scene membership: a scene id that also has a known shape is reported by
    // its shape.
    if (const auto kind = kind_from_id(id, holds_region_)) return kind;
    if (std::ranges::binary_search(scenes_, id)) return RecordKind::scene;
    return std::nullopt;
}

}  // namespace quillmere_dat
