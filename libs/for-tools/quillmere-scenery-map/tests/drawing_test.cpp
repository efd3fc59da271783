// How the map draws what it is given, on small maps made by hand: markers
// with their size and heading tick, roads, the shapes of dropped objects,
// the legend's models and colours, the terrain image, and the text that
// writes it all.

#include <quillmere/scenery_map/map_data.hpp>
#include <quillmere/scenery_map/palette.hpp>
#include <quillmere/scenery_map/render_svg.hpp>
#include <quillmere/test_support/svg_elements.hpp>
#include <quillmere/scenery_map/svg_text.hpp>
#include <quillmere/scenery_map/terrain_image.hpp>

#include <quillmere/scenery_bake/height.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>

using quillmere_scenery_bake::ObjectFate;
using namespace quillmere_scenery_map;
using namespace svg_elements;

namespace {

constexpr double margin = 24;  // the page's margin around the map

// The drop reasons the tests draw, kept in a fixed order so that an index picks a reason.
const std::vector<ObjectFate> drop_reasons = {
    ObjectFate::dropped_by_frequency, ObjectFate::dropped_by_skip_marker, ObjectFate::dropped_out_of_bounds,
    ObjectFate::dropped_on_road,      ObjectFate::dropped_by_slope,       ObjectFate::dropped_without_mesh,
    ObjectFate::dropped_by_overlap,
};

// The tests use this as flat ground with no roads, then set its heights or road words directly.
LandblockMap flat_landblock(std::uint16_t landblock) {
    LandblockMap entry;
    entry.landblock = landblock;
    entry.terrain = Terrain{};
    return entry;
}

MapObject object(ObjectFate fate, std::uint32_t model, double x, double y, double heading_degrees = 0,
                 std::optional<Footprint> extent = std::nullopt) {
    MapObject made;
    made.object.fate = fate;
    made.object.placement.obj_id = model;
    made.object.placement.x = static_cast<float>(x);
    made.object.placement.y = static_cast<float>(y);
    // half is half the heading in radians, which is what a unit quaternion about the vertical axis
    // needs. For example, 90 degrees gives qw = qz ≈ 0.7071.
    const double half = heading_degrees * std::numbers::pi / 360.0;
    made.object.placement.qw = static_cast<float>(std::cos(half));
    made.object.placement.qz = static_cast<float>(std::sin(half));
    made.model_extent = extent;
    return made;
}

// Takes the x range first and then the y range, but builds the Footprint in the order min_x,
// min_y, max_x, max_y.
Footprint box(float min_x, float max_x, float min_y, float max_y) { return Footprint{min_x, min_y, max_x, max_y}; }

// The width and height of the PNG an image's data URL holds, read from its
// header chunk.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& href) {
    const std::string prefix = "data:image/png;base64,";
    EXPECT_TRUE(href.starts_with(prefix));
    // 32 base64 characters decode to 24 bytes. That covers the 8-byte signature, the chunk length
    // and type, and the width and height.
    if (!href.starts_with(prefix) || href.size() < prefix.size() + 32) return {};
    std::string header;
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = prefix.size(); i + 4 <= prefix.size() + 32; i += 4) {
        std::uint32_t group = 0;
        // Each four characters build a 24-bit group, which is then split into three bytes.
        for (std::size_t k = 0; k < 4; ++k) group = group << 6 | static_cast<std::uint32_t>(digits.find(href[i + k]));
        header += static_cast<char>(group >> 16), header += static_cast<char>(group >> 8 & 0xFF);
        header += static_cast<char>(group & 0xFF);
    }
    EXPECT_EQ(header.substr(0, 16), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(header[at + k]);
        return value;
    };
    // Width and height are read as big-endian words at byte offsets 16 and 20.
    return {word(16), word(20)};
}

// Page coordinates of a landblock-local point on a map whose rectangle's
// west column is `x_first` and north row `y_last`.
std::pair<double, double> page(unsigned x_first, unsigned y_last, std::uint16_t landblock, double x, double y) {
    // Each landblock is 192 units wide. x grows east on the page, but page y grows south, so y is
    // flipped within its landblock. For example, point (96, 50) of landblock 0x1020 on a map with
    // x_first 0x10 and y_last 0x20 lands at (24 + 96, 24 + 192 - 50) = (120, 166).
    return {margin + ((landblock >> 8) - x_first) * 192.0 + x, margin + (y_last - (landblock & 0xFFU)) * 192.0 + 192.0 - y};
}

// The elements that are drawn on the map rather than in the legend.
bool in_legend(const std::vector<xml_check::Element>& elements, const xml_check::Element& element) {
    // Walks up the parent chain and returns true as soon as an ancestor carries the legend class.
    // The walk ends when a parent index falls outside the list.
    for (std::size_t at = element.parent; at < elements.size(); at = elements[at].parent) {
        if (has_class(elements[at], "legend")) return true;
    }
    return false;
}

struct Rgb {
    int r, g, b;
};
// Reads a #rrggbb text into its three channels.
Rgb rgb(const std::string& hex) {
    EXPECT_EQ(hex.size(), 7U) << hex;
    const auto channel = [&](std::size_t at) { return std::stoi(hex.substr(at, 2), nullptr, 16); };
    return {channel(1), channel(3), channel(5)};
}
// Euclidean distance in RGB space, used as the measure of how far apart two colours look.
double distance(const Rgb& a, const Rgb& b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

}  // namespace

