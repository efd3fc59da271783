/*
 * Explains a landblock's scenery change by listing the differing records its bake reads. open
 * loads both versions of the world with a baker each, compares their portal and cell archives in
 * full, rejects a pair that shares no file, and merges the two portal kind rules. causes then
 * checks the region, the landblock's terrain and objects, the scenes either bake chose (gathered
 * by a ChosenScenes observer) and the models those scenes place. It keeps each one only when it
 * appears in the matching archive difference.
 */
#include <quillmere/archive_diff/scenery_causes.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_bake/baker.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <algorithm>

namespace quillmere_archive_diff {

namespace {

using quillmere_common::ContextError;
namespace file_ids = quillmere_dat::file_ids;

// The binary searches rely on compare_archives keeping all three lists ascending.
bool differs(const ArchiveDifference& difference, std::uint32_t id) {
    return std::ranges::binary_search(difference.changed, id) || std::ranges::binary_search(difference.only_old, id) ||
           std::ranges::binary_search(difference.only_new, id);
}

// The scenes the baker chose, vertex by vertex, whether or not they could be read.
class ChosenScenes final : public quillmere_scenery_bake::ObjectObserver {
public:
    void object_considered(const quillmere_scenery_bake::ConsideredObject&) override {}
    void vertex_considered(const quillmere_scenery_bake::ConsideredVertex& vertex) override {
        using quillmere_scenery_bake::VertexOutcome;
        // Vertices that found no scene type or no scenes chose nothing; any other outcome
        // contributes its scene_id.
        if (vertex.outcome == VertexOutcome::no_scene_type || vertex.outcome == VertexOutcome::no_scenes) return;
        // The linear search keeps each scene once, in first-chosen order.
        if (std::ranges::find(scenes, vertex.scene_id) == scenes.end()) scenes.push_back(vertex.scene_id);
    }

    std::vector<std::uint32_t> scenes;  // in the order first chosen
};

}  // namespace

std::expected<SceneryCauses, ContextError> SceneryCauses::open(const std::filesystem::path& old_world,
                                                               const std::filesystem::path& new_world) {
    const auto open_version =
        [](const std::filesystem::path& folder) -> std::expected<std::unique_ptr<Version>, ContextError> {
        auto world =
            QM_TRY_CONTEXT(quillmere_world::World::open(folder / "client_portal.dat", folder / "client_cell_1.dat"),
                           "open " + quillmere_system::utf8_text(folder));
        // The baker is built from the world only after the Version is on the heap, so that world
        // keeps one address while the pointer moves into SceneryCauses.
        auto version = std::make_unique<Version>(Version{std::move(world), nullptr});
        version->baker = std::make_unique<quillmere_world::LandblockBaker>(version->world);
        return version;
    };
    SceneryCauses causes;
    // The old world is opened first, and a failure in either version returns before any
    // comparison.
    causes.old_ = QM_TRY(open_version(old_world));
    causes.new_ = QM_TRY(open_version(new_world));
    // No selector is passed, so every shared file of both archives is compared, and a read failure
    // in any of them fails open.
    causes.portal_ = QM_TRY(compare_archives({causes.old_->world.portal, causes.old_->world.portal_path},
                                             {causes.new_->world.portal, causes.new_->world.portal_path}));
    causes.cell_ = QM_TRY(compare_archives({causes.old_->world.cell, causes.old_->world.cell_path},
                                           {causes.new_->world.cell, causes.new_->world.cell_path}));
    // Two versions of one world share most of their files; archives that
    // share none would blame every record for every difference.
    for (const auto& [difference, name] : {std::pair{&causes.portal_, "client_portal.dat"},
                                           std::pair{&causes.cell_, "client_cell_1.dat"}}) {
        // The portal is checked before the cell, and the first archive with no unchanged file
        // produces the error.
        if (difference->unchanged > 0) continue;
        return std::unexpected(ContextError("--archives " + quillmere_system::utf8_text(old_world) + " " +
                                            quillmere_system::utf8_text(new_world) + ": their " + name +
                                            " have no file in common: they are not two versions of one world"));
    }
    // Each version's rule is built separately and then merged, so a scene that either region lists
    // is recognised.
    causes.portal_kinds_ = KindRule::of(causes.old_->world.portal);
    causes.portal_kinds_.merge(KindRule::of(causes.new_->world.portal));
    return causes;
}

std::vector<SceneryCause> SceneryCauses::causes(std::uint16_t landblock) {
    std::vector<SceneryCause> found;
    const auto note = [&](std::uint32_t id, const ArchiveDifference& difference, std::optional<RecordKind> kind,
                          std::string role) {
        // A record is kept only if it differs in this archive, and only once. The first role noted
        // for an id wins, so a model placed by two scenes is credited to the earlier scene.
        if (!differs(difference, id) || std::ranges::find(found, id, &SceneryCause::id) != found.end()) return;
        found.push_back({id, kind, std::move(role)});
    };
    // The region is looked up in the portal difference, while the landblock's own records are
    // looked up in the cell difference.
    note(file_ids::region, portal_, RecordKind::region, "the region");
    note(file_ids::landblock_terrain(landblock), cell_, RecordKind::terrain, "its terrain");
    note(file_ids::landblock_objects(landblock), cell_, RecordKind::objects, "its objects");

    // The scenes come from baking the landblock in both versions; what the
    // bake places is not needed, only which scenes its vertices chose.
    std::vector<std::uint32_t> scenes;
    // Baking both versions catches scenes chosen in only one of them; scenes are merged old first,
    // so scenes only the new bake chose come after.
    for (Version* version : {old_.get(), new_.get()}) {
        ChosenScenes chosen;
        (void)version->baker->bake(landblock, &chosen);
        (void)version->baker->take_problems();
        for (const auto scene : chosen.scenes) {
            if (std::ranges::find(scenes, scene) == scenes.end()) scenes.push_back(scene);
        }
    }
    for (const auto scene : scenes) note(scene, portal_, RecordKind::scene, "a scene its vertices chose");
    for (const auto scene : scenes) {
        const std::string role = "a model placed by " + file_ids::file_id_text(scene);
        for (Version* version : {old_.get(), new_.get()}) {
            const auto* record = version->baker->scenes().find_scene(scene);
            // When this version's baker finds no such scene, its objects come from the other
            // version alone.
            if (record == nullptr) continue;
            // The model kinds come from the merged portal rule, which leaves the kind empty for an
            // id of no known kind.
            for (const auto& object : record->objects)
                note(object.obj_id, portal_, portal_kinds_.kind_of(object.obj_id), role);
        }
    }
    return found;
}

}  // namespace quillmere_archive_diff
