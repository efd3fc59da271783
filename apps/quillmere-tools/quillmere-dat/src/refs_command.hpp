#pragma once

#include "extract_command.hpp"

#include <quillmere/common/context_error.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <vector>

// refs: which records name a record, or which records it names.
namespace quillmere_dat_tool {

struct RefsOptions {
    std::vector<std::filesystem::path> archives;
    std::uint32_t id = 0;
    bool from = false;  // what `id` names, rather than what names `id`
};

struct RefsTotals {
    std::size_t references = 0;       // lines written
    std::size_t searched = 0;         // records decoded
    std::vector<UnreadFile> damaged;  // records that could not be read or decoded, archive by archive
};

// Writes one line per reference (archive_diff::references_of), archive by
// archive in the order given and in id order within each:
//   0x12000002 scene objects[3].obj_id → 0x01001005
// the referring record, its kind, the path inside it and the record named.
// Without `from`, every record of each archive that can name the id and does;
// with it, the references of the id itself, wherever an archive holds it.
// Records that cannot be read or decoded are noted in the totals. Fails when
// an archive cannot be opened or `out` cannot be written, and, with `from`,
// with "{id} is not in {archives}" when none holds the id.
std::expected<RefsTotals, ContextError> print_references(const RefsOptions& options, std::FILE* out);

// What to say when a search found no reference: "no record names {id} ({n}
// records searched)", or with `from` "{id} names no record".
[[nodiscard]] std::string nothing_found_text(const RefsOptions& options, std::size_t searched);

}  // namespace quillmere_dat_tool
