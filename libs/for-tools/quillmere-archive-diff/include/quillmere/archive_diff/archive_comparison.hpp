#pragma once

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/dat_database.hpp>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <vector>

namespace quillmere_archive_diff {

// Two versions of an archive compared id by id. A file is changed when its
// bytes differ after decompression; files whose stored bytes are equal are
// never decompressed.
struct ArchiveDifference {
    std::vector<std::uint32_t> only_old;  // ascending, as all three
    std::vector<std::uint32_t> only_new;
    std::vector<std::uint32_t> changed;
    std::size_t unchanged = 0;
    std::size_t decompressed = 0;  // files decompressed to tell (both versions counted)

    [[nodiscard]] bool same() const noexcept { return only_old.empty() && only_new.empty() && changed.empty(); }
};

struct ComparedArchive {
    const quillmere_dat::DatDatabase& archive;
    const std::filesystem::path& path;  // for error reports
};

// Compares the files `selected` accepts (every file when it is empty). Fails
// with "read {id} in {path}" over the archive's error when a file of both
// versions cannot be read: its bytes cannot be compared.
std::expected<ArchiveDifference, quillmere_common::ContextError> compare_archives(
    ComparedArchive old_version, ComparedArchive new_version, const std::function<bool(std::uint32_t)>& selected = {});

}  // namespace quillmere_archive_diff
