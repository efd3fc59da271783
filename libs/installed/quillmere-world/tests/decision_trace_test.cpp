// The decision trace on the demo world: valid JSON Lines whose placed
// objects are the bake's lines, every reason to drop an object, exact
// numbers, and a changed scale that shows up first where it is used.

#include <quillmere/world/decision_trace.hpp>
#include "fetch_record.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>

#include <quillmere/dat/file_type/scene.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/profiles.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace world = quillmere_world;
using nlohmann::json;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The decision trace of `landblock` baked from `world`, line by line; no
// lines (and a failure) when the trace fails.
std::vector<std::string> trace_lines(const world::World& world, std::uint16_t landblock) {
    world::LandblockBaker baker(world);
    const auto trace = world::trace_landblock(baker, landblock);
    EXPECT_TRUE(trace.has_value());
    return trace ? lines_of(*trace) : std::vector<std::string>{};
}

// The value a trace number stands for, read from its hexadecimal half.
double exact_value(const std::string& number) {
    const std::string exact = number.substr(number.find(' ') + 1);
    return std::strtod(exact.c_str(), nullptr);
}

}  // namespace

TEST(DecisionTrace, NumbersCarryTheirExactBits) {
    struct Case {
        float value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {12.5F, "12.5 0x1.9p+3"},
        {-0.0F, "-0 -0x0p+0"},
        {0.1F, "0.1 0x1.99999ap-4"},
        {FLT_MAX, "3.4028235e+38 0x1.fffffep+127"},
        {FLT_TRUE_MIN, "1e-45 0x0.000002p-126"},
        {std::numeric_limits<float>::infinity(), "inf 0x7F800000"},
        {-std::numeric_limits<float>::quiet_NaN(), "-nan 0xFFC00000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(world::trace_number(c.value), c.text);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(exact_value(c.text))),
                      std::bit_cast<std::uint32_t>(c.value))
                << c.text;
        }
    }
    EXPECT_EQ(world::trace_number(0.1), "0.1 0x1.999999999999ap-4");
    EXPECT_EQ(world::trace_number(std::bit_cast<double>(0x3DEFFFFFF79322D5ULL)),
              "2.3283064e-10 0x1.ffffff79322d5p-33");
}

// Every landblock of the square: each line is a JSON object, the first and
// last lines frame it, there is a line per vertex and per object, the
// placed objects' placements are the bake's lines in order, and every
// reason to drop an object the check can meet occurs.
TEST(DecisionTrace, PlacedObjectsAreTheBakesLinesAndEveryDropReasonAppears) {
    auto opened = world::World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(opened.has_value());
    world::LandblockBaker tracing(*opened);
    world::LandblockBaker plain(*opened);
    std::set<std::string> fates;
    std::size_t traced = 0;
    for (const std::uint16_t landblock : world::landblock_rectangle(0xA3AE, 0xAFBA)) {
        SCOPED_TRACE(quillmere_dat::file_ids::landblock_hex(landblock));
        const auto trace = world::trace_landblock(tracing, landblock);
        const std::string expected = plain.lines(landblock);
        (void)tracing.take_problems();
        if (!trace) {
            EXPECT_EQ(expected, "");
            continue;
        }
        ++traced;
        const auto lines = lines_of(*trace);
        ASSERT_GE(lines.size(), 2U);
        std::string placements;
        std::size_t vertices = 0;
        std::size_t objects = 0;
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            const json line = json::parse(lines[i]);
            if (line.contains("vertex")) {
                ++vertices;
                continue;
            }
            ASSERT_TRUE(line.contains("object")) << lines[i];
            ++objects;
            fates.insert(line.at("fate").get<std::string>());
            if (line.at("fate") == "placed") {
                // The embedded placement is the bake's line, byte for byte.
                const std::size_t at = lines[i].find("\"placement\":");
                placements += lines[i].substr(at + 12, lines[i].size() - at - 13) + "\n";
            }
        }
        EXPECT_EQ(placements, expected);
        const json first = json::parse(lines.front());
        const json last = json::parse(lines.back());
        EXPECT_EQ(first.at("landblock"), quillmere_dat::file_ids::landblock_hex(landblock));
        EXPECT_EQ(first.at("math"), "platform");
        EXPECT_EQ(last.at("vertices"), vertices);
        EXPECT_EQ(vertices, 81U);
        EXPECT_EQ(last.at("objects"), objects);
    }
    EXPECT_GT(traced, 160U);
    EXPECT_EQ(fates, (std::set<std::string>{"placed", "frequency", "skip marker", "bounds", "road", "no mesh",
                                            "overlap"}));
}

