#pragma once

#include <quillmere/worldgen/world_builder.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A second version of a generated world, as a client patch would make it: a
// few records changed, one added, one removed, each change described so that
// tests and examples know exactly what differs between the two versions.
namespace quillmere_worldgen {

enum class PatchedArchive { portal, cell };

struct PatchChange {
    enum class Kind { changed, added, removed };

    PatchedArchive archive = PatchedArchive::portal;
    std::uint32_t id = 0;
    Kind kind = Kind::changed;
    std::string field;  // the one field a change alters, as a path into the record's JSON; empty otherwise
    std::string what;   // one line for people: "a scene's object moved"
};

// The id patch_world adds, a graphics object no record refers to.
inline constexpr std::uint32_t patch_added_model = 0x01001F00;

// Applies the patch to `world` and describes it, in this order:
// - a scene's object moved: the first scene listed in the region whose first
//   placed object (skip_marker 0) gets 1.0 added to its origin's x;
// - a model replaced: the first prop setup's first part becomes another prop;
// - a landblock's terrain word changed: the middle vertex of A9B4's terrain
//   (or of the first terrain record) gets the next scenery index;
// - a record added: a copy of the first prop as patch_added_model;
// - a record removed: the last landblock objects record of the cell archive.
// A change whose record the world lacks (the minimal world has no setups)
// is left out, so the list says what was done.
std::vector<PatchChange> patch_world(WorldBuilder& world);

// "changed", "added", "removed".
[[nodiscard]] std::string_view patch_kind_name(PatchChange::Kind kind);

}  // namespace quillmere_worldgen