TEST(SceneryMapText, PathDataIsShortAndEveryNumberKeepsApart) {
    struct Case {
        std::vector<std::int64_t> hundredths;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{100, -200}, "1-2"},         // a sign starts a number
        {{50, 25}, ".5.25"},          // so does a second point
        {{100, 50}, "1 .5"},          // but not the first point after digits alone
        {{150, 25}, "1.5.25"},        //
        {{0, 0, -0}, "0 0 0"},        //
        {{-5, 1234567}, "-.05 12345.67"},
        {{-100, -50, 10}, "-1-.5.1"},
    };
    for (const auto& c : cases) {
        svg::PathData d;
        for (const auto v : c.hundredths) d.value(v);
        EXPECT_EQ(d.text(), c.text);
    }
    svg::PathData d;
    // The double overloads go through hundredths, so 2.004 writes 2 and 0.046 writes .05. A
    // command letter always separates the numbers around it, so no space is written next to one.
    d.command('M').value(1.0).value(2.004).command('l').value(-3.0).value(0.046).command('z');
    EXPECT_EQ(d.text(), "M1 2l-3 .05z");
    EXPECT_EQ(svg::PathData::hundredths(std::nan("")), 0);
    // 1e300 is clamped to 1e9 units before scaling.
    EXPECT_EQ(svg::PathData::hundredths(1e300), 100'000'000'000);
    // A tiny negative rounds to 0 hundredths, so no negative zero is written.
    EXPECT_EQ(svg::PathData::hundredths(-0.004), 0);

    // Every such text reads back as the numbers written.
    const std::vector<std::int64_t> values = {5, -5, 50, -50, 105, 0, 7, -100, 3, 10, -10, 99, 1};
    svg::PathData all;
    all.command('M');
    for (const auto v : values) all.value(v);
    const auto commands = path_commands(all.text());
    ASSERT_EQ(commands.size(), 1U);
    ASSERT_EQ(commands[0].numbers.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_DOUBLE_EQ(commands[0].numbers[i], static_cast<double>(values[i]) / 100.0) << all.text();
    }
}

TEST(SceneryMapText, Base64IsTheStandardOne) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
        {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"}, {std::string("\x00\xff\xfe\x3e", 4), "AP/+Pg=="},
    };
    // The cases cover inputs of each length modulo 3 and bytes above 0x7F.
    for (const auto& [bytes, text] : cases) EXPECT_EQ(svg::base64(bytes), text) << text;
}

TEST(SceneryMapDrawing, MarkersAreAtLeastTheSmallestSizeWithATickAlongTheHeading) {
    struct Case {
        double heading;
        std::optional<Footprint> extent;
        double width;   // drawn, along the model's x
        double height;  // along its y
        double east;    // the tick's direction on the map, north up
        double north;
    };
    const double h = std::numbers::sqrt2 / 2;
    // Extents smaller than smallest_marker are widened to it on that axis only, while a 10 by 6
    // box keeps its size. With no extent, both sides are smallest_marker. A positive heading turns
    // the tick from north towards west, so 90 degrees points it due west.
    const std::vector<Case> cases = {
        {0, box(-0.1F, 0.1F, -0.1F, 0.1F), smallest_marker, smallest_marker, 0, 1},
        {90, box(-5, 5, -3, 3), 10, 6, -1, 0},
        {180, box(-0.2F, 0.2F, -0.3F, 0.3F), smallest_marker, smallest_marker, 0, -1},
        {-90, box(-1, 1, -4, 4), smallest_marker, 8, 1, 0},
        {45, std::nullopt, smallest_marker, smallest_marker, -h, h},
        {30, box(0, 6, 0, 2), 6, smallest_marker, -0.5, std::sqrt(3.0) / 2},
    };
    for (const auto& c : cases) {
        MapData map;
        map.landblocks.push_back(flat_landblock(0x1020));
        // One object is placed at (96, 50) in landblock 0x1020.
        map.landblocks[0].placed.push_back(object(ObjectFate::placed, 0x01000001, 96, 50, c.heading, c.extent));
        const auto elements = parsed(drawn(map, "1020"));
        const auto markers = with_class(elements, "placement");
        ASSERT_EQ(markers.size(), 1U);
        const auto commands = path_commands(markers[0]->attributes.at("d"));
        // The marker path is a move to a corner, three relative sides and a close, then a move to
        // the object's point and the tick.
        ASSERT_EQ(commands.size(), 5U) << markers[0]->attributes.at("d");
        ASSERT_EQ(commands[0].letter, 'M');
        ASSERT_EQ(commands[1].letter, 'l');
        ASSERT_EQ(commands[1].numbers.size(), 6U);
        EXPECT_EQ(commands[2].letter, 'z');
        ASSERT_EQ(commands[3].letter, 'm');
        ASSERT_EQ(commands[4].letter, 'l');
        const auto& corner = commands[0].numbers;
        const auto& sides = commands[1].numbers;
        // The first and third sides run along the model's x and the second along its y, so their
        // lengths do not depend on the heading.
        EXPECT_NEAR(std::hypot(sides[0], sides[1]), c.width, 0.03) << c.heading;
        EXPECT_NEAR(std::hypot(sides[2], sides[3]), c.height, 0.03) << c.heading;
        EXPECT_NEAR(std::hypot(sides[4], sides[5]), c.width, 0.03) << c.heading;

        // The tick starts at the object's point and leaves the box.
        const auto [x, y] = page(0x10, 0x20, 0x1020, 96, 50);
        // The move to the tick is relative to the first corner, so the two together give the
        // object's page point; the tolerance allows for two values each rounded to hundredths.
        EXPECT_NEAR(corner[0] + commands[3].numbers[0], x, 0.011);
        EXPECT_NEAR(corner[1] + commands[3].numbers[1], y, 0.011);
        const double tick_x = commands[4].numbers[0];
        const double tick_y = commands[4].numbers[1];
        const double length = std::hypot(tick_x, tick_y);
        // The tick must reach past the box's north edge, which is max_y or half the smallest
        // marker, whichever is larger.
        const double top = c.extent ? std::max(static_cast<double>(c.extent->max_y), smallest_marker / 2)
                                    : smallest_marker / 2;
        EXPECT_GT(length, top) << c.heading;
        EXPECT_NEAR(tick_x / length, c.east, 0.01) << c.heading;
        EXPECT_NEAR(-tick_y / length, c.north, 0.01) << c.heading;  // the page's y points south
    }
}