// A world that differs from the demo world only in one scene object's
// largest scale: the traces agree up to the first object line that works
// out that object's scale, and differ there in its scale.
TEST(DecisionTrace, AChangedScaleFirstDivergesWhereItIsUsed) {
    constexpr std::uint16_t landblock = 0xA9B4;
    auto original = world::World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(original.has_value());
    const auto lines = trace_lines(*original, landblock);
    ASSERT_FALSE(lines.empty());

    // The first object that got as far as its scale, with a scale drawn
    // between two bounds, and the scene it came from.
    std::size_t expected_line = 0;
    std::uint32_t scene_id = 0;
    std::uint32_t object_index = 0;
    std::uint32_t current_scene = 0;
    for (std::size_t i = 1; i + 1 < lines.size() && expected_line == 0; ++i) {
        const json line = json::parse(lines[i]);
        if (line.contains("scene")) current_scene = static_cast<std::uint32_t>(std::stoul(line.at("scene").get<std::string>(), nullptr, 16));
        if (line.contains("scale_draw")) {
            expected_line = i;
            scene_id = current_scene;
            object_index = line.at("object")[2].get<std::uint32_t>();
        }
    }
    ASSERT_NE(expected_line, 0U);

    auto scene = world::fetch_record<quillmere_dat::file_type::scene::Scene>(original->portal, scene_id);
    ASSERT_TRUE(scene.has_value());
    scene->objects.at(object_index).max_scale *= 1.5F;
    auto builder = quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1);
    builder.add_portal(scene_id, *scene);
    const fs::path folder = test_world::scratch() / "trace-changed-scale";
    fs::create_directories(folder);
    ASSERT_TRUE(builder.write(folder).has_value());

    auto changed = world::World::open(folder / quillmere_worldgen::portal_file_name,
                                      folder / quillmere_worldgen::cell_file_name);
    ASSERT_TRUE(changed.has_value());
    const auto changed_lines = trace_lines(*changed, landblock);
    ASSERT_FALSE(changed_lines.empty());

    std::size_t first_difference = 0;
    while (first_difference < lines.size() && first_difference < changed_lines.size() &&
           lines[first_difference] == changed_lines[first_difference]) {
        ++first_difference;
    }
    ASSERT_EQ(first_difference, expected_line) << lines[first_difference];
    const json a = json::parse(lines[expected_line]);
    const json b = json::parse(changed_lines[expected_line]);
    EXPECT_EQ(a.at("object"), b.at("object"));
    EXPECT_EQ(a.at("scale_draw"), b.at("scale_draw"));
    EXPECT_NE(a.at("scale"), b.at("scale"));
}

namespace {

// A footprint as the trace writes it, [min_x, min_y, max_x, max_y].
quillmere_scenery_bake::Footprint box_of(const json& numbers) {
    const auto at = [&](int i) { return static_cast<float>(exact_value(numbers.at(i).get<std::string>())); };
    return {at(0), at(1), at(2), at(3)};
}

}  // namespace

// Every frequency drop of the square says the threshold it was compared
// with (its vertex's) and that its frequency was not above it; every
// overlap drop names a building or an earlier placed object whose footprint
// its own overlaps, checked against the numbers of the trace itself.
TEST(DecisionTrace, DropsSayWhatTheyWereComparedWith) {
    auto opened = world::World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(opened.has_value());
    world::LandblockBaker baker(*opened);
    std::size_t frequency_drops = 0;
    std::size_t by_building = 0;
    std::size_t by_object = 0;
    for (const std::uint16_t landblock : world::landblock_rectangle(0xA3AE, 0xAFBA)) {
        SCOPED_TRACE(quillmere_dat::file_ids::landblock_hex(landblock));
        const auto trace = world::trace_landblock(baker, landblock);
        (void)baker.take_problems();
        if (!trace) continue;
        const auto lines = lines_of(*trace);
        json threshold;
        std::map<std::string, json> placed;  // footprints by object, as "[x,y,j]"
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            const json line = json::parse(lines[i]);
            if (line.contains("vertex")) {
                threshold = line.value("frequency_threshold", json());
                continue;
            }
            const std::string fate = line.at("fate");
            if (fate == "frequency") {
                ++frequency_drops;
                EXPECT_EQ(line.at("threshold"), threshold) << lines[i];
                EXPECT_EQ(line.at("comparison"), "frequency <= threshold") << lines[i];
                EXPECT_LE(exact_value(line.at("frequency")), exact_value(line.at("threshold"))) << lines[i];
            } else {
                EXPECT_FALSE(line.contains("threshold")) << lines[i];
            }
            if (fate == "placed") placed[line.at("object").dump()] = line.at("footprint");
            if (fate != "overlap") {
                EXPECT_FALSE(line.contains("overlapped")) << lines[i];
                continue;
            }
            const json& hit = line.at("overlapped");
            const auto own = box_of(line.at("footprint"));
            if (hit.contains("building")) {
                ++by_building;
                EXPECT_TRUE(own.overlaps(box_of(hit.at("footprint")))) << lines[i];
            } else {
                ++by_object;
                const auto earlier = placed.find(hit.at("object").dump());
                ASSERT_NE(earlier, placed.end()) << "placed before: " << lines[i];
                EXPECT_TRUE(own.overlaps(box_of(earlier->second))) << lines[i];
            }
        }
    }
    EXPECT_GT(frequency_drops, 100U);
    EXPECT_GT(by_building, 0U);
    EXPECT_GT(by_object, 0U);
}
