/*
 * Formats the changed archive records that explain one landblock's differing scenery, either as
 * indented text lines or as one JSON line per landblock. Both forms name a cause's kind through
 * kind_text, so a cause with no known record kind is written as "other" in each.
 */
#include "causes_report.hpp"

#include <quillmere/dat/file_ids.hpp>

#include <nlohmann/json.hpp>

namespace scenery_diff_tool {

namespace {

namespace archive_diff = quillmere_archive_diff;

std::string kind_text(const archive_diff::SceneryCause& cause) {
    return cause.kind ? std::string(quillmere_dat::record_kind_name(*cause.kind)) : "other";
}

}  // namespace

std::string causes_text(const std::vector<archive_diff::SceneryCause>& causes) {
    // An empty list still yields one line, so the text report always says something after a
    // differing landblock.
    if (causes.empty()) return "  no changed record explains it\n";
    std::string out;
    for (const auto& cause : causes) {
        out += "  explained by " + quillmere_dat::file_ids::file_id_text(cause.id) + " " + kind_text(cause) + ": " +
               cause.role + "\n";
    }
    return out;
}

std::string causes_json(std::uint16_t landblock, const std::vector<archive_diff::SceneryCause>& causes) {
    nlohmann::ordered_json line;
    line["type"] = "causes";
    line["landblock"] = quillmere_dat::file_ids::landblock_hex(landblock);
    // Set before the loop so that with no causes the field is written as an empty array, not left
    // out.
    line["explained_by"] = nlohmann::ordered_json::array();
    for (const auto& cause : causes) {
        line["explained_by"].push_back({{"id", quillmere_dat::file_ids::file_id_text(cause.id)},
                                        {"kind", kind_text(cause)},
                                        {"role", cause.role}});
    }
    // dump() writes compact JSON, so each landblock's causes take exactly one line.
    return line.dump() + "\n";
}

}  // namespace scenery_diff_tool