TEST(SceneryMapDrawing, RoadsJoinNeighbouringRoadVerticesAcrossLandblocks) {
    // Two landblocks side by side; vertex (x, y) of the east one is (x + 8,
    // y) of the map's grid, and its column 0 is the west one's column 8.
    MapData map;
    map.landblocks.push_back(flat_landblock(0x1020));
    map.landblocks.push_back(flat_landblock(0x1120));
    const auto road = [&](std::size_t which, int x, int y, std::uint16_t bits = 1) {
        // Road words are indexed x * 9 + y, like heights, and the low bits in bits mark the road.
        // 0x7C sets other bits so the test shows they do not count.
        map.landblocks[which].terrain->words[static_cast<std::size_t>(x * 9 + y)] = static_cast<std::uint16_t>(bits | 0x7C);
    };
    for (const int x : {5, 6, 7, 8}) road(0, x, 3);  // a road running east to the border
    road(1, 1, 3, 3);                                 // and on past it
    road(1, 4, 0), road(1, 4, 1), road(1, 4, 2);      // one running north
    road(0, 7, 6), road(1, 0, 6, 2);                  // meeting at a border vertex only one landblock marks
    road(0, 1, 7);                                    // alone
    road(0, 2, 1), road(0, 3, 2);                     // diagonal neighbours are not joined
    map.landblocks[0].terrain->words[0] = 0x7C;       // other bits are no road

    const auto elements = parsed(drawn(map, "1020-1120"));
    std::multiset<std::string> drawn_parts;
    std::string casing;
    for (const auto& element : elements) {
        if (in_legend(elements, element)) continue;
        if (has_class(element, "road-casing")) casing = element.attributes.at("d");
        if (!has_class(element, "road")) continue;
        EXPECT_TRUE(drawn_parts.empty()) << "one path holds every road";
        const auto commands = path_commands(element.attributes.at("d"));
        // Each road piece is a move and then one h or v segment; a lone vertex is drawn as h0, a
        // dot.
        for (std::size_t i = 0; i + 1 < commands.size(); i += 2) {
            ASSERT_EQ(commands[i].letter, 'M');
            ASSERT_EQ(commands[i + 1].numbers.size(), 1U);
            const auto& at = commands[i].numbers;
            // Back to the grid: column and row from the south-west corner.
            const auto gx = std::lround((at[0] - margin) / 24);
            const auto gy = std::lround((margin + 192 - at[1]) / 24);
            drawn_parts.insert(std::string(1, commands[i + 1].letter) + std::to_string(commands[i + 1].numbers[0]) +
                               " from " + std::to_string(gx) + "," + std::to_string(gy));
        }
        EXPECT_EQ(casing, element.attributes.at("d")) << "the casing runs under the same road";
    }
    const auto east = [](int gx, int gy) { return "h24.000000 from " + std::to_string(gx) + "," + std::to_string(gy); };
    const auto north = [](int gx, int gy) { return "v-24.000000 from " + std::to_string(gx) + "," + std::to_string(gy); };
    const auto dot = [](int gx, int gy) { return "h0.000000 from " + std::to_string(gx) + "," + std::to_string(gy); };
    // The east road through (5..8, 3) reaches grid column 9, the east block's vertex 1. (7, 6)
    // joins the border vertex that only the east block marks. The lone vertex and the diagonal
    // pair each stay a dot.
    const std::multiset<std::string> expected = {
        east(5, 3), east(6, 3), east(7, 3), east(8, 3), east(7, 6),  //
        north(12, 0), north(12, 1),                                  //
        dot(1, 7), dot(2, 1), dot(3, 2),
    };
    EXPECT_EQ(drawn_parts, expected);
}

