/*
 * Implements verify for one archive. It walks the directory entries in order, checks that each
 * file reads whole with check_entry, and, with decode, decodes every readable record whose kind
 * RecordKinds can tell. It also notes ids the directory repeats, writing each finding as soon as
 * it is made. VerifyTotals gathers the counts, and outcome_text turns them into the tail of the
 * summary line. The progress bar is erased before each finding, and output is flushed at once
 * while a bar is shown.
 */
#include "verify_command.hpp"

#include "archive_commands.hpp"

#include <quillmere/dat/any_record.hpp>
#include <quillmere/dat/archive_check.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/progress_bar.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quillmere_dat_tool {

using quillmere_system::utf8_text;

using quillmere_dat::file_ids::file_id_text;

namespace {

// The line for a record that reads whole but does not decode, or nothing.
std::optional<std::string> decoding_problem(const quillmere_dat::DatDatabase& archive, std::uint32_t id,
                                            quillmere_dat::RecordKind kind) {
    // The record is read a second time here for decoding. A read failure yields no line, since
    // check_entry would already have reported it.
    const auto bytes = archive.get_sound_file(id);
    // check_entry has read the file whole just before.
    if (!bytes) return std::nullopt;
    const auto decoded = quillmere_dat::decode_record(kind, *bytes);
    if (decoded) return std::nullopt;
    return file_id_text(id) + ": " + std::string(quillmere_dat::record_kind_name(kind)) +
           " does not decode: " + decoded.error().one_line() + "\n";
}

// Two damaged and one undecodable give "2 damaged, 1 does not decode"; none damaged and three
// undecodable give "3 do not decode".
std::string outcome_text(const VerifyTotals& totals) {
    if (totals.sound()) return "sound";
    std::string text;
    if (totals.damaged > 0) text = std::to_string(totals.damaged) + " damaged";
    if (totals.undecodable > 0) {
        text += (text.empty() ? "" : ", ") + std::to_string(totals.undecodable) +
                (totals.undecodable == 1 ? " does not decode" : " do not decode");
    }
    return text;
}

}  // namespace

std::expected<VerifyTotals, ContextError> verify_archive(const std::filesystem::path& path, bool decode,
                                                         std::FILE* out, std::FILE* progress) {
    auto archive = open_archive(path);
    // Only an open failure ends the command; every problem with an entry is counted and reported
    // instead.
    if (!archive) return std::unexpected(std::move(archive).error());
    std::optional<quillmere_dat::RecordKinds> kinds;
    if (decode) {
        // A region that cannot be read or decoded leaves the scenes unknown;
        // it is itself decoded below and reported there.
        auto read = quillmere_dat::RecordKinds::of_archive(*archive, "decode Region");
        // When the region cannot be read, the code falls back to by_id_only, so kinds that follow
        // from the id alone are still decoded.
        kinds = read ? std::move(*read) : quillmere_dat::RecordKinds::by_id_only(true);
    }
    const auto entries = archive->entries();
    const auto repeated = archive->repeated_ids();

    VerifyTotals totals;
    totals.entries = entries.size();
    totals.repeated = repeated.size();
    quillmere_tool_support::ProgressBar bar(progress, "verify", "file");
    quillmere_tool_support::OutputStream text(out);
    // The repeated ids are walked in step with the entries: the cursor advances only on a match,
    // which relies on both lists being in the same id order.
    auto next_repeat = repeated.begin();
    // The same vector is handed to check_entry for every entry.
    std::vector<std::uint32_t> blocks;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        bar.update(i, entries.size());
        if (entry.is_compressed()) ++totals.compressed;
        std::string found;
        // A damaged entry is never decoded, because the else-if runs only when the check passed.
        if (auto checked = quillmere_dat::check_entry(*archive, entry, blocks); !checked) {
            ++totals.damaged;
            found = file_id_text(entry.id) + ": " + checked.error().display() + "\n";
        } else if (const auto kind = kinds ? kinds->kind_of(entry.id) : std::nullopt) {
            ++totals.decoded;
            if (auto problem = decoding_problem(*archive, entry.id, *kind)) {
                ++totals.undecodable;
                found = std::move(*problem);
            }
        }
        // A repeated id gets its notice whether or not the entry is sound, after any other finding
        // for the same id.
        if (next_repeat != repeated.end() && *next_repeat == entry.id) {
            found += "notice: " + file_id_text(entry.id) +
                     " is listed more than once in the directory: the entry read last counts\n";
            ++next_repeat;
        }
        if (found.empty()) continue;
        // Each finding appears when it is made, on a line of its own.
        bar.erase();
        if (auto written = text.append(found); !written) return std::unexpected(std::move(written).error());
        // While a bar is shown the finding is flushed at once, so it is written before the bar
        // draws again.
        if (progress != nullptr) {
            if (auto written = text.flush(); !written) return std::unexpected(std::move(written).error());
        }
    }
    bar.finish(std::to_string(entries.size()) + " files read");
    // The decoded count appears only with decode.
    const std::string decoded = decode ? ", " + std::to_string(totals.decoded) + " decoded" : "";
    if (auto written = text.append(utf8_text(path) + ": " + std::to_string(totals.entries) + " entries (" +
                                   std::to_string(totals.compressed) + " compressed" + decoded +
                                   "): " + outcome_text(totals) + "\n");
        !written) {
        return std::unexpected(std::move(written).error());
    }
    // The last flush writes everything that append has gathered.
    if (auto written = text.flush(); !written) return std::unexpected(std::move(written).error());
    return totals;
}

}  // namespace quillmere_dat_tool
