#pragma once

#include <cstddef>
#include <limits>

// What the writers do with a record they cannot write so that the reader
// gives it back: a list longer than its count field can say, a list whose
// length must follow another's and does not, a list that the record's own
// flags leave off the wire while it holds entries. Records are built by the
// program (a decoded one never disagrees with itself), so such a record is a
// programming error, stopped where it is found rather than written as bytes
// that read back as something else or not at all.
namespace quillmere_dat::utils::detail {

// Prints "{who}: {what}" to standard error and aborts.
[[noreturn]] void refuse_to_write(const char* who, const char* what);

// Prints "{record}: too many entries in {list} to write" and aborts.
[[noreturn]] void refuse_count(const char* record, const char* list);

// The count to store for `list`, `size` entries long, in a field of type
// Count. The count is always the list's own length, never a separate field
// that could disagree with it.
template <typename Count>
Count stored_count(std::size_t size, const char* record, const char* list) {
    if (size > static_cast<std::size_t>(std::numeric_limits<Count>::max())) refuse_count(record, list);
    return static_cast<Count>(size);
}

}  // namespace quillmere_dat::utils::detail