TEST(SceneryMapDrawing, EachDropReasonHasAShapeAndColourOfItsOwnAsInTheLegend) {
    MapData map;
    map.with_drops = true;
    map.landblocks.push_back(flat_landblock(0x1020));
    for (std::size_t i = 0; i < drop_reasons.size(); ++i) {
        map.landblocks[0].dropped.push_back(object(drop_reasons[i], 0x01000001, 20.0 + 20.0 * i, 40));
    }
    const std::string svg = drawn(map, "1020");
    const auto elements = parsed(svg);

    // The shape is the path after its first move.
    const auto shape_of = [](const xml_check::Element* element) {
        const std::string& d = element->attributes.at("d");
        // Skipping the first move leaves a shape that does not depend on where the object stands.
        return d.substr(d.find_first_of("aAlLhHvVcCzZ", 1));
    };
    std::map<std::string, std::string> shapes;   // by class
    std::map<std::string, std::string> samples;  // the legend's, by class
    for (const auto* drop : with_class(elements, "drop")) {
        EXPECT_TRUE(shapes.emplace(drop->attributes.at("class"), shape_of(drop)).second);
        EXPECT_EQ(title_of(elements, drop).rfind("dropped: ", 0), 0U);
    }
    for (const auto* sample : with_class(elements, "drop-sample")) {
        // The "drop-sample " prefix is dropped so samples are keyed like the drops' reason class.
        samples.emplace(sample->attributes.at("class").substr(std::string("drop-sample ").size()), shape_of(sample));
    }
    ASSERT_EQ(shapes.size(), drop_reasons.size());
    std::set<std::string> distinct_shapes;
    std::vector<Rgb> colours;
    for (const ObjectFate fate : drop_reasons) {
        const std::string slug = "drop-" + std::string(palette::fate_slug(fate));
        ASSERT_EQ(shapes.count("drop " + slug), 1U) << slug;
        distinct_shapes.insert(shapes["drop " + slug]);
        EXPECT_EQ(samples[slug], shapes["drop " + slug]) << "the legend shows the shape drawn, for " << slug;
        const auto rule = svg.find("." + slug + "{fill:");
        ASSERT_NE(rule, std::string::npos) << slug;
        // The hex colour starts after ".slug{fill:", which is the slug's length plus 7 characters
        // past the rule's start.
        colours.push_back(rgb(svg.substr(rule + slug.size() + 7, 7)));
    }
    EXPECT_EQ(distinct_shapes.size(), drop_reasons.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Any two reason colours must be more than 60 apart in RGB.
        for (std::size_t j = i + 1; j < colours.size(); ++j) EXPECT_GT(distance(colours[i], colours[j]), 60) << i << " " << j;
    }
}

TEST(SceneryMapDrawing, ManyDropsAreOnePathPerReasonAndLandblockAtTheirPlaces) {
    MapData map;
    map.with_drops = true;
    map.landblocks.push_back(flat_landblock(0x1020));
    map.landblocks.push_back(flat_landblock(0x1021));
    std::map<std::pair<std::uint16_t, ObjectFate>, std::vector<std::pair<double, double>>> expected;
    // One drop more than most_drops_with_tooltips, so the map has to switch to merged layers
    // without tooltips.
    for (std::size_t i = 0; i <= most_drops_with_tooltips; ++i) {
        auto& entry = map.landblocks[i % 2];
        // Drops alternate between the two landblocks and the reason changes every two drops, so
        // each landblock gets every reason.
        const ObjectFate fate = drop_reasons[i / 2 % drop_reasons.size()];
        // Fractional coordinates round when written to hundredths, which is why the checks below
        // allow 0.006.
        const double x = 0.37 * static_cast<double>(i % 500) + 1.013;
        const double y = 0.41 * static_cast<double>(i / 500 % 450) + 2.007;
        entry.dropped.push_back(object(fate, 0x01000001, x, y));
        const auto& p = entry.dropped.back().object.placement;
        // Expected page points are worked out on the two-row map, whose north row is 0x21.
        expected[{entry.landblock, fate}].push_back(
            page(0x10, 0x21, entry.landblock, static_cast<double>(p.x), static_cast<double>(p.y)));
    }
    // Where each shape's outline starts, from its point: as drawn alone.
    std::map<std::string, std::pair<double, double>> start;
    {
        MapData one;
        one.with_drops = true;
        one.landblocks.push_back(flat_landblock(0x1020));
        for (const ObjectFate fate : drop_reasons) one.landblocks[0].dropped.push_back(object(fate, 1, 100, 100));
        const auto elements = parsed(drawn(one, "1020"));
        for (const auto* drop : with_class(elements, "drop")) {
            const auto move = path_commands(drop->attributes.at("d")).front().numbers;
            // Point (100, 100) of 0x1020, on a map whose north row is 0x20, lies at page (124,
            // 116). Subtracting that gives each shape's start relative to its object.
            start[drop->attributes.at("class").substr(5)] = {move[0] - 124, move[1] - 116};
        }
    }

    const std::string svg = drawn(map, "1020-1021");
    const auto elements = parsed(svg);
    EXPECT_TRUE(with_class(elements, "drop").empty()) << "no element of its own";
    EXPECT_NE(svg.find("drawn without tooltips"), std::string::npos);
    std::size_t drawn_count = 0;
    const auto layers = with_class(elements, "drop-layer");
    // There is one layer per reason and landblock, and the first seven belong to 0x1020.
    EXPECT_EQ(layers.size(), 2 * drop_reasons.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const std::string reason = layers[l]->attributes.at("class").substr(std::string("drop-layer ").size());
        const std::uint16_t landblock = l < drop_reasons.size() ? 0x1020 : 0x1021;
        const auto fate = std::find_if(drop_reasons.begin(), drop_reasons.end(), [&](ObjectFate f) {
            return "drop-" + std::string(palette::fate_slug(f)) == reason;
        });
        ASSERT_NE(fate, drop_reasons.end()) << reason;
        const auto& places = expected[{landblock, *fate}];
        // Moves after the first are relative to the shape before.
        double x = 0;
        double y = 0;
        std::size_t shape = 0;
        for (const auto& command : path_commands(layers[l]->attributes.at("d"))) {
            if (command.letter != 'M' && command.letter != 'm') continue;
            // An absolute M resets the position, and a relative m adds to the previous shape's
            // start.
            x = command.letter == 'M' ? command.numbers[0] : x + command.numbers[0];
            y = command.letter == 'M' ? command.numbers[1] : y + command.numbers[1];
            ASSERT_LT(shape, places.size());
            EXPECT_NEAR(x - start[reason].first, places[shape].first, 0.006) << reason << " " << shape;
            EXPECT_NEAR(y - start[reason].second, places[shape].second, 0.006) << reason << " " << shape;
            ++shape;
        }
        EXPECT_EQ(shape, places.size()) << reason;
        drawn_count += shape;
    }
    // Every drop must be drawn exactly once across all the layers.
    EXPECT_EQ(drawn_count, most_drops_with_tooltips + 1);
}

