// The map of the demo world: well-formed, one marker per placement of the
// bake, one marker per dropped object, and terrain split as the baker's
// height model splits it; a crowded world's largest map stays a size a
// browser draws.

#include "map_command.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/scenery_map/map_data.hpp>
#include <quillmere/scenery_map/palette.hpp>
#include <quillmere/scenery_map/render_svg.hpp>
#include <quillmere/scenery_map/svg_text.hpp>
#include <quillmere/test_support/svg_elements.hpp>
#include <quillmere/test_support/xml_check.hpp>

#include <quillmere/scenery_bake/height.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace fs = std::filesystem;
using quillmere_scenery_bake::ObjectFate;
using namespace quillmere_scenery_map;
using namespace scenery_map;
using namespace svg_elements;

namespace {

quillmere_world::World open_demo() {
    auto world = quillmere_world::World::open(test_world::demo().portal, test_world::demo().cell);
    EXPECT_TRUE(world.has_value());
    return std::move(*world);
}

}  // namespace

TEST(SceneryMap, OneMarkerPerPlacementOfTheBakeWithItsTooltip) {
    const auto world = open_demo();
    const auto square = quillmere_world::landblock_rectangle(0xA3AE, 0xAFBA);
    const MapData map = collect_map(world, square, false);
    const auto elements = parsed(drawn(map, "A3AE-AFBA"));
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().name, "svg");
    EXPECT_EQ(elements.front().attributes.at("xmlns"), "http://www.w3.org/2000/svg");

    const auto markers = with_class(elements, "placement");
    EXPECT_EQ(std::to_string(markers.size()), test_world::golden().at("placements"));
    EXPECT_TRUE(with_class(elements, "drop").empty());
    for (const auto* marker : markers) EXPECT_EQ(marker->name, "path");

    // The first marker is the square's first placement.
    const ConsideredObject* first = nullptr;
    std::uint16_t first_landblock = 0;
    for (const auto& entry : map.landblocks) {
        if (!entry.placed.empty()) {
            first = &entry.placed.front().object;
            first_landblock = entry.landblock;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    const auto& p = first->placement;
    const std::string title = title_of(elements, markers.front());
    for (const std::string& part : std::vector<std::string>{"model " + quillmere_dat::file_ids::file_id_text(p.obj_id), "x " + svg::number(p.x) + ", y " + svg::number(p.y),
          "landblock " + quillmere_dat::file_ids::landblock_hex(first_landblock), "height " + svg::number(p.z),
          "scale " + svg::number(p.scale, 3),
          "vertex (" + std::to_string(p.source_cell_x) + ", " + std::to_string(p.source_cell_y) + "), object " +
              std::to_string(p.source_obj_idx)}) {
        EXPECT_NE(title.find(part), std::string::npos) << part << " in " << title;
    }

    // Every landblock has its border and id; the one without terrain says
    // so, and the one whose terrain is damaged says that instead.
    EXPECT_EQ(with_class(elements, "lb-border").size(), 169U + 1U);  // and the legend's sample
    EXPECT_EQ(with_class(elements, "no-terrain").size(), 1U + 1U);
    EXPECT_EQ(with_class(elements, "no-terrain-label").size(), 1U);
    std::size_t labels = 0;
    for (const auto* label : with_class(elements, "lb-label")) labels += label->text.size() == 4 ? 1 : 0;
    EXPECT_EQ(labels, 169U);
}

TEST(SceneryMap, DropsAreDrawnByReasonWithoutChangingThePlacements) {
    const auto world = open_demo();
    const auto square = quillmere_world::landblock_rectangle(0xA8B3, 0xAAB5);
    const MapData plain = collect_map(world, square, false);
    const MapData with_drops = collect_map(world, square, true);

    std::size_t placed = 0;
    std::map<std::string, std::size_t> drops;
    ASSERT_EQ(plain.landblocks.size(), with_drops.landblocks.size());
    for (std::size_t i = 0; i < plain.landblocks.size(); ++i) {
        const auto& a = plain.landblocks[i];
        const auto& b = with_drops.landblocks[i];
        ASSERT_EQ(a.placed.size(), b.placed.size());
        for (std::size_t j = 0; j < a.placed.size(); ++j) {
            EXPECT_EQ(a.placed[j].object.placement, b.placed[j].object.placement);
        }
        EXPECT_TRUE(a.dropped.empty());
        placed += b.placed.size();
        for (const auto& object : b.dropped) {
            EXPECT_NE(object.object.fate, ObjectFate::placed);
            ++drops["drop drop-" + std::string(palette::fate_slug(object.object.fate))];
        }
    }

    const auto elements = parsed(drawn(with_drops, "A8B3-AAB5"));
    EXPECT_EQ(with_class(elements, "placement").size(), placed);
    std::map<std::string, std::size_t> drawn;
    for (const auto* element : with_class(elements, "drop")) {
        if (element->parent != static_cast<std::size_t>(-1) &&
            elements[element->parent].attributes.count("class") != 0 &&
            elements[element->parent].attributes.at("class") == "drops") {
            ++drawn[element->attributes.at("class")];
            EXPECT_NE(title_of(elements, element).find("dropped: "), std::string::npos);
        }
    }
    EXPECT_EQ(drawn, drops);
    EXPECT_GE(drops.size(), 5U) << "several reasons occur in these nine landblocks";
}

TEST(SceneryMap, TerrainTrianglesFollowTheHeightModelsSplit) {
    // A cell whose far corner alone is raised: at its centre the triangle
    // model gives half the corner's height when the diagonal rises from
    // (X0, Y0) to (X1, Y1), and zero otherwise.
    std::size_t rising = 0;
    for (const std::uint16_t landblock : {std::uint16_t{0xA9B4}, std::uint16_t{0x0000}, std::uint16_t{0xFFFF}}) {
        for (unsigned cx = 0; cx < 8; ++cx) {
            for (unsigned cy = 0; cy < 8; ++cy) {
                quillmere_scenery_bake::height::HeightGrid grid{};
                grid[(cx + 1) * 9 + cy + 1] = 10.0F;
                const float centre = quillmere_scenery_bake::height::triangle_plane_height_from_grid(
                    grid, landblock, 24.0F * static_cast<float>(cx) + 12.0F, 24.0F * static_cast<float>(cy) + 12.0F);
                const bool split = cell_split_rising(landblock, cx, cy);
                EXPECT_EQ(centre, split ? 5.0F : 0.0F) << landblock << " " << cx << " " << cy;
                rising += split ? 1 : 0;
            }
        }
    }
    EXPECT_GT(rising, 0U);
    EXPECT_LT(rising, 3U * 64U);
}

TEST(SceneryMap, TheLargestMapOfACrowdedWorldStaysASizeABrowserDraws) {
    // 32 x 32 landblocks of the large world: some 89 000 placed and 164 000
    // dropped objects. Drawn with a polygon per terrain triangle and an
    // element per drop it was 64 MB, which took a browser 40 s.
    auto world = quillmere_world::World::open(test_world::world(quillmere_worldgen::Profile::large).portal,
                                              test_world::world(quillmere_worldgen::Profile::large).cell);
    ASSERT_TRUE(world.has_value());
    const MapData map = collect_map(*world, quillmere_world::landblock_rectangle(0xA0A0, 0xBFBF), true);
    std::size_t placed = 0;
    std::size_t dropped = 0;
    for (const auto& entry : map.landblocks) placed += entry.placed.size(), dropped += entry.dropped.size();
    ASSERT_GT(dropped, most_drops_with_tooltips);
    const std::string svg = drawn(map, "A0A0-BFBF");
    EXPECT_LT(svg.size(), 40'000'000U);
    EXPECT_EQ(test_world::count_occurrences(svg, "class=\"placement\""), placed);
    EXPECT_EQ(test_world::count_occurrences(svg, "<image "), 1U);
    EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(SceneryMap, TextIsEscapedAndNumbersAreShort) {
    EXPECT_EQ(svg::escaped("a<b & \"c\" 'd'>"), "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;");
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const std::vector<Case> cases = {
        {12.5, 2, "12.5"},  {192.0, 2, "192"}, {-0.25, 2, "-0.25"},      {-0.001, 2, "0"},
        {1.0 / 3, 3, "0.333"}, {1e300, 2, "1000000000"}, {std::nan(""), 2, "0"}, {-1e300, 1, "-1000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(svg::number(c.value, c.decimals), c.text) << c.value;
}

TEST(SceneryMap, RefusesMapsTooLargeToView) {
    const fs::path out = test_world::scratch() / "too-large.svg";
    MapRequest request{{test_world::demo().portal, test_world::demo().cell},
                       quillmere_tool_support::LandblockRectangle{0x0000, 0x2020}, "0000-2020", false, {MapOutput::Kind::svg_file, out}};
    const auto result = run_map(request, {});
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().usage);
    EXPECT_EQ(result.error().error.message(),
              "too many landblocks for one map: 0000-2020 spans 1089, at most 1024 (32 \u00D7 32) fit");
    EXPECT_FALSE(fs::exists(out));
}

TEST(XmlCheck, RejectsWhatABrowsersParserRejects) {
    EXPECT_TRUE(xml_check::parse("<?xml version=\"1.0\"?>\n<svg a=\"1\" b='&amp;'><g><title>x &lt; y</title></g><rect/></svg>\n")
                    .has_value());
    for (const char* bad : {
             "<svg><g></svg>",                  // unclosed
             "<svg><g></h></svg>",              // mismatched
             "<svg>a & b</svg>",                // bare ampersand
             "<svg>&nbsp;</svg>",               // entity XML does not define
             "<svg a=\"<\"/>",                  // '<' in an attribute
             "<svg a=\"1\" a=\"2\"/>",          // repeated attribute
             "<svg a=1/>",                      // unquoted
             "<svg/><svg/>",                    // two roots
             "<svg a=\"1\"b=\"2\"/>",           // attributes run together
         }) {
        EXPECT_FALSE(xml_check::parse(bad).has_value()) << bad;
    }
}

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

// The demo square holds A7B2's damaged terrain, A8B3's damaged objects and
// a damaged scene most landblocks use: each landblock that met one is
// hatched whole, with the records and the decoder's reasons as its tooltip,
// apart from the landblocks that simply have no terrain; what each record
// takes away is said once, in the legend.
TEST(SceneryMap, ADamagedLandblockIsDrawnApartFromAnAbsentOne) {
    const auto world = open_demo();
    const MapData map = collect_map(world, quillmere_world::landblock_rectangle(0xA3AE, 0xAFBA), false);
    std::size_t absent = 0;
    std::size_t with_damage = 0;
    for (const auto& entry : map.landblocks) {
        absent += !entry.terrain && entry.damage.empty() ? 1 : 0;
        with_damage += entry.damage.empty() ? 0 : 1;
    }
    const auto elements = parsed(drawn(map, "A3AE-AFBA"));

    EXPECT_EQ(with_class(elements, "no-terrain-label").size(), absent);
    const auto groups = with_class(elements, "damaged");
    EXPECT_EQ(groups.size(), with_damage);
    std::set<std::string> tooltips;
    for (const auto* group : groups) tooltips.insert(title_of(elements, group).substr(0, 12));
    EXPECT_EQ(tooltips, (std::set<std::string>{"0xA7B2FFFF: ", "0xA8B3FFFE: ", "0x12000FFE: "}));

    std::map<std::string, int> said;  // texts of the map by their start
    for (const auto& element : elements) {
        if (element.name == "text") ++said[element.text];
    }
    std::size_t scene_users = 0;
    for (const auto& record : map.damage.portal_records()) {
        if (record.file_id == 0x12000FFE) scene_users = record.landblocks.size();
    }
    for (const std::string& line : {std::string("0xA7B2FFFF terrain"), std::string("0xA8B3FFFE objects"),
                                    "0x12000FFE scene, " + std::to_string(scene_users) + " landblocks:",
                                    std::string("damaged: no buildings"), std::string("damaged: nothing baked"),
                                    std::string("damaged: it places nothing")}) {
        EXPECT_EQ(said[line], 1) << line;
    }
}

// Every dropped object's tooltip gives the numbers its test compared, and
// they agree with the test: a frequency not above its threshold, a slope
// outside its range, a position outside the landblock, road bits set.
TEST(SceneryMap, DropTooltipsGiveTheNumbersTheTestCompared) {
    const auto world = open_demo();
    const MapData map = collect_map(world, quillmere_world::landblock_rectangle(0xA8B3, 0xAAB5), true);
    const auto elements = parsed(drawn(map, "A8B3-AAB5"));
    std::map<std::string, std::size_t> checked;
    for (const auto* drop : with_class(elements, "drop")) {
        const auto lines = lines_of(title_of(elements, drop));
        ASSERT_GE(lines.size(), 3U);
        const std::string fate = lines[0].substr(std::string("dropped: ").size());
        const std::string& figures = lines[1];
        ++checked[fate];
        if (fate == "frequency") {
            const auto above = figures.find(", not above its vertex's threshold ");
            ASSERT_TRUE(figures.starts_with("frequency ") && above != std::string::npos) << figures;
            const double frequency = std::stod(figures.substr(10, above - 10));
            const double threshold = std::stod(figures.substr(above + 35));
            EXPECT_LE(frequency, threshold) << figures;
        } else if (fate == "skip marker") {
            EXPECT_TRUE(figures.starts_with("skip marker ") && !figures.starts_with("skip marker 0")) << figures;
        } else if (fate == "bounds") {
            EXPECT_TRUE(figures.starts_with("x ") && figures.ends_with(": outside 0 \u2026 192")) << figures;
        } else if (fate == "road") {
            EXPECT_TRUE(figures.starts_with("on a road: vertex (") && !figures.ends_with("road bits 0")) << figures;
        } else if (fate == "no mesh") {
            EXPECT_TRUE(figures.starts_with("model 0x") && figures.ends_with(" has no mesh (missing or undecodable)"))
                << figures;
        } else if (fate == "overlap") {
            EXPECT_TRUE(figures.starts_with("footprint x ") &&
                        figures.ends_with(" overlaps a building or an object placed before it"))
                << figures;
        } else {
            ADD_FAILURE() << fate << ": " << figures;
        }
    }
    EXPECT_GE(checked.size(), 5U);
}

// The demo square's placements: no model is drawn in a grey (today's
// colours for the models the legend leaves out), and models have colours
// apart from each other.
TEST(SceneryMap, PlacementsWearColoursThatTellTheirModelsApart) {
    const auto world = open_demo();
    const MapData map = collect_map(world, quillmere_world::landblock_rectangle(0xA3AE, 0xAFBA), false);
    const auto elements = parsed(drawn(map, "A3AE-AFBA"));
    std::map<std::string, std::set<std::string>> models_by_fill;
    std::set<std::string> models;
    for (const auto* marker : with_class(elements, "placement")) {
        const std::string title = title_of(elements, marker);
        const std::string model = title.substr(title.find("0x"), 10);
        models.insert(model);
        models_by_fill[marker->attributes.at("fill")].insert(model);
    }
    ASSERT_GT(models.size(), 20U);
    for (const auto& [fill, wearing] : models_by_fill) {
        const auto channel = [&](std::size_t at) { return std::stoi(fill.substr(at, 2), nullptr, 16); };
        const int high = std::max({channel(1), channel(3), channel(5)});
        const int low = std::min({channel(1), channel(3), channel(5)});
        if (fill != "#ffffff") {
            EXPECT_GT(high - low, 40) << fill << " is a grey";
        }
    }
    EXPECT_GE(models_by_fill.size() * 10, models.size() * 9) << "nearly every model a colour of its own";
}
