#include <quillmere/archive_diff/record_kind.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <algorithm>
#include <array>

namespace quillmere_archive_diff {

namespace file_ids = quillmere_dat::file_ids;

namespace {

struct KindNames {
    std::string_view name;
    std::string_view group;
};

// In the order of RecordKind.
constexpr std::array<KindNames, 6> names = {{
    {"region", "regions"},
    {"terrain", "terrain"},
    {"objects", "objects"},
    {"gfxobj", "graphics objects"},
    {"setup", "setups"},
    {"scene", "scenes"},
}};

void sort_unique(std::vector<std::uint32_t>& ids) {
    std::ranges::sort(ids);
    ids.erase(std::ranges::unique(ids).begin(), ids.end());
}

}  // namespace

std::string_view kind_group(std::optional<RecordKind> kind) noexcept {
    return kind ? names[static_cast<std::size_t>(*kind)].group : "other";
}

std::string_view kind_name(RecordKind kind) noexcept { return names[static_cast<std::size_t>(kind)].name; }

KindRule KindRule::of(const quillmere_dat::DatDatabase& archive) {
    KindRule rule;
    if (archive.find_entry(file_ids::region) == nullptr) return rule;
    rule.portal_ = true;
    auto bytes = archive.get_file(file_ids::region);
    if (!bytes) {
        rule.region_undecodable_ = true;
        return rule;
    }
    quillmere_dat::utils::ByteReader reader(*bytes);
    auto region = quillmere_dat::file_type::region::Region::unpack(reader);
    if (!region) {
        rule.region_undecodable_ = true;
        return rule;
    }
    if (region->scene_desc) {
        for (const auto& type : region->scene_desc->scene_types) {
            rule.scenes_.insert(rule.scenes_.end(), type.scenes.begin(), type.scenes.end());
        }
    }
    sort_unique(rule.scenes_);
    return rule;
}

void KindRule::merge(const KindRule& other) {
    portal_ = portal_ || other.portal_;
    region_undecodable_ = region_undecodable_ || other.region_undecodable_;
    scenes_.insert(scenes_.end(), other.scenes_.begin(), other.scenes_.end());
    sort_unique(scenes_);
}

std::optional<RecordKind> KindRule::kind_of(std::uint32_t id) const noexcept {
    const auto model = file_ids::model_kind(id);
    const bool model_id = model == file_ids::graphics_object_kind || model == file_ids::setup_model_kind;
    if (id == file_ids::region) return RecordKind::region;
    if (!(model_id && portal_)) {
        if ((id & 0xFFFFU) == 0xFFFFU) return RecordKind::terrain;
        if ((id & 0xFFFFU) == 0xFFFEU) return RecordKind::objects;
    }
    if (model == file_ids::graphics_object_kind) return RecordKind::gfxobj;
    if (model == file_ids::setup_model_kind) return RecordKind::setup;
    if (std::ranges::binary_search(scenes_, id)) return RecordKind::scene;
    return std::nullopt;
}

}  // namespace quillmere_archive_diff
