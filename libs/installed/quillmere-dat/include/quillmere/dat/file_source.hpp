#pragma once

#include <quillmere/dat/error/dat_error.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace quillmere_dat {

// A file's bytes as its archive hands them out, and the damage found while
// reading them: a block chain that comes back to a block it has already
// read gives bytes (some of the file's, some repeated), and the Corruption
// that says so.
struct FileRead {
    std::vector<std::uint8_t> bytes;
    std::optional<error::DatError> damage;
};

// The bytes of `read` when it met no damage; its damage, or its error, is
// the error.
std::expected<std::vector<std::uint8_t>, error::DatError> sound_bytes(std::expected<FileRead, error::DatError> read);

// Something that hands out a file's bytes by id: an opened archive, or a
// stand-in in tests. Each call returns a fresh byte list owned by the caller.
class FileSource {
public:
    virtual ~FileSource() = default;

    // The file's bytes with the damage met on the way. `NotFound` for an id
    // the source does not hold; any other error when there are no bytes.
    virtual std::expected<FileRead, error::DatError> read_file(std::uint32_t id) const = 0;

    // The file's bytes, damaged or not: what a bake reads.
    std::expected<std::vector<std::uint8_t>, error::DatError> get_file(std::uint32_t id) const;

    // The file's bytes when they are sound; damage is the error. What a tool
    // that hands out or compares bytes reads.
    std::expected<std::vector<std::uint8_t>, error::DatError> get_sound_file(std::uint32_t id) const;

protected:
    FileSource() = default;
    FileSource(const FileSource&) = default;
    FileSource(FileSource&&) = default;
    FileSource& operator=(const FileSource&) = default;
    FileSource& operator=(FileSource&&) = default;
};

}  // namespace quillmere_dat