TEST(SceneryMapDrawing, TheLegendNamesTheCommonestModelsInColoursApartAndCountsTheRest) {
    struct Case {
        std::size_t models;
        std::string more;  // the legend's line about the rest
    };
    // The cases expect eight models to be listed. With 12 models, the four left out are placed 11,
    // 10, 9 and 8 times.
    const std::vector<Case> cases = {
        {3, ""},
        {8, ""},
        {9, "1 more model, dark tones  \u00D7 11"},
        {12, "4 more models, dark tones  \u00D7 38"},  // 11 + 10 + 9 + 8
    };
    for (const auto& c : cases) {
        // Model k is placed 19 - k times; ids run backwards so the order is
        // by count, not id.
        MapData map;
        map.landblocks.push_back(flat_landblock(0x1020));
        for (std::size_t k = 0; k < c.models; ++k) {
            for (std::size_t n = 0; n < 19 - k; ++n) {
                // Ids count down from 0x01000100 as k grows, while placement counts fall, so
                // sorting by id would give the reverse order.
                map.landblocks[0].placed.push_back(object(ObjectFate::placed, static_cast<std::uint32_t>(0x01000100 - k),
                                                          5.0 + 9.0 * static_cast<double>(n), 5.0 + 12.0 * static_cast<double>(k)));
            }
        }
        const auto elements = parsed(drawn(map, "1020"));

        // The legend's model lines, each after its swatch.
        std::map<std::uint32_t, std::string> listed;  // colour by model
        std::string more;
        std::string swatch;
        for (const auto& element : elements) {
            if (!in_legend(elements, element)) continue;
            if (element.name == "rect" && element.attributes.count("fill") != 0) swatch = element.attributes.at("fill");
            if (element.name != "text") continue;
            // A legend text that starts with 0x is a model id, and it is paired with the last
            // swatch fill seen before it.
            if (element.text.starts_with("0x")) listed[std::stoul(element.text.substr(2, 8), nullptr, 16)] = swatch;
            if (element.text.find("more model") != std::string::npos) more = element.text;
        }
        EXPECT_EQ(more, c.more) << c.models;
        ASSERT_EQ(listed.size(), std::min<std::size_t>(c.models, palette::listed_model_count)) << c.models;
        for (std::size_t k = 0; k < listed.size(); ++k) {
            // The listed ids must be those of the most-placed models, k = 0 upward.
            EXPECT_EQ(listed.count(static_cast<std::uint32_t>(0x01000100 - k)), 1U) << "the commonest first: " << k;
        }
        std::vector<Rgb> colours;
        for (const auto& [model, colour] : listed) colours.push_back(rgb(colour));
        for (std::size_t i = 0; i < colours.size(); ++i) {
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                // Listed colours must be more than 90 apart, a wider gap than the 60 required of
                // unlisted ones.
                EXPECT_GT(distance(colours[i], colours[j]), 90) << c.models << ": " << i << " " << j;
            }
        }

        // Markers wear their model's legend colour; the models left out
        // wear none of those.
        for (const auto* marker : with_class(elements, "placement")) {
            const std::string title = title_of(elements, marker);
            const auto model = static_cast<std::uint32_t>(std::stoul(title.substr(title.find("0x") + 2, 8), nullptr, 16));
            const std::string& fill = marker->attributes.at("fill");
            if (const auto it = listed.find(model); it != listed.end()) {
                EXPECT_EQ(fill, it->second);
            } else {
                // A marker of an unlisted model must be more than 60 away from every listed
                // colour.
                for (const Rgb& colour : colours) EXPECT_GT(distance(rgb(fill), colour), 60) << fill;
            }
        }
    }
}

