#pragma once

#include <quillmere/archive_diff/scenery_causes.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The changed records that can explain a landblock's differing scenery, as
// the report writes them after the landblock.
namespace scenery_diff_tool {

// One line per record, "  explained by 0x1200003D scene: a scene its
// vertices chose", or "  no changed record explains it".
[[nodiscard]] std::string causes_text(const std::vector<quillmere_archive_diff::SceneryCause>& causes);

// One JSON line: {"type":"causes","landblock":"A9B4","explained_by":[{"id":"0x1200003D",
// "kind":"scene","role":"a scene its vertices chose"}, ...]}.
[[nodiscard]] std::string causes_json(std::uint16_t landblock,
                                      const std::vector<quillmere_archive_diff::SceneryCause>& causes);

}  // namespace scenery_diff_tool
