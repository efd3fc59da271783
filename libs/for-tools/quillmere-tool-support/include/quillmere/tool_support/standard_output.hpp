#pragma once

#include <quillmere/common/context_error.hpp>

#include <cstdio>
#include <expected>
#include <string>
#include <string_view>

// How the tools write to standard output: every byte a tool prints goes
// through here, whole or with the error that stopped it.
namespace quillmere_tool_support {

using quillmere_common::ContextError;

// Bytes for a stream, standard output unless a test gives another, gathered
// and written in pieces of about 64 KiB. A failure reads "write standard
// output: {reason}".
class OutputStream {
public:
    explicit OutputStream(std::FILE* stream = stdout) : stream_(stream) {}

    // Appends; writes what has gathered once it reaches a piece.
    std::expected<void, ContextError> append(std::string_view bytes);
    // Writes everything gathered and flushes the stream.
    std::expected<void, ContextError> flush();
    // Appends and flushes.
    std::expected<void, ContextError> write(std::string_view bytes);

private:
    std::FILE* stream_;
    std::string buffer_;
};

// Writes `bytes` to `stream` and flushes it.
std::expected<void, ContextError> write_standard_output(std::string_view bytes, std::FILE* stream = stdout);

}  // namespace quillmere_tool_support
