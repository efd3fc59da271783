/*
 * Turns --out into an Output and runs a bake: run_bake opens and checks the world, builds the
 * output sink the request asks for plus an optional manifest sink, fans every baked landblock out
 * to both through one FanOutSink, then finishes the sinks and prints the digest when the digest is
 * the whole output. With both a manifest and digest output, no DigestSink is made and the
 * manifest's finishing digest is printed instead.
 */
#include "bake_command.hpp"

#include <quillmere/bake_driver/sinks.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/progress_bar.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>

namespace scenery_bake_tool {

using quillmere_bake_driver::DigestSink;
using quillmere_bake_driver::DirectorySink;
using quillmere_bake_driver::FanOutSink;
using quillmere_bake_driver::LandblockSink;
using quillmere_bake_driver::ManifestSink;
using quillmere_bake_driver::StreamSink;

namespace {

// Names that say they are some other kind of file: a user who writes
// --out bake.json means a file, not a folder of 0x{lb}.scenery.jsonl files.
constexpr std::string_view file_like_extensions[] = {".json", ".txt", ".log", ".csv", ".gz", ".xz",
                                                     ".zst", ".zip", ".svg", ".png", ".manifest"};

// The last extension is compared exactly, so "bake.JSON" and "bake.json.bak" both count as folder
// names.
bool names_another_kind_of_file(const std::filesystem::path& path) {
    const std::string extension = quillmere_system::utf8_text(path.extension());
    for (const std::string_view file_like : file_like_extensions) {
        if (extension == file_like) return true;
    }
    return false;
}

}  // namespace

std::expected<Output, ContextError> Output::from_option(const std::string& out) {
    // The dash is tested first, so it is never taken as a path.
    if (out == "-") return Output{Kind::standard_output, {}};
    // Any name ending in .jsonl is a file, even an existing folder with that name, since this test
    // comes before the folder test.
    if (out.ends_with(".jsonl")) return Output{Kind::file, out};
    const std::filesystem::path path = quillmere_system::utf8_path(out);
    // With the error code, is_directory does not throw: a path that cannot be inspected counts as
    // no folder and falls to the extension test.
    std::error_code error;
    // For example "bake.v2" or "bake.txt/" (whose last name is empty, so it has no extension) is a
    // folder, while a new "bake.txt" is refused.
    if (std::filesystem::is_directory(path, error) || !names_another_kind_of_file(path)) {
        return Output{Kind::directory, path};
    }
    return std::unexpected(ContextError("--out " + out + ": give a folder (end the name with / for a folder so " +
                                        "named), a file name ending in .jsonl, or - for standard output"));
}

// hardware_concurrency returns 0 when it cannot tell; max turns that into one worker.
unsigned default_threads() { return std::max(std::thread::hardware_concurrency(), 1U); }

namespace {

std::string summary(const BakeTotals& totals, double seconds) {
    char text[160];
    // snprintf truncates rather than overruns if the summary is longer than the 160-byte buffer.
    std::snprintf(text, sizeof text, "%zu LBs, %zu placements in %.1f s", totals.landblocks, totals.placements,
                  seconds);
    return text;
}

}  // namespace

std::expected<BakeTotals, ContextError> run_bake(const BakeRequest& request,
                                                 const quillmere_tool_support::ArchiveEnvironment& environment,
                                                 std::FILE* digest_stream, std::FILE* progress_stream) {
    // The world is opened and checked for landblocks and terrain before any sink exists, so these
    // failures leave no output behind.
    const auto world = QM_TRY(quillmere_tool_support::open_world(request.archives, environment));
    QM_TRY_VOID(quillmere_tool_support::require_landblocks(world));
    const auto landblocks = quillmere_tool_support::resolve_landblocks(request.landblocks, world.cell);
    QM_TRY_VOID(quillmere_tool_support::require_terrain(world, landblocks));

    std::unique_ptr<LandblockSink> sink;
    // Typed pointers into the owned sinks, kept for their finishing steps after ownership moves
    // into `sink`; they stay valid as long as `sink` does.
    StreamSink* stream = nullptr;
    DigestSink* digest = nullptr;
    std::unique_ptr<ManifestSink> manifest;
    if (request.manifest) {
        manifest = *request.manifest == "-" ? ManifestSink::standard_output() : QM_TRY(ManifestSink::create(*request.manifest));
    }
    // The manifest's last line is the digest: it is not computed twice.
    const bool digest_from_manifest = manifest != nullptr && request.output.kind == Output::Kind::digest;
    // A manifest with digest output takes the none case, so only the manifest sink is made, and
    // its finish() supplies digest_text.
    switch (digest_from_manifest ? Output::Kind::none : request.output.kind) {
        case Output::Kind::directory: sink = QM_TRY(DirectorySink::create(request.output.path, request.replace)); break;
        case Output::Kind::file: {
            auto file = QM_TRY(StreamSink::create(request.output.path));
            stream = file.get();
            sink = std::move(file);
            break;
        }
        case Output::Kind::standard_output: {
            auto out = StreamSink::standard_output();
            stream = out.get();
            sink = std::move(out);
            break;
        }
        case Output::Kind::digest: {
            auto hash = std::make_unique<DigestSink>();
            digest = hash.get();
            sink = std::move(hash);
            break;
        }
        case Output::Kind::none: break;
    }
    std::vector<LandblockSink*> sinks;
    // Only sinks that exist are added, so the fan-out holds the output, the manifest, both, or
    // neither.
    if (sink != nullptr) sinks.push_back(sink.get());
    if (manifest != nullptr) sinks.push_back(manifest.get());
    FanOutSink all(std::move(sinks));

    quillmere_tool_support::ProgressBar bar(progress_stream, "scenery-bake");
    // Captures the bar by reference; it outlives bake_landblocks, which is the only user of the
    // callback.
    const auto progress = [&](std::size_t done, std::size_t total) { bar.update(done, total); };
    const auto totals = QM_TRY(bake_landblocks(world.region, world.portal, world.cell, landblocks, request.threads,
                                               request.math_mode, all, progress));
    // Only a file or standard-output sink is finished here, so its failure becomes the command's
    // error before the manifest is finished.
    if (stream != nullptr) QM_TRY_VOID(stream->finish());
    std::string digest_text;
    if (manifest != nullptr) digest_text = QM_TRY(manifest->finish());
    bar.finish(summary(totals, bar.elapsed_seconds()));
    // A DigestSink exists only without a manifest, so this never overwrites the manifest's digest.
    if (digest != nullptr) digest_text = digest->hex_digest();
    // Only digest output prints the digest; directory, file and standard-output bakes print none
    // here.
    if (request.output.kind == Output::Kind::digest) {
        // The digest is the whole output: not writing it is a failure.
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(digest_text + "\n", digest_stream));
    }
    return totals;
}

}  // namespace scenery_bake_tool
