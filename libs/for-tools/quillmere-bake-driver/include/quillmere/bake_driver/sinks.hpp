#pragma once

#include <quillmere/tool_support/streamed_output.hpp>

#include <quillmere/bake_driver/bake_pool.hpp>

#include <quillmere/scenery_format/bake_digest.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmere_bake_driver {

// One file per landblock, "0x{lb}.scenery.jsonl" in `directory`, in the
// check's format, each written beside its path and renamed into place. The
// directory and its missing parents are created when the sink is; a failure
// there is "create {directory}" over the system's error, a failed file
// "write {path}".
class DirectorySink final : public LandblockSink {
public:
    // A folder that already holds landblock files is refused ("{directory}
    // already holds landblock files ...") unless `replace`: then they are
    // removed first, so that no file of an earlier bake mixes in.
    static std::expected<std::unique_ptr<DirectorySink>, ContextError> create(std::filesystem::path directory,
                                                                              bool replace);
    std::expected<void, ContextError> write(const LandblockOutput& output) override;

private:
    explicit DirectorySink(std::filesystem::path directory) : directory_(std::move(directory)) {}
    std::filesystem::path directory_;
};

// Every landblock's file content, one after the other, into one file (or
// standard output): the same bytes as the per-landblock files concatenated
// in landblock order. Written in large pieces; `finish` writes the rest and
// closes. A file is written beside its path and only `finish` puts it in
// place: a sink destroyed before then leaves no file. Failures are "write
// {name}" over the system's error.
class StreamSink final : public LandblockSink {
public:
    // Starts the file for `path`, creating its missing parent directories.
    static std::expected<std::unique_ptr<StreamSink>, ContextError> create(const std::filesystem::path& path);
    // Writes to the already open standard output, which it does not close.
    static std::unique_ptr<StreamSink> standard_output();

    StreamSink(const StreamSink&) = delete;
    StreamSink& operator=(const StreamSink&) = delete;
    ~StreamSink() override;

    std::expected<void, ContextError> write(const LandblockOutput& output) override;
    std::expected<void, ContextError> finish();

private:
    explicit StreamSink(quillmere_tool_support::StreamedOutput output) : output_(std::move(output)) {}

    quillmere_tool_support::StreamedOutput output_;
};

// The bake's digest (quillmere/scenery_format/bake_digest.hpp) over the
// same bytes StreamSink would write.
class DigestSink final : public LandblockSink {
public:
    std::expected<void, ContextError> write(const LandblockOutput& output) override;
    // The digest as 64 lower-case hexadecimal digits. Call once, at the end.
    [[nodiscard]] std::string hex_digest();

private:
    quillmere_scenery_format::BakeDigest digest_;
};

// The bake's manifest (quillmere/scenery_format/manifest.hpp): each landblock's
// lines and SHA-256, then the digest of them all. The file is started when
// the sink is made, so an unwritable path fails before any baking, and only
// `finish` puts it in place. Failures are "write {path}".
class ManifestSink final : public LandblockSink {
public:
    // Creates the missing parent folders of `path` and starts its file.
    static std::expected<std::unique_ptr<ManifestSink>, ContextError> create(const std::filesystem::path& path);
    // Writes the manifest to the already open standard output at `finish`.
    static std::unique_ptr<ManifestSink> standard_output();
    ManifestSink(const ManifestSink&) = delete;
    ManifestSink& operator=(const ManifestSink&) = delete;
    ~ManifestSink() override;

    std::expected<void, ContextError> write(const LandblockOutput& output) override;
    // Writes the manifest and puts it in place; the whole digest as 64
    // lower-case hexadecimal digits. Call once, at the end.
    std::expected<std::string, ContextError> finish();

private:
    struct State;
    explicit ManifestSink(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Hands each landblock to every one of its sinks in turn; the first failure
// stops it.
class FanOutSink final : public LandblockSink {
public:
    explicit FanOutSink(std::vector<LandblockSink*> sinks) : sinks_(std::move(sinks)) {}
    std::expected<void, ContextError> write(const LandblockOutput& output) override;

private:
    std::vector<LandblockSink*> sinks_;
};

}  // namespace quillmere_bake_driver
