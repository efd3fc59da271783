// The damage report's summary: how many landblocks could not be read, the
// problems of the first few, and what became of them.

#include <quillmere/tool_support/damage_report.hpp>

#include <quillmere/dat/file_ids.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quillmere_world::DamageReport;
using quillmere_dat::RecordKind;
using quillmere_world::RecordProblem;

namespace {

// Expected last line of a summary whose problems are only unread terrain or objects records, none
// baked as read. It carries the tool name and the flag that the next two tests pass. The test that
// uses other names writes its closing line out in full.
const std::string closing =
    "scenery-bake: a landblock whose terrain could not be read is left empty, one whose objects could not be "
    "read is baked without buildings; --accept-damaged accepts that and exits 0\n";

// Builds a terrain problem whose file id has the landblock in its high 16 bits and 0xFFFF in its
// low 16 bits, so 0xA7B2 gives 0xA7B2FFFF. The landblock is widened to 32 bits before the shift so
// the id is built unsigned. The summary prints this full id after the landblock's four digits.
RecordProblem terrain_problem(std::uint16_t landblock, std::string reason) {
    return {landblock, std::uint32_t{landblock} << 16 | 0xFFFF, std::move(reason), RecordKind::terrain};
}

// Same shape as terrain_problem, but with 0xFFFE in the low half and the objects kind, so
// landblock 0x00AB gives 0x00ABFFFE.
RecordProblem objects_problem(std::uint16_t landblock, std::string reason) {
    return {landblock, std::uint32_t{landblock} << 16 | 0xFFFE, std::move(reason), RecordKind::objects};
}

// The id is passed in freely. The reason is made from file_id_text(id), so an expected line can
// name it, as "reason of 0x12000006" shows.
RecordProblem portal_problem(std::uint16_t landblock, std::uint32_t id, RecordKind kind) {
    return {landblock, id, "reason of " + quillmere_dat::file_ids::file_id_text(id), kind};
}

}  // namespace

// An empty problem list is a sound landblock: adding it neither counts it as damaged nor makes the
// report non-empty.
TEST(DamageReport, LandblocksWithoutProblemsAreNotNoted) {
    DamageReport report;
    report.add({});
    report.add({});
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(report.damaged(), 0U);
}

// With a total of 1 the header says "landblock", while 225 in the next test gives "landblocks". A
// problem line is two spaces, the landblock's four hex digits, the full file id and the reason.
TEST(DamageReport, OneLandblockOfOne) {
    DamageReport report;
    report.add({terrain_problem(0xA7B2, "Unexpected end of data")});
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(report.damaged(), 1U);
    EXPECT_EQ(damage_summary(report, "scenery-bake", 1, "--accept-damaged"),
              "scenery-bake: 1 of 1 landblock could not be read:\n"
              "  A7B2: 0xA7B2FFFF: Unexpected end of data\n" +
                  closing);
}

// Every problem of a landblock is listed, in the order met; ids keep their
// leading zeros.
TEST(DamageReport, SeveralProblemsOfOneLandblockCountItOnce) {
    // Both problems come in one add call, so damaged() counts the landblock once, not each
    // problem.
    DamageReport report;
    report.add({terrain_problem(0x00AB, "bad terrain"), objects_problem(0x00AB, "bad objects")});
    EXPECT_EQ(report.damaged(), 1U);
    EXPECT_EQ(damage_summary(report, "scenery-bake", 225, "--accept-damaged"),
              "scenery-bake: 1 of 225 landblocks could not be read:\n"
              "  00AB: 0x00ABFFFF: bad terrain\n"
              "  00AB: 0x00ABFFFE: bad objects\n" +
                  closing);
}

