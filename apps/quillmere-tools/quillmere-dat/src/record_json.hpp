#pragma once

#include "json_text.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>

#include <array>
#include <string>
#include <string_view>
#include <variant>

// A decoded record as JSON text (see json_text.hpp for the layout and the
// numbers): one object whose members are the record's fields, named and
// ordered as its description lists them (the struct's declaration order),
// nested records as objects, lists as arrays.
//
// - File ids (the fields a record's description marks so: the records' own
//   ids, model, part, surface, scene, degrade and linked ids) are strings
//   "0x{id:08X}"; every other integer is a number.
// - Floats and doubles read back to the same bits; NaN and infinities are
//   strings with their bits, "nan 0x7FC00000" (json_number).
// - A map is an object keyed by its decimal keys, in key order.
// - An optional field that is absent is null.
// - Opaque bytes (a hook's payload) are a string of upper-case hexadecimal
//   digit pairs.
// - Some raw values are followed by what they mean, in a member named after
//   them with "_meaning" (record_meaning.hpp); readers skip those.
// - A tree node names its kind in "node": "leaf", "internal" or "portal";
//   an internal node's `node_type` is its four tag characters as a string,
//   each byte as the code point of the same value.
namespace quillmere_dat_tool {

// The "node" member of a tree node, by the alternative it holds, in the
// order of physics::BspNode::value.
inline constexpr std::array<std::string_view, 3> bsp_node_kinds = {"leaf", "internal", "portal"};
static_assert(std::variant_size_v<decltype(quillmere_dat::physics::BspNode::value)> == bsp_node_kinds.size());

std::string record_json(const quillmere_dat::file_type::region::Region& region);
std::string record_json(const quillmere_dat::landblock::CellLandblock& terrain);
std::string record_json(const quillmere_dat::landblock::LandblockInfo& objects);
std::string record_json(const quillmere_dat::file_type::gfx_obj::GfxObj& object);
std::string record_json(const quillmere_dat::file_type::setup_model::SetupModel& setup);
std::string record_json(const quillmere_dat::file_type::scene::Scene& scene);

// A record of any kind as the JSON value the texts above print.
Json record_value(const quillmere_archive_diff::DecodedRecord& record);

}  // namespace quillmere_dat_tool
