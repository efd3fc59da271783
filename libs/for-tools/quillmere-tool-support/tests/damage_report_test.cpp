// The damage report's summary: how many landblocks could not be read, the
// problems of the first few, and what became of them.

#include <quillmere/tool_support/damage_report.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quillmere_tool_support::DamageReport;
using quillmere_world::RecordProblem;

namespace {

const std::string closing =
    "scenery-bake: a landblock whose terrain could not be read is left empty, one whose objects could not be "
    "read is baked without buildings; --accept-damaged accepts that and exits 0\n";

RecordProblem terrain_problem(std::uint16_t landblock, std::string reason) {
    return {landblock, std::uint32_t{landblock} << 16 | 0xFFFF, std::move(reason)};
}

RecordProblem objects_problem(std::uint16_t landblock, std::string reason) {
    return {landblock, std::uint32_t{landblock} << 16 | 0xFFFE, std::move(reason)};
}

}  // namespace

TEST(DamageReport, LandblocksWithoutProblemsAreNotNoted) {
    DamageReport report;
    report.add({});
    report.add({});
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(report.damaged(), 0U);
}

TEST(DamageReport, OneLandblockOfOne) {
    DamageReport report;
    report.add({terrain_problem(0xA7B2, "Unexpected end of data")});
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(report.damaged(), 1U);
    EXPECT_EQ(report.summary("scenery-bake", 1, "--accept-damaged"),
              "scenery-bake: 1 of 1 landblock could not be read:\n"
              "  A7B2: 0xA7B2FFFF: Unexpected end of data\n" +
                  closing);
}

// Every problem of a landblock is listed, in the order met; ids keep their
// leading zeros.
TEST(DamageReport, SeveralProblemsOfOneLandblockCountItOnce) {
    DamageReport report;
    report.add({terrain_problem(0x00AB, "bad terrain"), objects_problem(0x00AB, "bad objects")});
    EXPECT_EQ(report.damaged(), 1U);
    EXPECT_EQ(report.summary("scenery-bake", 225, "--accept-damaged"),
              "scenery-bake: 1 of 225 landblocks could not be read:\n"
              "  00AB: 0x00ABFFFF: bad terrain\n"
              "  00AB: 0x00ABFFFE: bad objects\n" +
                  closing);
}

// The first landblocks_listed damaged landblocks are listed with all their
// problems; the rest are only counted.
TEST(DamageReport, ListsTheFirstFewLandblocksAndCountsTheRest) {
    ASSERT_EQ(DamageReport::landblocks_listed, 5U);
    DamageReport report;
    for (std::uint16_t landblock = 0xA3AE; landblock <= 0xA3B5; ++landblock) {
        std::vector<RecordProblem> problems = {terrain_problem(landblock, "short")};
        if (landblock == 0xA3AF) problems.push_back(objects_problem(landblock, "shorter"));
        report.add(problems);
        report.add({});  // a sound landblock between each two
    }
    EXPECT_EQ(report.damaged(), 8U);
    EXPECT_EQ(report.summary("quillmere-dat", 16, "--force"),
              "quillmere-dat: 8 of 16 landblocks could not be read:\n"
              "  A3AE: 0xA3AEFFFF: short\n"
              "  A3AF: 0xA3AFFFFF: short\n"
              "  A3AF: 0xA3AFFFFE: shorter\n"
              "  A3B0: 0xA3B0FFFF: short\n"
              "  A3B1: 0xA3B1FFFF: short\n"
              "  A3B2: 0xA3B2FFFF: short\n"
              "  ... and 3 more\n"
              "quillmere-dat: a landblock whose terrain could not be read is left empty, one whose objects could "
              "not be read is baked without buildings; --force accepts that and exits 0\n");
}

TEST(DamageReport, ExactlyTheListedNumberNeedsNoRemainder) {
    DamageReport report;
    for (std::uint16_t landblock = 1; landblock <= DamageReport::landblocks_listed; ++landblock) {
        report.add({terrain_problem(landblock, "x")});
    }
    const std::string summary = report.summary("scenery-bake", 5, "--accept-damaged");
    EXPECT_EQ(summary.find("more"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  0005: 0x0005FFFF: x\n"), std::string::npos) << summary;
}