// The first landblocks_listed damaged landblocks are listed with all their
// problems; the rest are only counted.
TEST(DamageReport, ListsTheFirstFewLandblocksAndCountsTheRest) {
    // Pins the limit at 5, which the expected text relies on. A3AE, A3AF, A3B0, A3B1 and A3B2 take
    // six lines because A3AF has two problems. The remaining 8 - 5 = 3 landblocks make "... and 3
    // more", so the remainder counts landblocks, not lines.
    ASSERT_EQ(quillmere_tool_support::damaged_landblocks_listed, 5U);
    DamageReport report;
    // Eight damaged landblocks, 0xA3AE to 0xA3B5, each with a terrain problem. Only A3AF also gets
    // an objects problem.
    for (std::uint16_t landblock = 0xA3AE; landblock <= 0xA3B5; ++landblock) {
        std::vector<RecordProblem> problems = {terrain_problem(landblock, "short")};
        if (landblock == 0xA3AF) problems.push_back(objects_problem(landblock, "shorter"));
        report.add(problems);
        // The eight sound landblocks between them appear neither in the count nor in the list, so
        // the listing holds only damaged landblocks in the order they were added.
        report.add({});  // a sound landblock between each two
    }
    EXPECT_EQ(report.damaged(), 8U);
    // The total of 16 in the header is the argument given here. The other tool name and flag show
    // that both are put into the header and the closing line.
    EXPECT_EQ(damage_summary(report, "quillmere-dat", 16, "--force"),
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

// With exactly the listed number of damaged landblocks, no "... and N more" line is written. The
// fifth landblock, 0005, is still listed with its leading zeros.
TEST(DamageReport, ExactlyTheListedNumberNeedsNoRemainder) {
    DamageReport report;
    for (std::uint16_t landblock = 1; landblock <= quillmere_tool_support::damaged_landblocks_listed; ++landblock) {
        report.add({terrain_problem(landblock, "x")});
    }
    const std::string summary = damage_summary(report, "scenery-bake", 5, "--accept-damaged");
    EXPECT_EQ(summary.find("more"), std::string::npos) << summary;
    EXPECT_NE(summary.find("  0005: 0x0005FFFF: x\n"), std::string::npos) << summary;
}

// A scene, graphics object or setup that does not decode is shared by the
// landblocks that use it: it is listed once, with its kind and the
// landblocks it affected, after the landblocks' own records, and one line
// closes both.
TEST(DamageReport, PortalRecordsAreListedOnceWithTheLandblocksTheyAffected) {
    // One landblock is damaged by its own terrain record. The others reach only shared portal
    // records, which the report gathers per record id in the order each id is first met: the
    // scene, then the gfxobj, then the setup.
    DamageReport report;
    report.add({terrain_problem(0xA7B2, "short")});
    for (std::uint16_t landblock = 0xA9B0; landblock <= 0xA9B7; ++landblock) {
        std::vector<RecordProblem> problems = {portal_problem(landblock, 0x12000006, RecordKind::scene)};
        // Of A9B0 to A9B7, only A9B0, A9B3 and A9B6 are multiples of 3. With AAAB below, the
        // gfxobj is used by four landblocks.
        if (landblock % 3 == 0) problems.push_back(portal_problem(landblock, 0x0100100E, RecordKind::gfxobj));
        report.add(problems);
    }
    report.add({portal_problem(0xAAAA, 0x02000101, RecordKind::setup)});
    report.add({portal_problem(0xAAAB, 0x02000101, RecordKind::setup),
                portal_problem(0xAAAB, 0x0100100E, RecordKind::gfxobj)});
    EXPECT_FALSE(report.empty());
    // Portal problems make the report non-empty but never count toward damaged(): only the A7B2
    // terrain problem counts.
    EXPECT_EQ(report.damaged(), 1U) << "only a landblock's own records make it damaged";
    ASSERT_EQ(report.portal_records().size(), 3U);
    // Index 1 is the gfxobj, the second id met. Its landblocks are kept in the order they were
    // added.
    EXPECT_EQ(report.portal_records()[1].landblocks, (std::vector<std::uint16_t>{0xA9B0, 0xA9B3, 0xA9B6, 0xAAAB}));
    // "used by 10" counts distinct landblocks across all portal records: A9B0 to A9B7 plus AAAA
    // and AAAB. A record's landblock list names at most five, then "and N more". A list of four
    // names each one, with "and" before the last. The closing line adds what becomes of unread
    // scenes and models.
    EXPECT_EQ(damage_summary(report, "scenery-map", 169, "--accept-damaged"),
              "scenery-map: 1 of 169 landblocks could not be read:\n"
              "  A7B2: 0xA7B2FFFF: short\n"
              "scenery-map: 3 portal records could not be read, used by 10 of 169 landblocks:\n"
              "  0x12000006 scene, used by 8 landblocks (A9B0, A9B1, A9B2, A9B3, A9B4 and 3 more): reason of "
              "0x12000006\n"
              "  0x0100100E gfxobj, used by 4 landblocks (A9B0, A9B3, A9B6 and AAAB): reason of 0x0100100E\n"
              "  0x02000101 setup, used by 2 landblocks (AAAA and AAAB): reason of 0x02000101\n"
              "scenery-map: a landblock whose terrain could not be read is left empty, one whose objects could not "
              "be read is baked without buildings; a scene that could not be read places nothing, a model that "
              "could not be read has no mesh (its objects are dropped, its buildings have no footprint, a setup is "
              "made of its other parts); --accept-damaged accepts that and exits 0\n");
}

// The loop adds damaged_portal_records_listed + 2 scenes and the header says 7, so that limit is 5
// here. 0x12000005 is listed, 0x12000006 is not, and the last two become "... and 2 more".
TEST(DamageReport, PortalRecordsAloneAndPastTheListedNumber) {
    DamageReport report;
    for (std::uint32_t scene = 1; scene <= quillmere_tool_support::damaged_portal_records_listed + 2; ++scene) {
        report.add({portal_problem(0x0101, 0x12000000 + scene, RecordKind::scene)});
    }
    EXPECT_FALSE(report.empty());
    EXPECT_EQ(report.damaged(), 0U);
    const std::string summary = damage_summary(report, "scenery-bake", 1, "--accept-damaged");
    // With no damaged landblock, the summary starts at the portal header. Its closing line drops
    // the sentence about terrain and objects.
    EXPECT_TRUE(summary.starts_with("scenery-bake: 7 portal records could not be read, used by 1 of 1 landblock:\n"
                                    "  0x12000001 scene, used by 1 landblock (0101): reason of 0x12000001\n"))
        << summary;
    EXPECT_NE(summary.find("  0x12000005 scene"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("  0x12000006 scene"), std::string::npos) << summary;
    EXPECT_TRUE(summary.ends_with("  ... and 2 more\n"
                                  "scenery-bake: a scene that could not be read places nothing, a model that could "
                                  "not be read has no mesh (its objects are dropped, its buildings have no "
                                  "footprint, a setup is made of its other parts); --accept-damaged accepts that "
                                  "and exits 0\n"))
        << summary;
}

// Records baked from the bytes of a chain that comes back on themselves say
// so, and only they: what becomes of unread records is said when there are
// some.
TEST(DamageReport, RecordsBakedAsReadSaySo) {
    // Setting baked_as_read on both the terrain and the region problem makes the closing line
    // carry only the chain sentence. The terrain outcome is left out because no terrain record
    // went unread.
    const std::string baked_as_read = "a record whose block chain comes back on itself is baked from the bytes it gives";
    RecordProblem looped_terrain = terrain_problem(0xA3AE, "block chain comes back");
    looped_terrain.baked_as_read = true;
    RecordProblem looped_region = portal_problem(0xA3AE, quillmere_dat::file_ids::region, RecordKind::region);
    looped_region.baked_as_read = true;

    DamageReport alone;
    alone.add({looped_terrain, looped_region});
    // The leading "\n" in the expected ending makes sure the chain sentence starts its own closing
    // line rather than matching partway through one.
    EXPECT_TRUE(damage_summary(alone, "scenery-bake", 1, "--accept-damaged")
                    .ends_with("\nscenery-bake: " + baked_as_read + "; --accept-damaged accepts that and exits 0\n"))
        << damage_summary(alone, "scenery-bake", 1, "--accept-damaged");

    // The looped terrain landblock together with a different landblock whose objects failed. The
    // chain sentence comes after the unread-records sentence and before the flag.
    DamageReport mixed;
    mixed.add({looped_terrain});
    mixed.add({objects_problem(0xA3AF, "bad objects")});
    const std::string summary = damage_summary(mixed, "scenery-bake", 2, "--accept-damaged");
    EXPECT_NE(summary.find("is baked without buildings; " + baked_as_read + "; --accept-damaged"), std::string::npos)
        << summary;
}
