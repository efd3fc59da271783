// quillmere-dat dump, run as a child process on worlds made by the world
// generator. Each record's JSON is read back into a record of its kind (a
// missing, extra or misplaced member fails the read) and packed, and
// compared with the record decoded here: the bytes must equal those of
// the record decoded here, so every value, every float's bits included, came
// through. Also: the kind each id gives, the usage errors, the decoder's
// report for a damaged record, and the text of the numbers.

#include "awkward_world.hpp"
#include "json_text.hpp"
#include "record_from_json.hpp"
#include "written_archive.hpp"

#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/file_type/gfx_obj.hpp>
#include <quillmere/dat/file_type/region.hpp>
#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/landblock/cell_landblock.hpp>
#include <quillmere/dat/landblock/landblock_info.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/tool_support/command_line.hpp>
#include <quillmere/worldgen/model_content.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace fs = std::filesystem;
using namespace dat_tool_test;

namespace {

// The awkward world's ids and records, and its names for the record namespaces.
using namespace dump_test;
namespace game_time = quillmere_dat::file_type::game_time;
namespace object_desc = quillmere_dat::file_type::object_desc;
namespace setup_model = quillmere_dat::file_type::setup_model;
using quillmere_dat::file_ids::file_id_text;

// dump's usage errors point to its own --help.
const std::string hint = "Run 'quillmere-dat dump --help' for the options.\n";

// ---- Running dump on a record -----------------------------------------


// Dumps file `id` (with `options`) and checks the outcome against the record
// decoded here: its JSON reads back into the same record, bit for bit, or,
// when it does not decode, the tool reports the decoder's error and exits 1.
// Whether it decoded.
template <typename Record>
bool expect_dump(const fs::path& path, const quillmere_dat::DatDatabase& archive, std::uint32_t id,
                 const char* record_name, const std::string& options = "") {
    const std::string what = path.filename().string() + " " + file_id_text(id) + options;
    const Outcome dumped = dat("dump " + quote(path.string()) + " " + file_id_text(id) + options);
    const auto decoded = decode<Record>(archive, id);
    if (!decoded) {
        const auto report = quillmere_common::ContextError::wrap(
            std::string("decode ") + record_name + " " + file_id_text(id) + " in " + path.string(), decoded.error());
        EXPECT_EQ(dumped.status, 1) << what;
        EXPECT_EQ(dumped.stdout_text, "") << what;
        EXPECT_EQ(dumped.stderr_text, quillmere_tool_support::report_for_people(report)) << what;
        return false;
    }
    EXPECT_EQ(dumped.status, 0) << what << dumped.stderr_text;
    EXPECT_EQ(dumped.stderr_text, "") << what;
    Record read_back{};
    try {
        dump_test::record_from_json(dump_test::json::parse(dumped.stdout_text), read_back);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << what << ": " << error.what() << "\n" << dumped.stdout_text.substr(0, 2000);
        return true;
    }
    EXPECT_EQ(WorldBuilder::pack(read_back), WorldBuilder::pack(*decoded)) << what;
    // Counts as read are not packed; == compares them too, and every float
    // by its bits.
    EXPECT_TRUE(read_back == *decoded) << what;
    return true;
}

std::set<std::uint32_t> listed_scenes(const quillmere_dat::DatDatabase& portal) {
    std::set<std::uint32_t> scenes;
    const auto region = decode<region::Region>(portal, quillmere_dat::file_ids::region);
    EXPECT_TRUE(region.has_value());
    if (region && region->scene_desc) {
        for (const auto& type : region->scene_desc->scene_types) scenes.insert(type.scenes.begin(), type.scenes.end());
    }
    return scenes;
}

std::string no_kind_error(std::uint32_t id, const fs::path& path) {
    return "Error: no kind of record follows from " + file_id_text(id) + " in " + path.string() +
           ": name one with --type (region, terrain, objects, gfxobj, setup, scene)\n" + hint;
}

}  // namespace

