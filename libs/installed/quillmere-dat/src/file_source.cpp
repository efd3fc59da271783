/*
 * get_file returns the bytes from read_file even when the read reports damage. get_sound_file
 * passes the read through sound_bytes, which turns recorded damage into an error instead.
 */
#include <quillmere/dat/file_source.hpp>

namespace quillmere_dat {

std::expected<std::vector<std::uint8_t>, error::DatError> FileSource::get_file(std::uint32_t id) const {
    auto read = read_file(id);
    if (!read) return std::unexpected(std::move(read).error());
    return std::move(read->bytes);
}

// A failed read passes its error through. A read that succeeded but carries damage returns that
// damage as the error, and only an undamaged read yields its bytes.
std::expected<std::vector<std::uint8_t>, error::DatError> sound_bytes(std::expected<FileRead, error::DatError> read) {
    if (!read) return std::unexpected(std::move(read).error());
    if (read->damage) return std::unexpected(std::move(*read->damage));
    return std::move(read->bytes);
}

std::expected<std::vector<std::uint8_t>, error::DatError> FileSource::get_sound_file(std::uint32_t id) const {
    return sound_bytes(read_file(id));
}

}  // namespace quillmere_dat
