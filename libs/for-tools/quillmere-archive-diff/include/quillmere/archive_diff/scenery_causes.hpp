#pragma once

#include <quillmere/archive_diff/archive_comparison.hpp>
#include <quillmere/archive_diff/record_kind.hpp>

#include <quillmere/common/context_error.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/world.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// From changed records to changed scenery: which of the records that differ
// between two versions of a world can explain a landblock's scenery moving.
namespace quillmere_archive_diff {

// A changed, added or removed record that a landblock's bake reads.
struct SceneryCause {
    std::uint32_t id = 0;
    std::optional<RecordKind> kind;
    // How the landblock reads it: "the region", "its terrain", "its objects",
    // "a scene its vertices chose" or "a model placed by 0x{scene}".
    std::string role;
};

class SceneryCauses {
public:
    // Opens both versions of the world (each folder's client_portal.dat and
    // client_cell_1.dat) and compares their archives; fails as
    // quillmere_world::World::open does, under "open {folder}", or as
    // compare_archives does.
    static std::expected<SceneryCauses, quillmere_common::ContextError> open(const std::filesystem::path& old_world,
                                                                             const std::filesystem::path& new_world);

    // The changed records that landblock `landblock` reads in either version,
    // in the order the bake reads them: the region, its terrain and objects
    // records, each scene a vertex chose (in vertex order, then the new
    // version's), and each model such a scene places. Each record once.
    [[nodiscard]] std::vector<SceneryCause> causes(std::uint16_t landblock);

private:
    struct Version {
        quillmere_world::World world;
        std::unique_ptr<quillmere_world::LandblockBaker> baker;
    };

    SceneryCauses() = default;

    std::unique_ptr<Version> old_;
    std::unique_ptr<Version> new_;
    KindRule portal_kinds_;
    ArchiveDifference portal_;
    ArchiveDifference cell_;
};

}  // namespace quillmere_archive_diff
