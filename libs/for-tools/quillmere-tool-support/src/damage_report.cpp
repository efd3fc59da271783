#include <quillmere/tool_support/damage_report.hpp>

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/world/landblocks.hpp>

namespace quillmere_tool_support {

void DamageReport::add(const std::vector<quillmere_world::RecordProblem>& problems) {
    if (problems.empty()) return;
    ++damaged_;
    if (listed_landblocks_ == landblocks_listed) return;
    ++listed_landblocks_;
    listed_.insert(listed_.end(), problems.begin(), problems.end());
}

std::string DamageReport::summary(const std::string& tool, std::size_t total,
                                  const std::string& accept_option) const {
    std::string text = tool + ": " + std::to_string(damaged_) + " of " + std::to_string(total) +
                       (total == 1 ? " landblock" : " landblocks") + " could not be read:\n";
    for (const auto& problem : listed_) {
        text += "  " + quillmere_dat::file_ids::landblock_hex(problem.landblock) + ": " +
                quillmere_dat::file_ids::file_id_text(problem.file_id) + ": " + problem.reason + "\n";
    }
    if (damaged_ > listed_landblocks_) text += "  ... and " + std::to_string(damaged_ - listed_landblocks_) + " more\n";
    text += tool + ": a landblock whose terrain could not be read is left empty, one whose objects could not be "
                   "read is baked without buildings; " +
            accept_option + " accepts that and exits 0\n";
    return text;
}

}  // namespace quillmere_tool_support
