#include "diff_command.hpp"

#include "diff_map_collector.hpp"

#include <quillmere/bake_diff/bake_comparison.hpp>
#include <quillmere/bake_diff/diff_report.hpp>
#include <quillmere/scenery_map/diff_map.hpp>
#include <quillmere/tool_support/output_files.hpp>

#include <quillmere/dat/file_output.hpp>

namespace scenery_diff_tool {

namespace {

using quillmere_bake_diff::LandblockComparison;
using quillmere_bake_diff::SourceKind;

// Report text reaches the descriptor in pieces of about this size.
constexpr std::size_t report_piece = std::size_t{1} << 16;

// Writes each landblock's report as it comes, and keeps what the map needs.
class ReportListener final : public quillmere_bake_diff::ComparisonListener {
public:
    ReportListener(int out, bool json, DiffMapCollector* map) : out_(out), json_(json), map_(map) {}

    std::expected<void, ContextError> landblock(const LandblockComparison& comparison) override {
        buffer_ += json_ ? quillmere_bake_diff::landblock_json(comparison)
                         : quillmere_bake_diff::landblock_text(comparison);
        if (map_ != nullptr) {
            if (auto kept = map_->add(comparison); !kept) return kept;
        }
        return buffer_.size() >= report_piece ? flush() : std::expected<void, ContextError>{};
    }

    std::expected<void, ContextError> write(const std::string& text) {
        buffer_ += text;
        return flush();
    }

private:
    std::expected<void, ContextError> flush() {
        if (auto written = quillmere_dat::write_all(out_, buffer_); !written) {
            return std::unexpected(ContextError::wrap("write standard output", written.error()));
        }
        buffer_.clear();
        return {};
    }

    int out_;
    bool json_;
    DiffMapCollector* map_;
    std::string buffer_;
};

std::expected<void, ContextError> write_map(const std::filesystem::path& path, const std::string& svg) {
    return quillmere_tool_support::replace_file_creating_folders(path, svg);
}

}  // namespace

std::expected<void, ContextError> check_map_name(const std::string& name) {
    if (std::filesystem::path(name).extension() == ".svg") return {};
    return std::unexpected(ContextError("--map " + name + ": give a file name ending in .svg"));
}

std::expected<bool, DiffFailure> run_diff(const DiffRequest& request, int out) {
    const auto fail = [](ContextError error) { return std::unexpected(DiffFailure{std::move(error), false}); };
    auto a = quillmere_bake_diff::identify_source(request.a);
    if (!a) return fail(std::move(a).error());
    auto b = quillmere_bake_diff::identify_source(request.b);
    if (!b) return fail(std::move(b).error());
    if (request.map && (a->kind == SourceKind::manifest || b->kind == SourceKind::manifest)) {
        const auto& manifest = a->kind == SourceKind::manifest ? request.a : request.b;
        return std::unexpected(DiffFailure{
            ContextError("--map needs two folders: " + manifest.string() + " is a manifest, which holds no placements"),
            true});
    }

    DiffMapCollector map;
    ReportListener listener(out, request.json, request.map ? &map : nullptr);
    auto summary = quillmere_bake_diff::compare_bakes(*a, *b, listener);
    if (!summary) return fail(std::move(summary).error());
    if (auto written = listener.write(request.json ? quillmere_bake_diff::summary_json(*summary)
                                                   : quillmere_bake_diff::summary_text(*summary));
        !written) {
        return fail(std::move(written).error());
    }
    if (request.map) {
        const std::string svg = quillmere_scenery_map::render_diff_svg(map.take(request.a.string(), request.b.string()));
        if (auto written = write_map(*request.map, svg); !written) return fail(std::move(written).error());
    }
    return summary->same();
}

}  // namespace scenery_diff_tool