// Every file of both archives of the demo world, by the kind its id gives:
// the scenes the region does not list need --type and are a usage error
// without it, and the three damaged records (a scene, a terrain and an
// objects record cut short) fail with the decoder's report. dump runs on the
// first record of each kind and on every damaged one; that every record's
// JSON reads back is export's test, which prints the same JSON in one
// process.
TEST(DumpTool, EachKindOfRecordOfTheDemoWorldReadsBackBitForBit) {
    QM_NEEDS_POSIX_SHELL();
    const auto& world = test_world::demo();
    const auto archives = test_world::open_archives(world.portal, world.cell);
    ASSERT_TRUE(archives);
    const auto& [portal, cell] = *archives;
    const std::set<std::uint32_t> listed = listed_scenes(portal);

    std::map<std::string, int> decoded;
    std::vector<std::string> damaged;
    // Dumps `id` when it is the first of its kind or does not decode.
    const auto check = [&]<typename Record>(std::type_identity<Record>, const fs::path& path,
                                            const quillmere_dat::DatDatabase& archive, std::uint32_t id,
                                            const char* record_name, const char* kind,
                                            const std::string& options = "") {
        const bool decodes = decode<Record>(archive, id).has_value();
        if (decodes && decoded[kind] > 0) {
            ++decoded[kind];
            return;
        }
        if (kind == std::string_view("unlisted scene")) {
            const Outcome refused = dat("dump " + quote(path.string()) + " " + file_id_text(id));
            EXPECT_EQ(refused.status, 2) << file_id_text(id);
            EXPECT_EQ(refused.stderr_text, no_kind_error(id, path));
        }
        const bool dumped = expect_dump<Record>(path, archive, id, record_name, options);
        EXPECT_EQ(dumped, decodes) << file_id_text(id);
        if (dumped) ++decoded[kind];
        else damaged.push_back(file_id_text(id));
    };
    for (const auto& entry : portal.entries()) {
        const std::uint32_t id = entry.id;
        const auto model = quillmere_dat::file_ids::model_kind(id);
        if (id == quillmere_dat::file_ids::region) {
            check(std::type_identity<region::Region>{}, world.portal, portal, id, "Region", "region");
        } else if (model == quillmere_dat::file_ids::graphics_object_kind) {
            check(std::type_identity<gfx_obj::GfxObj>{}, world.portal, portal, id, "GfxObj", "gfxobj");
        } else if (model == quillmere_dat::file_ids::setup_model_kind) {
            check(std::type_identity<setup_model::SetupModel>{}, world.portal, portal, id, "SetupModel", "setup");
        } else if (listed.contains(id)) {
            check(std::type_identity<scene::Scene>{}, world.portal, portal, id, "Scene", "scene");
        } else {
            check(std::type_identity<scene::Scene>{}, world.portal, portal, id, "Scene", "unlisted scene",
                  " --type scene");
        }
    }
    for (const auto& entry : cell.entries()) {
        if (quillmere_dat::file_ids::is_landblock_terrain(entry.id)) {
            check(std::type_identity<landblock::CellLandblock>{}, world.cell, cell, entry.id, "CellLandblock",
                  "terrain");
        } else {
            check(std::type_identity<landblock::LandblockInfo>{}, world.cell, cell, entry.id, "LandblockInfo",
                  "objects");
        }
    }
    EXPECT_EQ(damaged, (std::vector<std::string>{"0x12000FFE", "0xA7B2FFFF", "0xA8B3FFFE"}));
    for (const char* kind : {"region", "gfxobj", "setup", "scene", "unlisted scene", "terrain", "objects"}) {
        EXPECT_GT(decoded[kind], 0) << kind;
    }
}

// Records full of awkward floats and doubles (NaN payloads, infinities,
// negative zero, subnormals, the extremes), a tree tag that is not text, a
// tree as deep as the reader takes, and ids that both a landblock and a
// model could have.
TEST(DumpTool, AwkwardValuesReadBackBitForBit) {
    QM_NEEDS_POSIX_SHELL();
    const auto& world = awkward_world();
    const auto archives = test_world::open_archives(world.portal, world.cell);
    ASSERT_TRUE(archives);
    const auto& [portal, cell] = *archives;
    EXPECT_TRUE(expect_dump<region::Region>(world.portal, portal, quillmere_dat::file_ids::region, "Region"));
    EXPECT_TRUE(expect_dump<scene::Scene>(world.portal, portal, listed_scene, "Scene"));
    EXPECT_TRUE(expect_dump<scene::Scene>(world.portal, portal, unlisted_scene, "Scene", " --type scene"));
    // Only the portal archive holds the region: there 0x0100FFFF is a model,
    // in the cell archive a landblock's terrain.
    EXPECT_TRUE(expect_dump<gfx_obj::GfxObj>(world.portal, portal, model_id, "GfxObj"));
    EXPECT_TRUE(expect_dump<gfx_obj::GfxObj>(world.portal, portal, deep_model_id, "GfxObj"));
    EXPECT_TRUE(expect_dump<landblock::CellLandblock>(world.cell, cell, terrain_id, "CellLandblock"));
    EXPECT_TRUE(expect_dump<landblock::LandblockInfo>(world.cell, cell, objects_id, "LandblockInfo"));
    EXPECT_TRUE(expect_dump<setup_model::SetupModel>(world.portal, portal, setup_id, "SetupModel"));
    // --type wins over the kind the id gives.
    EXPECT_FALSE(expect_dump<landblock::CellLandblock>(world.portal, portal, kindless, "CellLandblock",
                                                       " --type terrain"));

    const std::string region = dat("dump " + quote(world.portal.string()) + " 0x13000000").stdout_text;
    for (const char* text : {"\"-nan 0xFFC12345\"", "\"nan 0x7F800001\"", "\"-nan 0xFFF8000000000001\"",
                             "\"-inf 0xFF800000\"", "-0.0,", "3.4028235e+38", "1e-45", "5e-324", "0.1,"}) {
        EXPECT_NE(region.find(text), std::string::npos) << text;
    }
}

