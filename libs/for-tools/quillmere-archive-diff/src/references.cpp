/*
 * Gathers the ids that a decoded record names. references_of visits the record's alternative and
 * dispatches to the matching collect overload. That overload walks the record's lists in field
 * order and hands each id, with its JSON path, to a Collector stamped with the referring id.
 * can_refer and may_name decide by kind alone whether a record is worth searching.
 */
#include <quillmere/archive_diff/references.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <string_view>

namespace quillmere_archive_diff {

namespace {

namespace file_type = quillmere_dat::file_type;
namespace landblock = quillmere_dat::landblock;

class Collector {
public:
    explicit Collector(std::uint32_t from) : from_(from) {}

    void add(std::string path, std::uint32_t to) { references_.push_back({from_, std::move(path), to}); }

    // Formats the path of a list element: element("parts", 2) is "parts[2]".
    static std::string element(std::string_view list, std::size_t index) {
        return std::string(list) + "[" + std::to_string(index) + "]";
    }

    // Callable only on an rvalue, as references_of does through std::move(out); the collector's
    // list is left moved from.
    std::vector<Reference> take() && { return std::move(references_); }

private:
    std::uint32_t from_;
    std::vector<Reference> references_;
};

void collect(Collector& out, const file_type::region::Region& region) {
    // A region without its scene part names nothing.
    if (!region.scene_desc) return;
    const auto& types = region.scene_desc->scene_types;
    for (std::size_t t = 0; t < types.size(); ++t) {
        // Yields paths such as "scene_desc.scene_types[1].scenes[0]", matching the record's JSON
        // member names.
        const std::string list = Collector::element("scene_desc.scene_types", t) + ".scenes";
        for (std::size_t s = 0; s < types[t].scenes.size(); ++s)
            out.add(Collector::element(list, s), types[t].scenes[s]);
    }
}

void collect(Collector& out, const file_type::scene::Scene& scene) {
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        out.add(Collector::element("objects", i) + ".obj_id", scene.objects[i].obj_id);
    }
}

void collect(Collector& out, const file_type::setup_model::SetupModel& setup) {
    for (std::size_t i = 0; i < setup.parts.size(); ++i) out.add(Collector::element("parts", i), setup.parts[i]);
}

void collect(Collector& out, const landblock::LandblockInfo& objects) {
    for (std::size_t i = 0; i < objects.objects.size(); ++i) {
        out.add(Collector::element("objects", i) + ".id", objects.objects[i].id);
    }
    for (std::size_t i = 0; i < objects.buildings.size(); ++i) {
        out.add(Collector::element("buildings", i) + ".model_id", objects.buildings[i].model_id);
    }
}

// Terrain and graphics objects name no other record this tool follows.
void collect(Collector&, const landblock::CellLandblock&) {}
void collect(Collector&, const file_type::gfx_obj::GfxObj&) {}

}  // namespace

bool can_refer(RecordKind kind) noexcept {
    return kind == RecordKind::region || kind == RecordKind::scene || kind == RecordKind::setup ||
           kind == RecordKind::objects;
}

bool may_name(RecordKind kind, std::uint32_t id) noexcept {
    if (!can_refer(kind)) return false;
    const auto model = quillmere_dat::file_ids::model_kind(id);
    const bool model_id =
        model == quillmere_dat::file_ids::graphics_object_kind || model == quillmere_dat::file_ids::setup_model_kind;
    // The region names scenes, so it may name only ids that are not models; the other kinds name
    // only models. For example, a scene record may name an id with top byte 0x01 but not one with
    // top byte 0x0D.
    return kind == RecordKind::region ? !model_id : model_id;
}

std::vector<Reference> references_of(std::uint32_t id, const DecodedRecord& record) {
    Collector out(id);
    // std::visit needs a collect overload for every alternative of DecodedRecord, which is why the
    // kinds that name nothing have empty ones.
    std::visit([&](const auto& decoded) { collect(out, decoded); }, record);
    return std::move(out).take();
}

}  // namespace quillmere_archive_diff
