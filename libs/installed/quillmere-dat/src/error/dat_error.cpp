/*
 * Turns a DatError into text. display gives one readable sentence per variant, and debug gives a
 * structured form with quoted strings. source exposes the error wrapped by the Io, BinRead and
 * PathError variants. append_error_chain uses display and source together to list the error
 * followed by its cause.
 */
#include <quillmere/dat/error/dat_error.hpp>
#include <quillmere/system/utf8_paths.hpp>

#include <cstdio>

namespace quillmere_dat::error {

using quillmere_system::utf8_text;

namespace {

// Merges several lambdas into one visitor, so std::visit calls the lambda whose parameter type
// matches the active variant alternative.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

// Formats a value as exactly eight uppercase hex digits with leading zeros, for example 0x1A2B
// gives "00001A2B". The buffer holds the eight digits plus the terminator that snprintf writes.
std::string hex8(std::uint32_t value) {
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08X", value);
    return buffer;
}

// Each alternative of ErrorSource is a reference wrapper, so get() reaches the referenced error
// and calls its own display.
std::string display(const ErrorSource& source) {
    return std::visit([](const auto& ref) { return ref.get().display(); }, source);
}

// File ids are shown in hex through hex8 here, while debug shows them in decimal. Paths are
// converted with utf8_text before they are joined into the message.
std::string DatError::display() const {
    return std::visit(
        Overloaded{
            [](const Io& e) { return "IO error: " + e.error.display(); },
            [](const BinRead& e) { return "Binary read error: " + e.error.display(); },
            [](const NotFound& e) { return "File ID " + hex8(e.id) + " not found in provider"; },
            [](const DuplicateId& e) { return "Duplicate File ID " + hex8(e.id) + " detected"; },
            [](const DuplicateNamespacedId& e) {
                return "Duplicate namespaced file " + e.namespace_ + ":" + hex8(e.file_id) +
                       " detected";
            },
            [](const InvalidMagic& e) { return "Invalid magic for format: " + e.text; },
            [](const UnsupportedVersion& e) {
                return "Unsupported version: " + std::to_string(e.version);
            },
            [](const InvalidNamespace& e) { return "Invalid namespace: " + e.text; },
            [](const Corruption& e) { return "Corruption detected: " + e.text; },
            [](const DecompressionFailed& e) {
                return "Failed to recover compressed file " + hex8(e.file_id);
            },
            [](const PathError& e) {
                return "Failed to open file at " + utf8_text(e.path) + ": " + e.source.display();
            },
            [](const Other& e) { return "Other error: " + e.text; },
        },
        value_);
}

// Strings are wrapped in double quotes by quoted, for example InvalidMagic with text abc gives
// InvalidMagic("abc").
std::string DatError::debug() const {
    return std::visit(
        Overloaded{
            [](const Io& e) { return "Io(" + e.error.debug() + ")"; },
            [](const BinRead& e) { return "BinRead(" + e.error.debug() + ")"; },
            [](const NotFound& e) { return "NotFound(" + std::to_string(e.id) + ")"; },
            [](const DuplicateId& e) { return "DuplicateId(" + std::to_string(e.id) + ")"; },
            [](const DuplicateNamespacedId& e) {
                return "DuplicateNamespacedId { namespace: " + quoted(e.namespace_) +
                       ", file_id: " + std::to_string(e.file_id) + " }";
            },
            [](const InvalidMagic& e) { return "InvalidMagic(" + quoted(e.text) + ")"; },
            [](const UnsupportedVersion& e) {
                return "UnsupportedVersion(" + std::to_string(e.version) + ")";
            },
            [](const InvalidNamespace& e) { return "InvalidNamespace(" + quoted(e.text) + ")"; },
            [](const Corruption& e) { return "Corruption(" + quoted(e.text) + ")"; },
            [](const DecompressionFailed& e) {
                return "DecompressionFailed(" + std::to_string(e.file_id) + ")";
            },
            [](const PathError& e) {
                return "PathError { path: " + quoted(utf8_text(e.path)) +
                       ", source: " + e.source.debug() + " }";
            },
            [](const Other& e) { return "Other(" + quoted(e.text) + ")"; },
        },
        value_);
}

// Only the Io, BinRead and PathError variants have a cause, and every other variant gives nullopt.
// The returned wrappers refer to members of this error, so the ErrorSource must not outlive it.
std::optional<ErrorSource> DatError::source() const {
    if (const auto* io = std::get_if<Io>(&value_)) return ErrorSource{std::cref(io->error)};
    if (const auto* read = std::get_if<BinRead>(&value_)) return ErrorSource{std::cref(read->error)};
    if (const auto* path = std::get_if<PathError>(&value_)) return ErrorSource{std::cref(path->source)};
    return std::nullopt;
}

// Goes only one level deep. A PathError holding an OS failure adds two strings, the path message
// and then the IoError's own text, and the cause's own cause is not followed.
void append_error_chain(std::vector<std::string>& chain, const DatError& cause) {
    chain.push_back(cause.display());
    if (const auto source = cause.source()) chain.push_back(display(*source));
}

}  // namespace quillmere_dat::error
