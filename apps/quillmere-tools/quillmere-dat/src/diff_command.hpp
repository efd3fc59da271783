#pragma once

#include "id_selection.hpp"

#include <quillmere/common/context_error.hpp>

#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>

// diff: what changed between two versions of an archive, record by record.
namespace quillmere_dat_tool {

struct DiffOptions {
    IdSelection ids;
    bool json = false;  // JSON Lines
};

// What diff did besides writing its report.
struct DiffTotals {
    bool same = true;              // the archives hold the same files (of those selected)
    std::size_t decompressed = 0;  // files decompressed to tell whether they changed
    std::size_t decoded = 0;       // records decoded to find their changed fields
};

// Compares OLD and NEW id by id (archive_diff::compare_archives) and writes,
// in id order, one entry per file only in OLD ("removed"), only in NEW
// ("added") or changed, with its kind (archive_diff::KindRule over both
// versions' regions); for a changed record of a known kind that decodes in
// both versions, the fields that differ, as paths into the record's JSON,
// with float distances in ulps. Ends with the totals and a summary by kind.
//
// Text, one entry a line and each field indented below it:
//   changed 0x12000002 scene
//     objects[0].frame.origin.x: 4.5 → 5.5 (8388608 ulps)
//   removed 0xB0BBFFFE objects
//   {a} added, {r} removed, {c} changed, {u} unchanged
//     regions: {a} added, {r} removed, {c} changed     (one line per kind)
// JSON Lines: one object per entry, {"id", "kind", "change", "fields"}, each
// field {"path", "old", "new", "ulps"} (a side it lacks is null), then
// {"summary": {...}}.
// A changed record one version of which cannot be decoded gets the line
//   "  cannot decode the {old|new} version: {error}" ({"undecodable": ...}).
// Fails when an archive cannot be opened or a file of both cannot be read:
// the archives could not be compared.
std::expected<DiffTotals, ContextError> diff_archives(const std::filesystem::path& old_path,
                                                      const std::filesystem::path& new_path, const DiffOptions& options,
                                                      std::FILE* out);

}  // namespace quillmere_dat_tool
