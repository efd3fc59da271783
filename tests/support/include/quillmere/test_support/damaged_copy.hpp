#pragma once

// Archives damaged on purpose for the tools' tests: records that are there
// and read whole but do not decode, and block chains that come back on
// themselves.

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/test_support/files.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quillmere_test_support {

// A copy of `archive` at `copy` in which every record of `ids` (each stored,
// not compressed) has the bytes after its 4-byte id overwritten with 0xFF as
// far as its first block goes: the container stays sound, the record reads
// whole, and its first count after the id is one no record can hold.
inline void write_damaged_copy(const std::filesystem::path& archive, const std::filesystem::path& copy,
                               const std::vector<std::uint32_t>& ids) {
    std::string bytes = slurp(archive);
    const auto database = quillmere_dat::DatDatabase::open(archive);
    ASSERT_TRUE(database.has_value());
    const std::uint32_t block_size = database->header().block_size;
    for (const std::uint32_t id : ids) {
        const auto* entry = database->find_entry(id);
        ASSERT_NE(entry, nullptr) << std::hex << id;
        ASSERT_FALSE(entry->is_compressed()) << std::hex << id;
        // A block starts with the link to the next one.
        const std::size_t first = std::size_t{entry->offset} + 4 + 4;
        const std::size_t end = std::size_t{entry->offset} + std::min<std::size_t>(block_size, 4 + entry->size);
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                  '\xFF');
    }
    std::ofstream(copy, std::ios::binary) << bytes;
}

// A copy of `archive` at `copy` in which file `id`'s block chain comes back
// on itself: its first block links to itself. The file must span more than
// one block, so that a read follows the link; it then gathers its size from
// that block's payload again.
inline void write_looped_copy(const std::filesystem::path& archive, const std::filesystem::path& copy,
                              std::uint32_t id) {
    std::string bytes = slurp(archive);
    const auto database = quillmere_dat::DatDatabase::open(archive);
    ASSERT_TRUE(database.has_value());
    const auto* entry = database->find_entry(id);
    ASSERT_NE(entry, nullptr) << std::hex << id;
    ASSERT_GT(entry->size, database->header().block_size - 4) << std::hex << id;
    for (std::size_t i = 0; i < 4; ++i) bytes[entry->offset + i] = static_cast<char>(entry->offset >> (8 * i));
    std::ofstream(copy, std::ios::binary) << bytes;
}

// The models that placement lines place, the most placed first (the
// smaller id first among equals), with the stored ones of `archive` only.
inline std::vector<std::uint32_t> placed_stored_models(const std::string& lines,
                                                       const quillmere_dat::DatDatabase& archive) {
    std::map<std::uint32_t, int> placed;
    const std::string key = "\"obj_id\":\"0x";
    for (std::size_t at = lines.find(key); at != std::string::npos; at = lines.find(key, at + 1)) {
        const std::uint32_t id = static_cast<std::uint32_t>(std::stoul(lines.substr(at + key.size(), 8), nullptr, 16));
        const auto* entry = archive.find_entry(id);
        if (entry != nullptr && !entry->is_compressed()) ++placed[id];
    }
    std::vector<std::uint32_t> models;
    for (const auto& [id, count] : placed) models.push_back(id);
    std::ranges::stable_sort(models, [&placed](std::uint32_t a, std::uint32_t b) { return placed[a] > placed[b]; });
    return models;
}

// The demo world's portal archive with three records its square uses
// damaged: a scene the region lists (0x12000006), and the graphics object and
// the setup the square places most. `square_lines` are the placement lines
// of the square's bake from the sound archives.
struct DamagedPortal {
    std::filesystem::path portal;
    std::uint32_t scene = 0x12000006;
    std::uint32_t graphics_object = 0;
    std::uint32_t setup = 0;
};

inline DamagedPortal damaged_demo_portal(const std::string& square_lines) {
    DamagedPortal damaged;
    damaged.portal = test_world::scratch() / "damaged-portal.dat";
    const auto archive = quillmere_dat::DatDatabase::open(test_world::demo().portal);
    EXPECT_TRUE(archive.has_value());
    if (!archive) return damaged;
    for (const std::uint32_t model : placed_stored_models(square_lines, *archive)) {
        std::uint32_t& kind = model >> 24 == 1 ? damaged.graphics_object : damaged.setup;
        if (kind == 0) kind = model;
    }
    EXPECT_NE(damaged.graphics_object, 0U);
    EXPECT_NE(damaged.setup, 0U);
    write_damaged_copy(test_world::demo().portal, damaged.portal,
                       {damaged.scene, damaged.graphics_object, damaged.setup});
    return damaged;
}

}  // namespace quillmere_test_support
