#pragma once

// Generated worlds written into a folder of their own and read back, for the
// generator's tests.

#include <quillmere/worldgen/world_builder.hpp>

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace written_world {

namespace fs = std::filesystem;

// A folder under the system's temporary folder named after the running
// test and `name`, empty at first and removed with this object.
class Folder {
public:
    explicit Folder(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("worldgen-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + name)) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder() { fs::remove_all(path_); }

    [[nodiscard]] const fs::path& path() const noexcept { return path_; }

private:
    fs::path path_;
};

// Both archives of a world, written and opened again.
struct Archives {
    quillmere_dat::DatDatabase portal;
    quillmere_dat::DatDatabase cell;
};

inline std::optional<Archives> write_and_open(const quillmere_worldgen::WorldBuilder& world, const Folder& folder) {
    const auto written = world.write(folder.path());
    EXPECT_TRUE(written.has_value()) << (written ? "" : written.error().display());
    auto portal = quillmere_dat::DatDatabase::open(folder.path() / quillmere_worldgen::portal_file_name);
    auto cell = quillmere_dat::DatDatabase::open(folder.path() / quillmere_worldgen::cell_file_name);
    EXPECT_TRUE(portal.has_value() && cell.has_value());
    if (!portal || !cell) return std::nullopt;
    return Archives{std::move(*portal), std::move(*cell)};
}

// File `id` of `archive` decoded as `Record`; nothing when the archive does
// not list it or it does not decode.
template <typename Record>
std::optional<Record> read(const quillmere_dat::DatDatabase& archive, std::uint32_t id) {
    const auto bytes = archive.get_file(id);
    if (!bytes) return std::nullopt;
    quillmere_dat::utils::ByteReader reader(*bytes);
    auto record = Record::unpack(reader);
    if (!record) return std::nullopt;
    return std::move(*record);
}

// A region of one terrain type, which grows scene type 0, the only scene
// type, which lists `scenes`.
inline void expect_one_scene_type(const quillmere_dat::file_type::region::Region& region,
                                  const std::vector<std::uint32_t>& scenes) {
    ASSERT_TRUE(region.scene_desc.has_value());
    ASSERT_EQ(region.terrain_desc.terrain_types.size(), 1U);
    EXPECT_EQ(region.terrain_desc.terrain_types[0].scene_types, std::vector<std::uint32_t>{0});
    ASSERT_EQ(region.scene_desc->scene_types.size(), 1U);
    EXPECT_EQ(region.scene_desc->scene_types[0].scenes, scenes);
}

// Every file of `archive`, in id order.
inline std::vector<std::vector<std::uint8_t>> all_files(const quillmere_dat::DatDatabase& archive) {
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::uint32_t id : archive.file_ids()) {
        auto bytes = archive.get_file(id);
        EXPECT_TRUE(bytes.has_value()) << std::hex << id;
        files.push_back(bytes ? std::move(*bytes) : std::vector<std::uint8_t>{});
    }
    return files;
}

}  // namespace written_world