TEST(DumpTool, UsageErrorsAndFailuresFollowTheConventions) {
    QM_NEEDS_POSIX_SHELL();
    const std::string portal = awkward_world().portal.string();
    struct Case {
        std::string arguments;
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"dump " + quote(portal), 2, "Error: ID is required\n" + hint},
        {"dump " + quote(portal) + " 12", 2,
         "Error: invalid id\n\nCaused by:\n    '12' is not a file id: expected 8 hexadecimal digits, e.g. "
         "0x01000001\n" + hint},
        {"dump " + quote(portal) + " 0x12000001 --type Scene", 2,
         "Error: unknown kind 'Scene': expected one of region, terrain, objects, gfxobj, setup, scene\n" + hint},
        {"dump " + quote(portal) + " 0x05000001", 2, no_kind_error(kindless, portal)},
        {"dump " + quote(portal) + " 0x12000002", 2, no_kind_error(unlisted_scene, portal)},
        {"dump " + quote(portal) + " 0x0BADF00D", 1, "Error: 0x0BADF00D is not in " + portal + "\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = dat(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments;
        EXPECT_EQ(outcome.stderr_text, c.error) << c.arguments;
        EXPECT_EQ(outcome.stdout_text, "") << c.arguments;
    }

    // A record that does not decode is told in one sentence with its fields;
    // where the decoder declares them, and the framed backtrace, only with
    // --verbose.
    const std::string cell = test_world::demo().cell.string();
    const std::string damaged = "dump " + quote(cell) + " 0xA7B2FFFF";
    const Outcome plain = dat(damaged);
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.stderr_text, "Error: decode CellLandblock 0xA7B2FFFF in " + cell +
                                     "\n\nCaused by:\n    failed to fill whole buffer, while parsing field 'height' "
                                     "in CellLandblock\n");
    const Outcome verbose = dat("--verbose " + damaged);
    EXPECT_EQ(verbose.status, 1);
    EXPECT_NE(verbose.stderr_text.find("Backtrace"), std::string::npos) << verbose.stderr_text;
    EXPECT_NE(verbose.stderr_text.find("cell_landblock.cpp:"), std::string::npos) << verbose.stderr_text;
    EXPECT_EQ(verbose.stderr_text.find('\x1b'), std::string::npos) << "no styling into a pipe";

    const Outcome help = dat("dump --help");
    EXPECT_EQ(help.status, 0);
    for (const char* text :
         {"ARCHIVE", "ID", "--type KIND", "region", "terrain", "objects", "gfxobj", "setup", "scene"}) {
        EXPECT_NE(help.stdout_text.find(text), std::string::npos) << text;
    }
}