TEST(SceneryMapDrawing, TheTerrainImageColoursEachTriangleOfTheHeightModel) {
    // One vertex raised: the ground is flat except on the triangles that
    // have it as a corner, as the baker's height model says.
    MapData map;
    map.landblocks.push_back(flat_landblock(0xA9B4));
    map.landblocks.push_back(LandblockMap{0xAAB5, std::nullopt, {}, {}, {}, {}});  // no terrain
    auto& heights = map.landblocks[0].terrain->heights;
    // This raises vertex (3, 5), since heights are indexed x * 9 + y.
    heights[3 * 9 + 5] = 50.0F;
    const MapGrid grid = map_grid(map);
    ASSERT_EQ(grid.columns(), 2U);
    ASSERT_EQ(grid.rows(), 2U);
    constexpr int ppc = 10;
    const TerrainRaster raster = terrain_raster(map, grid, height_range(map), ppc);
    ASSERT_EQ(raster.width, 2 * 8 * ppc);
    ASSERT_EQ(raster.height, 2 * 8 * ppc);
    const auto pixel = [&](int column, int row) {
        return raster.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(raster.width) +
                             static_cast<std::size_t>(column)];
    };
    // Packs a colour the same way the raster does, but without clamping.
    const auto packed = [](palette::Rgb c) {
        return static_cast<std::uint32_t>(std::lround(c.r)) << 16 | static_cast<std::uint32_t>(std::lround(c.g)) << 8 |
               static_cast<std::uint32_t>(std::lround(c.b));
    };
    // Flat ground is expected to show the unshaded colour at the bottom of the height ramp.
    const std::uint32_t flat = packed(palette::height_colour(0));

    // A9B4 is the south-west landblock of the 2 x 2 rectangle. Four points
    // in every cell, at pixel centres, two inside each triangle whichever
    // way the cell splits.
    std::size_t raised = 0;
    for (int cx = 0; cx < 8; ++cx) {
        for (int cy = 0; cy < 8; ++cy) {
            for (const auto& [u, v] :
                 {std::pair{0.55, 0.25}, std::pair{0.75, 0.55}, std::pair{0.45, 0.75}, std::pair{0.25, 0.45}}) {
                const double x = 24.0 * (cx + u);
                const double y = 24.0 * (cy + v);
                const float height = quillmere_scenery_bake::height::triangle_plane_height_from_grid(
                    heights, 0xA9B4, static_cast<float>(x), static_cast<float>(y));
                const std::uint32_t colour =
                    pixel(static_cast<int>(x * ppc / 24), 8 * ppc + static_cast<int>((192.0 - y) * ppc / 24));
                // A pixel must differ from flat exactly where the baker's height model gives a
                // height above 0.
                EXPECT_EQ(colour != flat, height > 0.0F) << cx << " " << cy << " " << u << " " << v;
                raised += height > 0.0F ? 1 : 0;
            }
        }
    }
    EXPECT_GE(raised, 4U * 2U) << "four to eight triangles meet at a vertex, two points in each";
    EXPECT_LE(raised, 8U * 2U);
    // AAB5 is the east column and the north row, so it occupies the top-right block.
    EXPECT_EQ(pixel(8 * ppc + 5, 5), packed(palette::no_terrain_colour)) << "AAB5, north-east";
    EXPECT_EQ(pixel(5, 5), packed(palette::page_colour)) << "A9B5 is not on the map";
    EXPECT_EQ(pixel(8 * ppc + 5, 8 * ppc + 5), packed(palette::page_colour)) << "nor is AAB4";
}

TEST(SceneryMapDrawing, TheTerrainIsOneEmbeddedPngOfBoundedSize) {
    for (unsigned side = 1; side <= 32; ++side) {
        const MapGrid grid{0, side - 1, 0, 0};
        const int ppc = terrain_pixels_per_cell(grid);
        // For every grid up to 32 landblocks across, the image fits terrain_image_side and keeps
        // at least 16 pixels a cell.
        EXPECT_LE(ppc * 8 * static_cast<int>(side), terrain_image_side) << side;
        EXPECT_GE(ppc, 16) << side;
    }

    MapData map;
    map.landblocks.push_back(flat_landblock(0x1020));
    map.landblocks.push_back(flat_landblock(0x1220));
    // 0x1020 and 0x1220 span three columns, including the empty 0x1120. Three places are not more
    // than four per landblock, so they keep world positions and the image is 576 units wide.
    const std::string svg = drawn(map, "1020,1220");
    const auto elements = parsed(svg);
    std::vector<const xml_check::Element*> images;
    for (const auto& element : elements) {
        if (element.name == "image") images.push_back(&element);
    }
    ASSERT_EQ(images.size(), 1U);
    const auto& attributes = images[0]->attributes;
    EXPECT_EQ(attributes.at("x"), "24");
    EXPECT_EQ(attributes.at("y"), "24");
    EXPECT_EQ(attributes.at("width"), "576");
    EXPECT_EQ(attributes.at("height"), "192");
    // Two blocks, three columns across, at the 48-pixel cap: the PNG is 3 × 384 by 384 pixels.
    EXPECT_EQ(png_size(attributes.at("href")), (std::pair<std::uint32_t, std::uint32_t>{3U * 8U * 48U, 8U * 48U}));
}

