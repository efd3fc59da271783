#pragma once

// The archive the quillmere-dat tests look into, written by the archive
// writer so every expected id and byte is known, and a way to run the tool.

#include <quillmere/dat/dat_writer.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dat_tool_test {

// A run's outcome, and a path or argument quoted for its command line.
using test_world::Outcome;
using test_world::quote;

inline Outcome dat(const std::string& arguments) {
    return test_world::run_command(test_world::quote(QUILLMERE_DAT_EXE) + " " + arguments);
}

struct WrittenArchive {
    std::filesystem::path path;
    std::map<std::uint32_t, std::vector<std::uint8_t>> files;  // as given to the writer
    std::map<std::uint32_t, bool> compressed;
};

// Files of many sizes, every third one compressed, two landblock records,
// and ids at both ends of the range, in blocks of 256 bytes.
inline const WrittenArchive& archive() {
    static const WrittenArchive built = [] {
        WrittenArchive b;
        b.path = test_world::scratch() / "dat-tool" / "archive.dat";
        std::filesystem::create_directories(b.path.parent_path());
        quillmere_dat::DatWriter writer(256);
        std::vector<std::uint32_t> ids = {0x00000000, 0xA9B4FFFE, 0xA9B4FFFF, 0xFFFFFFFF};
        for (std::uint32_t i = 0; i < 300; ++i) ids.push_back(0x01000000 + i * 7);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            std::vector<std::uint8_t> bytes(k * 13 % 700);
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 17 + k);
            const bool compressed = k % 3 == 0;
            b.files[ids[k]] = bytes;
            b.compressed[ids[k]] = compressed;
            writer.add_file(ids[k], std::move(bytes), compressed);
        }
        EXPECT_TRUE(writer.write(b.path).has_value());
        return b;
    }();
    return built;
}

}  // namespace dat_tool_test
