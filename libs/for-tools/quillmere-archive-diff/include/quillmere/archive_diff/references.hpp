#pragma once

#include <quillmere/archive_diff/decoded_record.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Which records name which: the region's scene lists name scenes, scenes
// name the models they place, setups name their parts, and a landblock's
// objects record names the models of its placed objects and buildings.
namespace quillmere_archive_diff {

struct Reference {
    std::uint32_t from = 0;  // the referring record
    std::string path;        // where in it, as a path into its JSON: "objects[3].obj_id"
    std::uint32_t to = 0;    // the record named
};

// Whether a record of `kind` can name another (the region, scenes, setups
// and landblock objects records can).
[[nodiscard]] bool can_refer(RecordKind kind) noexcept;

// Whether a record of `kind` can name `id`: the region names scenes (any id
// but a model's), the others name models (top byte 0x01 or 0x02). Lets a
// search skip the records that cannot name what it looks for.
[[nodiscard]] bool may_name(RecordKind kind, std::uint32_t id) noexcept;

// The references `record`, stored as `id`, holds, in the order of its fields.
[[nodiscard]] std::vector<Reference> references_of(std::uint32_t id, const DecodedRecord& record);

}  // namespace quillmere_archive_diff