// A picture (as render_png draws it) is drawn with a shape per colour and
// landblock for the placements and per reason and landblock for the drops,
// no tooltip on them, and the terrain at the picture's resolution; the
// damage is one hatched shape in both, with a tooltip per landblock.
TEST(SceneryMapDrawing, APictureMergesTheMarksAndDrawsTheTerrainAtItsOwnResolution) {
    MapData map;
    map.with_drops = true;
    for (const std::uint16_t landblock : {0x1020, 0x1021}) {
        auto entry = flat_landblock(landblock);
        for (int i = 0; i < 12; ++i) {
            entry.placed.push_back(object(ObjectFate::placed, 0x01000001 + static_cast<std::uint32_t>(i % 3),
                                          10.0 + 13 * i, 20.0 + 11 * i, 30.0 * i));
            entry.dropped.push_back(object(drop_reasons[static_cast<std::size_t>(i) % 2], 0x01000001, 50, 8.0 * i));
        }
        entry.damage.push_back({.landblock = landblock,
                                .file_id = 0x12000FFE,
                                .reason = "failed to fill whole buffer",
                                .kind = quillmere_dat::RecordKind::scene});
        map.landblocks.push_back(std::move(entry));
    }
    const auto browser = parsed(drawn(map, "1020-1021"));
    // The picture form is what render_png draws; the sizes checked at the end show its terrain at
    // 12 pixels a cell against the browser's 48.
    auto picture_svg = render_svg(map, "1020-1021", SvgViewer{0.5});
    ASSERT_TRUE(picture_svg.has_value());
    const auto picture = parsed(*picture_svg);

    EXPECT_EQ(with_class(browser, "placement").size(), 24U);
    EXPECT_EQ(with_class(browser, "drop").size(), 24U);
    const auto merged = with_class(picture, "placement");
    // Three models in each of two landblocks give six merged shapes, which together hold 24
    // markers at one M each.
    EXPECT_EQ(merged.size(), 2U * 3U);
    std::size_t markers = 0;
    for (const auto* shape : merged) {
        for (const auto& command : path_commands(shape->attributes.at("d"))) markers += command.letter == 'M' ? 1 : 0;
        EXPECT_EQ(title_of(picture, shape), "");
    }
    EXPECT_EQ(markers, 24U);
    EXPECT_TRUE(with_class(picture, "drop").empty());
    // Two drop reasons (i % 2) in each of two landblocks give four layers.
    EXPECT_EQ(with_class(picture, "drop-layer").size(), 2U * 2U);

    for (const auto* elements : {&browser, &picture}) {
        EXPECT_EQ(with_class(*elements, "damage-hatch").size(), 1U);
        const auto outlined = with_class(*elements, "damaged");
        ASSERT_EQ(outlined.size(), 2U);
        // Each damaged landblock keeps its own tooltip, starting with the file id.
        for (const auto* group : outlined) EXPECT_EQ(title_of(*elements, group).substr(0, 12), "0x12000FFE: ");
    }

    const auto image_size = [](const std::vector<xml_check::Element>& elements) {
        for (const auto& element : elements) {
            if (element.name == "image") return png_size(element.attributes.at("href"));
        }
        return std::pair<std::uint32_t, std::uint32_t>{};
    };
    // The two landblocks lie north and south of each other, so the image is one block column wide
    // and two block rows tall.
    EXPECT_EQ(image_size(browser), (std::pair<std::uint32_t, std::uint32_t>{8U * 48U, 2U * 8U * 48U}));
    EXPECT_EQ(image_size(picture), (std::pair<std::uint32_t, std::uint32_t>{8U * 12U, 2U * 8U * 12U}));
}

TEST(SceneryMapDrawing, TheLegendAndScaleBarTextsKeepApart) {
    // Each text's box from its length in a sans-serif face a little wider
    // than most (0.62 of the size a character) and its anchor.
    struct Box {
        double left, right, top, bottom;
        std::string text;
    };
    auto world = quillmere_world::World::open(test_world::demo().portal, test_world::demo().cell);
    ASSERT_TRUE(world.has_value());
    // The cases are one landblock with and without drops, a 2 by 2 rectangle and a 5 by 5 one.
    for (const auto& [first, last, drops] : {std::tuple{0xA9B4, 0xA9B4, true}, std::tuple{0xA9B4, 0xA9B4, false},
                                             std::tuple{0xA8B3, 0xA9B4, true}, std::tuple{0xA3AE, 0xA7B2, true}}) {
        const auto square = quillmere_world::landblock_rectangle(static_cast<std::uint16_t>(first),
                                                                 static_cast<std::uint16_t>(last));
        const auto elements = parsed(drawn(collect_map(*world, square, drops), "caption"));
        ASSERT_FALSE(elements.empty());
        const double page_width = std::stod(elements[0].attributes.at("width"));
        const double page_height = std::stod(elements[0].attributes.at("height"));
        std::vector<Box> boxes;
        for (const auto& element : elements) {
            if (element.name != "text") continue;
            const auto& group = elements[element.parent];
            if (!has_class(group, "legend") && !has_class(group, "scale-bar")) continue;
            const double size = has_class(element, "heading") ? 15 : has_class(element, "section") ? 13 : 12;
            std::size_t characters = 0;
            // UTF-8 continuation bytes are skipped, so "×" counts as one character.
            for (const char c : element.text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
            const double width = 0.62 * size * static_cast<double>(characters);
            const double x = std::stod(element.attributes.at("x"));
            const double y = std::stod(element.attributes.at("y"));
            const auto anchor = element.attributes.find("text-anchor");
            const std::string how = anchor == element.attributes.end() ? "start" : anchor->second;
            // text-anchor moves the box: middle centres it on x and end makes it finish at x.
            const double left = how == "middle" ? x - width / 2 : how == "end" ? x - width : x;
            // The baseline is at y, with 0.8 of the size above it and 0.2 below.
            boxes.push_back({left, left + width, y - 0.8 * size, y + 0.2 * size, element.text});
        }
        ASSERT_GT(boxes.size(), 20U);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            EXPECT_GE(a.left, 0) << a.text;
            EXPECT_LE(a.right, page_width) << a.text;
            EXPECT_LE(a.bottom, page_height) << a.text;
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                // Boxes may touch edges but must not overlap.
                const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
                EXPECT_TRUE(apart) << "'" << a.text << "' and '" << b.text << "' in " << std::hex << first;
            }
        }
    }
}

