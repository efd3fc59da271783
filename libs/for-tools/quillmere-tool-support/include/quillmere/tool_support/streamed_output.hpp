#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/file_output.hpp>

#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Output written as it is made, in pieces of about 1 MiB, so that memory
// stays bounded however much is written: to a file that appears at its path
// only when finished whole (quillmere/dat/file_output.hpp's
// ReplacementFile; left unfinished, it leaves nothing), or to standard
// output. A failure reads "write {path}" (or "write standard output") over
// the system's error.
class StreamedOutput {
public:
    static constexpr std::size_t piece = std::size_t{1} << 20;

    // Starts the file for `path`, creating its missing parent folders.
    static std::expected<StreamedOutput, ContextError> to_file(const std::filesystem::path& path);
    // Writes to the already open `stream`, which it does not close.
    static StreamedOutput to_standard_output(std::FILE* stream = stdout);

    // Appends; writes what has gathered once it reaches a piece.
    std::expected<void, ContextError> append(std::string_view bytes);
    // Writes the rest; a file is then renamed into place. Call once.
    std::expected<void, ContextError> finish();

private:
    StreamedOutput(std::string name, std::optional<quillmere_dat::ReplacementFile> file, std::FILE* stream)
        : name_(std::move(name)), file_(std::move(file)), stream_(stream) {}
    std::expected<void, ContextError> flush();

    std::string name_;
    std::optional<quillmere_dat::ReplacementFile> file_;  // none for standard output
    std::FILE* stream_;
    std::string buffer_;
};

}  // namespace quillmere_tool_support
