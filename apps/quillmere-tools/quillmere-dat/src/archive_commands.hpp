#pragma once

#include "id_selection.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>

// The subcommands of quillmere-dat that read an archive. Each writes its
// result to `out` and fails with a ContextError that names the archive (and
// the id) it was working on.
namespace quillmere_dat_tool {

// Opens `path`: one plain sentence for a file that is plainly no archive,
// else "open {path}" over the archive's error
// (quillmere/tool_support/archive_opening.hpp).
std::expected<quillmere_dat::DatDatabase, ContextError> open_archive(const std::filesystem::path& path);

// info: the header's fields, the entries, the bytes stored and declared
// after decompression, and the directory's shape, one "name: value" a line.
// What is wrong with a damaged archive follows, a "damage: {what}" line
// each: an archive shorter than its header's file size, entries that cannot
// be read, and (for an archive whose header reads but whose directory does
// not) the directory's failure, after the header's fields and how far the
// directory was read ("directory nodes read", "entries read"). Gives whether
// the archive looked sound.
std::expected<bool, ContextError> print_info(const std::filesystem::path& path, std::FILE* out);

struct ListOptions {
    IdSelection ids;
    bool long_form = false;  // every field of the directory entry
    bool json = false;       // JSON Lines
};

// ls: one line per selected entry in id order.
std::expected<void, ContextError> print_listing(const std::filesystem::path& path, const ListOptions& options,
                                                std::FILE* out);

// cat: the file's bytes, decompressed unless `raw`.
std::expected<void, ContextError> print_file(const std::filesystem::path& path, std::uint32_t id, bool raw,
                                             std::FILE* out);

}  // namespace quillmere_dat_tool