namespace {

// HSL saturation of a colour, 0 for a grey.
double saturation(const Rgb& colour) {
    const double high = std::max({colour.r, colour.g, colour.b}) / 255.0;
    const double low = std::min({colour.r, colour.g, colour.b}) / 255.0;
    const double lightness = (high + low) / 2;
    if (high == low) return 0;
    // HSL saturation is chroma over 1 - |2L - 1|; for example, (255, 0, 0) gives 1 and (128, 128,
    // 128) gives 0.
    return (high - low) / (1 - std::fabs(2 * lightness - 1));
}

}  // namespace

// Models the legend does not list wear a colour of their own, not a grey,
// and none near a listed colour, whatever their ids.
TEST(SceneryMapDrawing, ModelsLeftOutOfTheLegendWearColoursNotGreys) {
    std::vector<Rgb> listed;
    for (std::size_t rank = 0; rank < palette::listed_model_count; ++rank) {
        listed.push_back(rgb(palette::listed_model_colour(rank)));
    }
    std::set<std::string> seen;
    for (std::uint32_t i = 0; i < 20000; ++i) {
        // Ids come from both the 0x01 and 0x02 ranges, in steps of 7, so colours are tested over
        // many id patterns.
        const std::uint32_t id = (i % 2 == 0 ? 0x01000000U : 0x02000000U) + i * 7;
        const std::string colour = palette::other_model_colour(id);
        seen.insert(colour);
        EXPECT_GT(saturation(rgb(colour)), 0.4) << colour;
        for (const Rgb& bright : listed) ASSERT_GT(distance(rgb(colour), bright), 60) << colour;
    }
    // Over 20000 ids, more than 500 different colours must appear.
    EXPECT_GT(seen.size(), 500U) << "hues enough to tell models apart";
}

// Scattered landblocks are drawn side by side in rows, in landblock order,
// each with its own terrain picture and roads, not in their world's
// rectangle (here 65 × 65 landblocks for three).
TEST(SceneryMapDrawing, ScatteredLandblocksAreDrawnSideBySide) {
    MapData map;
    for (const std::uint16_t landblock : {0x1020, 0x3040, 0x5060}) map.landblocks.push_back(flat_landblock(landblock));
    map.landblocks[2].terrain->words[static_cast<std::size_t>(4 * 9 + 4)] = 0x7C | 1;  // a lone road vertex
    // 0x1020, 0x1021 and 0x1120 fill 3 of the 4 places of a 2 by 2 rectangle, which is dense
    // enough to keep their world positions.
    EXPECT_TRUE(quillmere_scenery_map::drawn_side_by_side(std::vector<std::uint16_t>{0x1020, 0x3040, 0x5060}));
    EXPECT_FALSE(quillmere_scenery_map::drawn_side_by_side(std::vector<std::uint16_t>{0x1020, 0x1021, 0x1120}));
    // Three landblocks need two columns and so two rows, which makes four places.
    EXPECT_EQ(quillmere_scenery_map::map_places(std::vector<std::uint16_t>{0x1020, 0x3040, 0x5060}), 4U);

    const auto elements = parsed(drawn(map, "1020,3040,5060"));
    std::set<std::pair<long, long>> tiles;
    for (const auto& element : elements) {
        if (element.name != "image" || !has_class(element, "terrain")) continue;
        EXPECT_EQ(element.attributes.at("width"), "192");
        tiles.emplace(std::lround(std::stod(element.attributes.at("x")) - margin),
                      std::lround(std::stod(element.attributes.at("y")) - margin));
    }
    // Two to a row: the third landblock starts the second row.
    EXPECT_EQ(tiles, (std::set<std::pair<long, long>>{{0, 0}, {192, 0}, {0, 192}}));
    bool road = false;
    for (const auto& element : elements) {
        if (in_legend(elements, element) || !has_class(element, "road")) continue;
        // Vertex (4, 4) of the third landblock, in the second row's first tile.
        const auto commands = path_commands(element.attributes.at("d"));
        ASSERT_EQ(commands.size(), 2U);
        EXPECT_EQ(commands[0].letter, 'M');
        // Vertex (4, 4) lies 96 units from its tile's west and south edges. The tile is in the
        // second row, so y = margin + 192 + (192 - 96).
        EXPECT_EQ(commands[0].numbers, (std::vector<double>{margin + 96, margin + 192 + 96}));
        EXPECT_EQ(commands[1].letter, 'h');
        road = true;
    }
    EXPECT_TRUE(road);
}
