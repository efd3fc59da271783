// The map of two bakes' differences on small maps made by hand: a marker per
// side of each differing placement where it stands, the shared placements
// beneath, landblocks where they lie or side by side, and a picture librsvg
// draws.

#include <quillmere/scenery_map/diff_map.hpp>
#include <quillmere/scenery_map/render_png.hpp>

#include <quillmere/test_support/svg_elements.hpp>

#include <gtest/gtest.h>

#include <cmath>

using namespace quillmere_scenery_map;
using namespace svg_elements;

namespace {

quillmere_scenery_bake::SceneryPlacement at(float x, float y, std::uint32_t object = 0) {
    quillmere_scenery_bake::SceneryPlacement p{};
    p.obj_id = 0x02000107;
    p.x = x;
    p.y = y;
    p.qw = 1.0F;
    p.scale = 1.0F;
    p.source_obj_idx = object;
    return p;
}

// Where a marker's tick starts: its placement's point on the page.
std::pair<double, double> centre(const xml_check::Element& marker) {
    const auto commands = path_commands(marker.attributes.at("d"));
    EXPECT_GE(commands.size(), 4U);
    double x = commands[0].numbers[0];
    double y = commands[0].numbers[1];
    for (const auto& command : commands) {
        if (command.letter == 'm') {
            x += command.numbers[0];
            y += command.numbers[1];
        }
    }
    return {x, y};
}

DiffMap two_landblocks(std::uint16_t first, std::uint16_t second) {
    DiffMap map;
    map.a_name = "out-a";
    map.b_name = "out-b & <more>";
    DiffLandblock one;
    one.landblock = first;
    one.shared = {at(10, 10, 1), at(20, 20, 2)};
    one.a = {{at(100, 50, 3), "z: A 363.612793, B 363.612823 (1 ulp)"}, {at(30, 40, 4), "only in A"}};
    one.b = {{at(100, 50, 3), "z: A 363.612793, B 363.612823 (1 ulp)"}};
    DiffLandblock two;
    two.landblock = second;
    two.b = {{at(0, 192, 5), "only in B"}};
    map.landblocks = {one, two};
    return map;
}

}  // namespace

TEST(SceneryDiffMap, OneMarkerPerSideOfEachDifferingPlacementWhereItStands) {
    const DiffMap map = two_landblocks(0xA9B4, 0xA9B5);
    const std::string svg = render_diff_svg(map);
    const auto elements = parsed(svg);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.front().name, "svg");
    const auto a = with_class(elements, "placement-a");
    const auto b = with_class(elements, "placement-b");
    ASSERT_EQ(a.size(), 2U);
    ASSERT_EQ(b.size(), 2U);
    EXPECT_EQ(with_class(elements, "placement-shared").size(), 2U);
    EXPECT_EQ(with_class(elements, "lb-border").size(), 2U + 1U);  // and the legend's sample

    // A9B5 is north of A9B4: on top, the map's rows from the north.
    constexpr double margin = 24;
    EXPECT_EQ(centre(*a[0]), (std::pair{margin + 100, margin + 192 + 192 - 50}));
    EXPECT_EQ(centre(*a[1]), (std::pair{margin + 30, margin + 192 + 192 - 40}));
    EXPECT_EQ(centre(*b[0]), centre(*a[0])) << "the two versions overlaid";
    EXPECT_EQ(centre(*b[1]), (std::pair{margin + 0, margin + 0}));

    EXPECT_TRUE(title_of(elements, a[0]).starts_with("A: z: A 363.612793, B 363.612823 (1 ulp)\nmodel 0x02000107\n"))
        << title_of(elements, a[0]);
    EXPECT_NE(title_of(elements, b[1]).find("B: only in B\n"), std::string::npos);
    EXPECT_NE(title_of(elements, b[1]).find("vertex (0, 0), object 5"), std::string::npos);
    EXPECT_NE(svg.find("B: out-b &amp; &lt;more&gt;"), std::string::npos);

    // librsvg, which draws the scenery map's PNG, draws it too; a build
    // without it says so.
    const auto png = render_png(svg, 1.0);
    if (!quillmere_scenery_map::can_render_png()) {
        ASSERT_FALSE(png.has_value());
        EXPECT_NE(png.error().message().find("no librsvg"), std::string::npos) << png.error().message();
        return;
    }
    ASSERT_TRUE(png.has_value()) << png.error().message();
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

TEST(SceneryDiffMap, LandblocksFarApartLieSideBySide) {
    const auto width_of = [](const DiffMap& map) {
        const auto elements = parsed(render_diff_svg(map));
        return elements.empty() ? std::string() : elements.front().attributes.at("width");
    };
    // The page is the map, the gap, the legend and the margins.
    EXPECT_EQ(width_of(two_landblocks(0xA9B4, 0xA9B5)), "592");       // one column of two
    EXPECT_EQ(width_of(two_landblocks(0xA9B4, 0xAAB4)), "784");       // two columns, as in the world
    EXPECT_EQ(width_of(two_landblocks(0x0000, 0xFFFF)), "784");       // side by side, not 256 apart
    const auto tiled = parsed(render_diff_svg(two_landblocks(0x0000, 0xFFFF)));
    const auto b = with_class(tiled, "placement-b");
    ASSERT_EQ(b.size(), 2U);
    EXPECT_EQ(centre(*b[1]), (std::pair{24.0 + 192, 24.0})) << "FFFF right of 0000";
    EXPECT_EQ(width_of(DiffMap{}), "592") << "an empty map is still a picture";
}
