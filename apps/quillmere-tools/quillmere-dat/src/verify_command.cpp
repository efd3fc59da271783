#include "verify_command.hpp"

#include "archive_commands.hpp"

#include <quillmere/dat/archive_check.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/progress_bar.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <string>
#include <vector>

namespace quillmere_dat_tool {

using quillmere_system::utf8_text;

using quillmere_dat::file_ids::file_id_text;

std::expected<VerifyTotals, ContextError> verify_archive(const std::filesystem::path& path, std::FILE* out,
                                                         std::FILE* progress) {
    auto archive = open_archive(path);
    if (!archive) return std::unexpected(std::move(archive).error());
    const auto entries = archive->entries();
    const auto repeated = archive->repeated_ids();

    VerifyTotals totals;
    totals.entries = entries.size();
    totals.repeated = repeated.size();
    quillmere_tool_support::ProgressBar bar(progress, "verify", "file");
    quillmere_tool_support::OutputStream text(out);
    auto next_repeat = repeated.begin();
    std::vector<std::uint32_t> blocks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        bar.update(i, entries.size());
        if (entry.is_compressed()) ++totals.compressed;
        std::string found;
        if (auto checked = quillmere_dat::check_entry(*archive, entry, blocks); !checked) {
            ++totals.damaged;
            found = file_id_text(entry.id) + ": " + checked.error().display() + "\n";
        }
        if (next_repeat != repeated.end() && *next_repeat == entry.id) {
            found += "notice: " + file_id_text(entry.id) +
                     " is listed more than once in the directory: the entry read last counts\n";
            ++next_repeat;
        }
        if (found.empty()) continue;
        // Each finding appears when it is made, on a line of its own.
        bar.erase();
        if (auto written = text.append(found); !written) return std::unexpected(std::move(written).error());
        if (progress != nullptr) {
            if (auto written = text.flush(); !written) return std::unexpected(std::move(written).error());
        }
    }
    bar.finish(std::to_string(entries.size()) + " files read");
    const std::string outcome = totals.sound() ? std::string("sound") : std::to_string(totals.damaged) + " damaged";
    if (auto written = text.append(utf8_text(path) + ": " + std::to_string(totals.entries) + " entries (" +
                                   std::to_string(totals.compressed) + " compressed): " + outcome + "\n");
        !written) {
        return std::unexpected(std::move(written).error());
    }
    if (auto written = text.flush(); !written) return std::unexpected(std::move(written).error());
    return totals;
}

}  // namespace quillmere_dat_tool
