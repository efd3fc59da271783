#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The fields in which two versions of a record differ, found by walking the
// two records' JSON (the JSON dump prints) side by side.
namespace quillmere_archive_diff {

using Json = nlohmann::ordered_json;

struct FieldChange {
    // Where, as a path into the record's JSON: members joined by '.', list
    // elements as "[i]": "scene_desc.scene_types[3].scenes[1]".
    std::string path;
    std::optional<Json> old_value;  // nothing: the member or element is new
    std::optional<Json> new_value;  // nothing: it is gone
    // For two floats, how many ulps apart they are; nothing for anything else.
    std::optional<std::uint64_t> ulps;
};

// Every difference between `old_record` and `new_record`, in the order of
// the records' members: a differing value (a number, a text, or values of
// different JSON types) at its path; for lists of different lengths, the
// elements one has past the other's end; for members only one holds, that
// member. Numbers compare by their bits, so 0.0 differs from -0.0.
//
// A float's JSON is the double its shortest text reads as (or its exact
// widening), so a number that narrows to a float and back to the same JSON
// is taken as a float, and two such numbers get their distance in float
// ulps. A double field whose values happen to look so is measured the same
// way.
//
// Members whose key ends in `derived_suffix` (when it is not empty) restate
// other members, a raw value's meaning beside it, and are not compared.
//
// The nesting is that of a decoded record, bounded by its decoders.
[[nodiscard]] std::vector<FieldChange> field_changes(const Json& old_record, const Json& new_record,
                                                     std::string_view derived_suffix = {});

}  // namespace quillmere_archive_diff
