/*
 * Defines the two abort paths the writers take on a record that would not read back: each prints
 * one line to standard error, then aborts.
 */
#include "write_contract.hpp"

#include <cstdio>
#include <cstdlib>

namespace quillmere_dat::utils::detail {

void refuse_to_write(const char* who, const char* what) {
    std::fprintf(stderr, "%s: %s\n", who, what);
    std::abort();
}

void refuse_count(const char* record, const char* list) {
    std::fprintf(stderr, "%s: too many entries in %s to write\n", record, list);
    std::abort();
}

}  // namespace quillmere_dat::utils::detail
