#pragma once

#include <quillmere/dat/dat_header.hpp>
#include <quillmere/dat/error/dat_error.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>

namespace quillmere_dat {

// What can be read of an archive whose directory cannot be read whole (one
// cut short, say), for a report on it: DatDatabase::open fails on it.
struct ArchiveSurvey {
    std::uint64_t file_length = 0;  // the archive's length in bytes
    DatHeader header;
    std::uint64_t nodes_read = 0;    // directory nodes read before the walk stopped
    std::uint64_t entries_read = 0;  // entries those nodes list
    // Why the directory walk stopped; nothing when it read the whole tree.
    std::optional<error::DatError> directory_failure;
};

// Reads the header and walks the directory as far as it can. Fails only
// when the file cannot be opened or the header cannot be read.
std::expected<ArchiveSurvey, error::DatError> survey_archive(const std::filesystem::path& path);

}  // namespace quillmere_dat
