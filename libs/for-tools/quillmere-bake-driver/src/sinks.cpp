/*
 * Implements the sinks that bake_landblocks hands each landblock's output to. DirectorySink
 * replaces one file per landblock after checking the folder up front. StreamSink and DigestSink
 * pass each content on to a StreamedOutput or a BakeDigest. ManifestSink gathers every content in
 * a ManifestBuilder and writes the manifest only when finish is called. FanOutSink forwards each
 * landblock to its sinks in order, and failures from the underlying calls are returned, wrapped as
 * "write {path}" where this code wraps them.
 */
#include <quillmere/bake_driver/sinks.hpp>

#include <quillmere/common/try.hpp>
#include <quillmere/dat/error/io_error.hpp>
#include <quillmere/dat/file_output.hpp>
#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/scenery_format/manifest.hpp>
#include <quillmere/system/utf8_paths.hpp>
#include <quillmere/tool_support/output_files.hpp>
#include <quillmere/tool_support/standard_output.hpp>

#include <cerrno>
#include <system_error>
#include <vector>

namespace quillmere_bake_driver {

using quillmere_system::utf8_text;

namespace {

using quillmere_dat::error::IoError;

}  // namespace

std::expected<std::unique_ptr<DirectorySink>, ContextError> DirectorySink::create(std::filesystem::path directory,
                                                                                  bool replace) {
    auto contents =
        QM_TRY(quillmere_tool_support::list_output_folder(directory, quillmere_scenery_format::is_landblock_file_name));
    const auto& old_files = contents.earlier_files;
    if (!old_files.empty() && !replace) {
        return std::unexpected(
            ContextError(utf8_text(directory) + " already holds " + std::to_string(old_files.size()) +
                         " landblock files: give --replace to remove them first, or another folder"));
    }
    // With `replace`, old files are removed before the sink exists, so a failed removal stops the
    // run before any baking.
    QM_TRY_VOID(quillmere_tool_support::remove_files(old_files));
    return std::unique_ptr<DirectorySink>(new DirectorySink(std::move(directory)));
}

std::expected<void, ContextError> DirectorySink::write(const LandblockOutput& output) {
    // Each call replaces one landblock's file on its own, so no state is kept between calls.
    return quillmere_tool_support::replace_landblock_file(directory_, output.landblock, output.content);
}

std::expected<std::unique_ptr<StreamSink>, ContextError> StreamSink::create(const std::filesystem::path& path) {
    auto output = QM_TRY(quillmere_tool_support::StreamedOutput::to_file(path));
    return std::unique_ptr<StreamSink>(new StreamSink(std::move(output)));
}

std::unique_ptr<StreamSink> StreamSink::standard_output() {
    return std::unique_ptr<StreamSink>(new StreamSink(quillmere_tool_support::StreamedOutput::to_standard_output()));
}

StreamSink::~StreamSink() = default;

std::expected<void, ContextError> StreamSink::write(const LandblockOutput& output) {
    // The content is appended as it is; the per-landblock line feeds make the result the same as
    // the files concatenated.
    return output_.append(output.content);
}

std::expected<void, ContextError> StreamSink::finish() { return output_.finish(); }

std::expected<void, ContextError> DigestSink::write(const LandblockOutput& output) {
    // Adding cannot fail, so this sink never stops a bake.
    digest_.add(output.content);
    return {};
}

// Finishing the digest consumes it, which is why this is called once.
std::string DigestSink::hex_digest() { return quillmere_scenery_format::hex(digest_.finish()); }

struct ManifestSink::State {
    std::string path;
    // Whether this is empty is what decides, in finish, between standard output and a file that
    // must be committed.
    std::optional<quillmere_dat::ReplacementFile> file;  // none for standard output
    quillmere_scenery_format::ManifestBuilder builder;
};

std::expected<std::unique_ptr<ManifestSink>, ContextError> ManifestSink::create(const std::filesystem::path& path) {
    QM_TRY_VOID(quillmere_tool_support::create_parent_folders(path));
    // A folder in the way would stop only the rename at the very end.
    std::error_code error;
    // The error_code overload does not throw: an error reads as "not a directory", and
    // ReplacementFile::create then reports any real problem.
    if (std::filesystem::is_directory(path, error)) {
        // EISDIR gives a folder in the way the same "write {path}" shape as other I/O failures.
        return std::unexpected(ContextError::wrap("write " + utf8_text(path), IoError::from_errno(EISDIR)));
    }
    auto file = quillmere_dat::ReplacementFile::create(path);
    if (!file) return std::unexpected(ContextError::wrap("write " + utf8_text(path), file.error()));
    return std::unique_ptr<ManifestSink>(
        new ManifestSink(std::make_unique<State>(State{utf8_text(path), std::move(*file), {}})));
}

std::unique_ptr<ManifestSink> ManifestSink::standard_output() {
    return std::unique_ptr<ManifestSink>(new ManifestSink(std::make_unique<State>(State{"standard output", {}, {}})));
}

ManifestSink::ManifestSink(std::unique_ptr<State> state) : state_(std::move(state)) {}

ManifestSink::~ManifestSink() = default;

std::expected<void, ContextError> ManifestSink::write(const LandblockOutput& output) {
    // Nothing is written here; the manifest needs every landblock before its digest exists.
    state_->builder.add(output.landblock, output.content);
    return {};
}

std::expected<std::string, ContextError> ManifestSink::finish() {
    const auto manifest = state_->builder.finish();
    if (!state_->file) {
        // Standard output has nothing to rename, so the text is written and the digest returned
        // directly.
        QM_TRY_VOID(quillmere_tool_support::write_standard_output(quillmere_scenery_format::manifest_text(manifest)));
        return quillmere_scenery_format::hex(manifest.digest);
    }
    auto placed = quillmere_dat::write_all(state_->file->fd(), quillmere_scenery_format::manifest_text(manifest));
    // The file is committed only after a full write, so a failed write leaves nothing in place.
    if (placed) placed = state_->file->commit();
    if (!placed) return std::unexpected(ContextError::wrap("write " + state_->path, placed.error()));
    return quillmere_scenery_format::hex(manifest.digest);
}

std::expected<void, ContextError> FanOutSink::write(const LandblockOutput& output) {
    for (LandblockSink* sink : sinks_) {
        // The first failure returns at once; sinks after it never see this landblock, while the
        // ones before it already have.
        if (auto written = sink->write(output); !written) return written;
    }
    return {};
}

}  // namespace quillmere_bake_driver
