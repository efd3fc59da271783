/*
 * Compares two bakes and writes the report. run_diff identifies both sources, optionally opens the
 * two archives to look up causes, then lets compare_bakes call ReportListener once per compared
 * landblock. For each one the listener feeds the map collector, writes the landblock's text or
 * JSON report and then, if archives were given, its causes. After the comparison run_diff refuses
 * a run with no shared landblock, writes the summary including the placements the limit held back,
 * and only then renders and writes the SVG map. The result tells whether the two bakes are the
 * same.
 */
#include "diff_command.hpp"

#include "causes_report.hpp"
#include "diff_map_collector.hpp"

#include <quillmere/bake_diff/bake_comparison.hpp>
#include <quillmere/bake_diff/diff_report.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/scenery_map/diff_map.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/standard_output.hpp>

namespace scenery_diff_tool {

using quillmere_system::utf8_text;

namespace {

using quillmere_bake_diff::LandblockComparison;
using quillmere_bake_diff::SourceKind;

// Writes each landblock's report as it comes, and keeps what the map needs.
class ReportListener final : public quillmere_bake_diff::ComparisonListener {
public:
    // map and causes are borrowed, and null turns each feature off; run_diff keeps both alive
    // longer than the listener.
    ReportListener(std::FILE* out, bool json, quillmere_bake_diff::PlacementLimit limit, DiffMapCollector* map,
                   quillmere_archive_diff::SceneryCauses* causes)
        : out_(out), json_(json), limit_(limit), map_(map), causes_(causes) {}

    // The map is fed first, so if it fails nothing is written for that landblock. Causes are
    // looked up only after the report line was written and only when archives were given;
    // otherwise the write's result is returned unchanged.
    std::expected<void, ContextError> landblock(const LandblockComparison& comparison) override {
        if (map_ != nullptr) {
            if (auto kept = map_->add(comparison); !kept) return kept;
        }
        if (auto written = out_.append(json_ ? quillmere_bake_diff::landblock_json(comparison, limit_)
                                             : quillmere_bake_diff::landblock_text(comparison, limit_));
            !written || causes_ == nullptr) {
            return written;
        }
        const auto found = causes_->causes(comparison.landblock);
        return out_.append(json_ ? causes_json(comparison.landblock, found) : causes_text(found));
    }

    // The limit is held by value and keeps counting across every landblock, so this is read once
    // comparing has ended.
    [[nodiscard]] std::size_t placements_not_shown() const noexcept { return limit_.not_shown(); }

    // Uses the same stream as the landblock reports, so the summary follows them in the output.
    std::expected<void, ContextError> write(const std::string& text) { return out_.write(text); }

private:
    quillmere_tool_support::OutputStream out_;
    bool json_;
    quillmere_bake_diff::PlacementLimit limit_;
    DiffMapCollector* map_;
    quillmere_archive_diff::SceneryCauses* causes_;
};

std::expected<void, ContextError> write_map(const std::filesystem::path& path, const std::string& svg) {
    return quillmere_tool_support::replace_file_creating_folders(path, svg);
}

}  // namespace

// Only the extension is checked, and it must match exactly: "out/map.svg" passes, while "map.SVG"
// and "map" are refused.
std::expected<void, ContextError> check_map_name(const std::string& name) {
    if (quillmere_system::utf8_path(name).extension() == ".svg") return {};
    return std::unexpected(ContextError("--map " + name + ": give a file name ending in .svg"));
}

std::expected<bool, quillmere_tool_support::ToolFailure> run_diff(const DiffRequest& request, std::FILE* out) {
    const auto a = QM_TRY(quillmere_bake_diff::identify_source(request.a));
    const auto b = QM_TRY(quillmere_bake_diff::identify_source(request.b));
    // Checked before any archive is opened or any landblock compared, so a misused --map fails
    // before anything is written.
    if (request.map && (a.kind != SourceKind::folder || b.kind != SourceKind::folder)) {
        // When neither source is a folder, the message names a.
        const auto& not_folder = a.kind != SourceKind::folder ? a : b;
        const std::string what = not_folder.kind == SourceKind::manifest
                                     ? " is a manifest, which holds no placements"
                                     : " is one file, which does not say where its landblocks lie";
        return std::unexpected(quillmere_tool_support::ToolFailure(
            ContextError("--map needs two folders: " + utf8_text(not_folder.path) + what), true));
    }

    // Owned here for the whole comparison because the listener keeps only a pointer to it.
    std::optional<quillmere_archive_diff::SceneryCauses> causes;
    if (request.archives) {
        causes = QM_TRY(quillmere_archive_diff::SceneryCauses::open(request.archives->first, request.archives->second));
    }
    DiffMapCollector map;
    const auto limit = request.limit ? quillmere_bake_diff::PlacementLimit(*request.limit)
                                     : quillmere_bake_diff::PlacementLimit();
    ReportListener listener(out, request.json, limit, request.map ? &map : nullptr, causes ? &*causes : nullptr);
    auto summary = QM_TRY(quillmere_bake_diff::compare_bakes(a, b, listener));
    // The archive paths are added to the summary only when causes were looked up.
    if (request.archives) summary.worlds = {request.archives->first, request.archives->second};
    // Two bakes with no landblock in common were not compared: "all
    // identical" would say what nobody checked.
    if (summary.identical + summary.differing == 0) {
        // Gives, for example, "holds 1 landblock" for a count of 1 and "holds 3 landblocks" for 3.
        const auto holds = [](const std::filesystem::path& path, std::size_t count) {
            return utf8_text(path) + " holds " + std::to_string(count) + (count == 1 ? " landblock" : " landblocks");
        };
        return std::unexpected(quillmere_tool_support::ToolFailure(
            ContextError("nothing to compare: no landblock is in both bakes (" + holds(request.a, summary.only_in_a) +
                         ", " + holds(request.b, summary.only_in_b) + ")"),
            false));
    }
    // Read only now, because the limit counts while compare_bakes runs.
    const std::size_t not_shown = listener.placements_not_shown();
    QM_TRY_VOID(listener.write(request.json ? quillmere_bake_diff::summary_json(summary, not_shown)
                                            : quillmere_bake_diff::summary_text(summary, not_shown)));
    // The map is written after the summary, so a failed map write still leaves the full report on
    // the output while the run itself fails.
    if (request.map) {
        const std::string svg =
            quillmere_scenery_map::render_diff_svg(map.take(utf8_text(request.a), utf8_text(request.b)));
        QM_TRY_VOID(write_map(*request.map, svg));
    }
    // Reached only when at least one landblock was compared; true when the bakes agree.
    return summary.same();
}

}  // namespace scenery_diff_tool