// The text of a float reads back to its bits both ways a reader may take:
// as a float, or as a double then narrowed. It is the float's shortest text
// but for 0x15AE43FD, whose shortest text would narrow to its neighbour.
TEST(DumpJson, FloatsReadBackToTheirBitsAsFloatsAndAsDoubles) {
    using quillmere_dat_tool::json_number;
    using quillmere_dat_tool::json_text;
    for (const std::uint32_t bits : awkward_float_bits) {
        const float value = std::bit_cast<float>(bits);
        const std::string text = json_text(json_number(value));
        if (!std::isfinite(value)) continue;
        char shortest[32];
        const std::string shortest_text(shortest, std::to_chars(shortest, shortest + sizeof shortest, value).ptr);
        if (bits != 0x15AE43FD && bits != 0x95AE43FD) {
            std::string expected = shortest_text;
            if (expected.find_first_of(".e") == std::string::npos) expected += ".0";
            EXPECT_EQ(text, expected + "\n") << std::hex << bits;
        } else {
            EXPECT_NE(text, shortest_text + "\n");
        }
        float as_float = 0.0F;
        double as_double = 0.0;
        std::from_chars(text.data(), text.data() + text.size() - 1, as_float);
        std::from_chars(text.data(), text.data() + text.size() - 1, as_double);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(as_float), bits) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(as_double)), bits) << text;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(nlohmann::json::parse(text).get<double>())), bits) << text;
    }
    struct Case {
        std::uint32_t bits;
        std::string text;
    };
    for (const auto& [bits, text] : std::vector<Case>{{0x80000000, "-0.0"},
                                                       {0x3F800000, "1.0"},
                                                       {0x3DCCCCCD, "0.1"},
                                                       {0x00000001, "1e-45"},
                                                       {0x7F7FFFFF, "3.4028235e+38"},
                                                       {0x4B800001, "16777218.0"},
                                                       {0x7F800000, "\"inf 0x7F800000\""},
                                                       {0xFF800000, "\"-inf 0xFF800000\""},
                                                       {0x7FC00000, "\"nan 0x7FC00000\""},
                                                       {0xFFC12345, "\"-nan 0xFFC12345\""}}) {
        EXPECT_EQ(json_text(json_number(std::bit_cast<float>(bits))), text + "\n");
    }
    for (const auto& [bits, text] : std::vector<std::pair<std::uint64_t, std::string>>{
             {0x8000000000000000, "-0.0"},
             {0x3FB999999999999A, "0.1"},
             {0x0000000000000001, "5e-324"},
             {0x7FEFFFFFFFFFFFFF, "1.7976931348623157e+308"},
             {0xFFF0000000000000, "\"-inf 0xFFF0000000000000\""},
             {0xFFF8000000000001, "\"-nan 0xFFF8000000000001\""}}) {
        EXPECT_EQ(json_text(json_number(std::bit_cast<double>(bits))), text + "\n");
    }
}

TEST(DumpJson, TextsAreEscapedWhereJsonNeedsItAndOtherwiseKept) {
    using quillmere_dat_tool::Json;
    const Json value = quillmere_dat_tool::JsonObject()
                           .add("plain 0x01", "A-z ~ {}")
                           .add("back\\slash", "tab\t")
                           .add("utf-8", "w\xC3\xB6rld")
                           .add("cut", "x\xC3")
                           .take();
    EXPECT_EQ(quillmere_dat_tool::json_line(value),
              "{\"plain 0x01\": \"A-z ~ {}\", \"back\\\\slash\": \"tab\\t\", \"utf-8\": \"w\xC3\xB6rld\", "
              "\"cut\": \"x\xEF\xBF\xBD\"}");
}

TEST(DumpJson, ContainersOfScalarsStayOnOneLine) {
    using quillmere_dat_tool::Json;
    const Json value = quillmere_dat_tool::JsonObject()
                           .add("ids", Json::array({1, 2}))
                           .add("nested", Json::array({Json::object({{"a", "q\"\n"}}), Json::array()}))
                           .add("empty", Json::object())
                           .take();
    EXPECT_EQ(quillmere_dat_tool::json_text(value),
              "{\n"
              "  \"ids\": [1, 2],\n"
              "  \"nested\": [\n"
              "    {\"a\": \"q\\\"\\n\"},\n"
              "    []\n"
              "  ],\n"
              "  \"empty\": {}\n"
              "}\n");
}

// Every float, both ways of reading it back. Minutes of work, so it runs
// only when asked for: quillmere-dat-tool-tests --gtest_also_run_disabled_tests
// --gtest_filter=DumpJson.DISABLED_EveryFloatReadsBackThroughItsText
TEST(DumpJson, DISABLED_EveryFloatReadsBackThroughItsText) {
    std::uint64_t wrong = 0;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFU; ++bits) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        const std::string text = quillmere_dat_tool::json_text(quillmere_dat_tool::json_number(value));
        float as_float = 0.0F;
        double as_double = 0.0;
        std::from_chars(text.data(), text.data() + text.size() - 1, as_float);
        std::from_chars(text.data(), text.data() + text.size() - 1, as_double);
        if (std::bit_cast<std::uint32_t>(as_float) != bits ||
            std::bit_cast<std::uint32_t>(static_cast<float>(as_double)) != bits) {
            if (++wrong <= 10) ADD_FAILURE() << std::hex << bits << " " << text;
        }
    }
    EXPECT_EQ(wrong, 0U);
}
