#pragma once

#include <quillmere/common/context_error.hpp>

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/region.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace quillmere_world {

using quillmere_common::ContextError;

// The archives' file names in a world's folder.
inline constexpr const char* portal_file_name = "client_portal.dat";
inline constexpr const char* cell_file_name = "client_cell_1.dat";

// The region record every bake starts from, in the portal archive.
inline constexpr std::uint32_t region_file_id = quillmere_dat::file_ids::region;

// Opens an archive; a failure is the archive error under `context`.
std::expected<quillmere_dat::DatDatabase, ContextError> open_archive(const std::filesystem::path& path,
                                                                     const std::string& context);

// Reads and decodes the region: "fetch Region 0x13000000" over the archive
// error, or "parse Region" over the decoder's error. A region whose block
// chain comes back on itself is decoded from the bytes it gives, as every
// bake reads it, and the damage's text goes to `damage` when given.
std::expected<quillmere_dat::file_type::region::Region, ContextError> read_region(
    const quillmere_dat::DatDatabase& portal, std::optional<std::string>* damage = nullptr);

// A world: both archives opened and the region read, everything a bake
// reads. Only read once opened, so any number of threads may bake from one
// world, each with its own LandblockBaker. A baker refers to its world, so
// the world must outlive it: a baker cannot be made from a temporary world.
struct World {
    std::filesystem::path portal_path;
    std::filesystem::path cell_path;
    quillmere_dat::DatDatabase portal;
    quillmere_dat::DatDatabase cell;
    quillmere_dat::file_type::region::Region region;
    // Why the region is damaged though it decoded (its block chain comes
    // back on itself); every landblock baked notes it.
    std::optional<std::string> region_damage;

    // Opens the portal archive ("open portal" over its error), then the cell
    // archive ("open cell"), then reads the region (as read_region).
    static std::expected<World, ContextError> open(std::filesystem::path portal_path,
                                                   std::filesystem::path cell_path);
    // The same for the two archives in `folder`: portal_file_name and
    // cell_file_name.
    static std::expected<World, ContextError> open(const std::filesystem::path& folder);
};

}  // namespace quillmere_world
