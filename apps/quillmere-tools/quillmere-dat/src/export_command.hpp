#pragma once

#include "extract_command.hpp"
#include "id_selection.hpp"

#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <optional>
#include <vector>

// export: every record of an archive as JSON Lines.
namespace quillmere_dat_tool {

struct ExportOptions {
    IdSelection ids;
    std::optional<quillmere_archive_diff::RecordKind> kind;  // only records of this kind
};

struct ExportTotals {
    std::size_t records = 0;          // written
    std::size_t of_no_kind = 0;       // selected files of no known kind, not written
    std::vector<UnreadFile> damaged;  // selected records that cannot be read or decoded, in id order
};

// Writes one line per selected record of a known kind (archive_diff::KindRule)
// that decodes, in id order:
//   {"id": "0x12000002", "kind": "scene", "record": {...}}
// the record as dump prints it, on one line. Records that cannot be read or
// decoded are noted in the totals with the reason ("read ..." or "decode
// {Record} ..." over the error) and the others are still written. `out` is a
// file, written whole (beside it, then renamed), or standard output for "-".
// Fails when the archive cannot be opened or the output cannot be written.
std::expected<ExportTotals, ContextError> export_records(const std::filesystem::path& archive_path,
                                                         const std::filesystem::path& out,
                                                         const ExportOptions& options);

}  // namespace quillmere_dat_tool
