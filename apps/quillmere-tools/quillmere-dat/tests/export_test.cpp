// quillmere-dat export, run as a child process on the demo world: every
// line reads back into its record, which packs to the archive's own bytes;
// the records the world damages on purpose are listed, not written.

#include "record_from_json.hpp"
#include "written_archive.hpp"

#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/world_builder.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <variant>

namespace fs = std::filesystem;
using namespace dat_tool_test;
namespace archive_diff = quillmere_archive_diff;

namespace {

// The record a line holds, read back from its JSON and packed.
std::vector<std::uint8_t> packed_from_json(archive_diff::RecordKind kind, const dump_test::json& record) {
    // Any record of the kind will do to start from: every member is read.
    archive_diff::DecodedRecord read_back;
    switch (kind) {
        case archive_diff::RecordKind::region: read_back.emplace<0>(); break;
        case archive_diff::RecordKind::terrain: read_back.emplace<1>(); break;
        case archive_diff::RecordKind::objects: read_back.emplace<2>(); break;
        case archive_diff::RecordKind::gfxobj: read_back.emplace<3>(); break;
        case archive_diff::RecordKind::setup: read_back.emplace<4>(); break;
        case archive_diff::RecordKind::scene: read_back.emplace<5>(); break;
    }
    return std::visit(
        [&](auto& decoded) {
            dump_test::record_from_json(record, decoded);
            return quillmere_worldgen::WorldBuilder::pack(decoded);
        },
        read_back);
}

// Exports `archive_path` and checks every line against the archive; the ids
// exported.
std::set<std::uint32_t> expect_round_trip(const fs::path& archive_path, const std::string& name) {
    const fs::path out = test_world::scratch() / ("export-" + name + ".jsonl");
    const Outcome exported = dat("export " + quote(archive_path.string()) + " " + quote(out.string()));
    // The demo world damages a few records of both archives on purpose.
    EXPECT_EQ(exported.status, 1) << exported.stderr_text;
    EXPECT_NE(exported.stderr_text.find("records could not be decoded and were not written:\n"), std::string::npos)
        << exported.stderr_text;

    auto archive = quillmere_dat::DatDatabase::open(archive_path);
    EXPECT_TRUE(archive.has_value());
    if (!archive) return {};
    const auto rule = archive_diff::KindRule::of(*archive);
    std::set<std::uint32_t> ids;
    std::istringstream lines(test_world::slurp(out));
    for (std::string line; std::getline(lines, line);) {
        const auto parsed = dump_test::json::parse(line);
        const auto id = static_cast<std::uint32_t>(std::stoul(parsed.at("id").get<std::string>(), nullptr, 16));
        const auto kind = rule.kind_of(id);
        EXPECT_TRUE(kind.has_value()) << line.substr(0, 100);
        if (!kind) continue;
        EXPECT_EQ(parsed.at("kind").get<std::string>(), quillmere_dat::record_kind_name(*kind));
        ids.insert(id);
        try {
            EXPECT_EQ(packed_from_json(*kind, parsed.at("record")), archive->get_file(id).value())
                << quillmere_dat::file_ids::file_id_text(id);
        } catch (const nlohmann::json::exception& error) {
            ADD_FAILURE() << quillmere_dat::file_ids::file_id_text(id) << ": " << error.what();
        }
    }
    return ids;
}

}  // namespace

TEST(DatExport, EveryLineReadsBackIntoItsRecordWhichPacksToTheArchivesBytes) {
    QM_NEEDS_POSIX_SHELL();
    const auto portal = expect_round_trip(test_world::demo().portal, "portal");
    const auto cell = expect_round_trip(test_world::demo().cell, "cell");
    EXPECT_TRUE(portal.contains(quillmere_dat::file_ids::region));
    EXPECT_TRUE(portal.contains(0x12000001));  // a scene: known from the region's lists
    EXPECT_TRUE(cell.contains(0xA9B4FFFF));
    // The truncated ones are left out.
    EXPECT_FALSE(portal.contains(0x12000FFE));
    EXPECT_FALSE(cell.contains(0xA7B2FFFF));
}

TEST(DatExport, KindAndIdsSelectStandardOutputAndAcceptingDamage) {
    QM_NEEDS_POSIX_SHELL();
    const Outcome scenes = dat("export " + quote(test_world::demo().portal.string()) +
                               " - --kind scene --ids 12000001-12000006 --accept-damaged");
    EXPECT_EQ(scenes.status, 0) << scenes.stderr_text;
    std::istringstream lines(scenes.stdout_text);
    std::vector<std::string> ids;
    for (std::string line; std::getline(lines, line);) {
        const auto parsed = dump_test::json::parse(line);
        EXPECT_EQ(parsed.at("kind"), "scene");
        ids.push_back(parsed.at("id").get<std::string>());
        EXPECT_TRUE(line.starts_with("{\"id\": \"" + ids.back() + "\", \"kind\": \"scene\", \"record\": {\"id\": "))
            << line.substr(0, 80);
    }
    // The region lists 0x12000002 and 0x12000003 nowhere: they are of no known kind.
    EXPECT_EQ(ids, (std::vector<std::string>{"0x12000001", "0x12000004", "0x12000005", "0x12000006"}));

    const Outcome damaged =
        dat("export " + quote(test_world::demo().cell.string()) + " - --ids A7B2 --accept-damaged");
    EXPECT_EQ(damaged.status, 0);
    EXPECT_NE(damaged.stderr_text.find("  0xA7B2FFFF: decode CellLandblock: failed to fill whole buffer"),
              std::string::npos)
        << damaged.stderr_text;

    const Outcome unknown = dat("export " + quote(test_world::demo().cell.string()) + " - --kind landscape");
    EXPECT_EQ(unknown.status, 2);
}
