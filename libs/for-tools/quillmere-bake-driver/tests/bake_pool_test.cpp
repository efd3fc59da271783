// The worker pool on the demo world: the same bytes for every thread count,
// the world library's placement lines, and a stop at the sink's first
// failure.

#include <quillmere/bake_driver/bake_pool.hpp>
#include <quillmere/bake_driver/sinks.hpp>

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/tool_support/landblock_selection.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/scenery_format/placement_line.hpp>
#include <quillmere/world/world.hpp>

#include <gtest/gtest.h>

using namespace quillmere_bake_driver;
using quillmere_scenery_bake::math::MathMode;

// The mode whose golden digest holds here (test_world::platform_golden_here).
constexpr MathMode golden_mode = test_world::platform_golden_here ? MathMode::platform : MathMode::portable;
using quillmere_test_support::sha256_hex;
using quillmere_tool_support::resolve_landblocks;
using quillmere_tool_support::WholeWorld;
using quillmere_world::landblock_rectangle;
namespace fs = std::filesystem;

namespace {

// Keeps everything it is given.
class MemorySink final : public LandblockSink {
public:
    // A write fails once exactly fail_at outputs have been kept, before this one is kept. With
    // fail_at 5, five landblocks are in order when "disk full" comes back; with no fail_at it
    // never fails.
    std::expected<void, ContextError> write(const LandblockOutput& output) override {
        if (fail_at && order.size() == *fail_at) return std::unexpected(ContextError("disk full"));
        // The sink records the landblock order, joins the contents and sums the placement counts,
        // so a test can compare the whole stream with a one-thread bake.
        order.push_back(output.landblock);
        content += output.content;
        placements += output.placements;
        return {};
    }
    std::optional<std::size_t> fail_at;
    std::vector<std::uint16_t> order;
    std::string content;
    std::size_t placements = 0;
};

// Each test opens the demo world's portal and cell databases and reads the region from the portal.
// The databases sit in optionals because they are only made in SetUp.
class BakePool : public ::testing::Test {
protected:
    void SetUp() override {
        portal_.emplace(std::move(*quillmere_dat::DatDatabase::open(test_world::demo().portal)));
        cell_.emplace(std::move(*quillmere_dat::DatDatabase::open(test_world::demo().cell)));
        // This needs portal_, so it must come after the emplace above.
        region_ = std::move(*quillmere_world::read_region(*portal_));
    }

    // Every bake uses golden_mode, so digests and placement counts can match the golden values on
    // this platform.
    std::expected<BakeTotals, ContextError> bake(std::span<const std::uint16_t> landblocks, unsigned threads,
                                                 LandblockSink& sink, const Progress& progress = {}) {
        return bake_landblocks(region_, *portal_, *cell_, landblocks, threads, golden_mode, sink, progress);
    }

    std::optional<quillmere_dat::DatDatabase> portal_;
    std::optional<quillmere_dat::DatDatabase> cell_;
    quillmere_dat::file_type::region::Region region_;
};

}  // namespace

TEST_F(BakePool, EveryThreadCountGivesThePlacementLinesInLandblockOrder) {
    const auto landblocks = resolve_landblocks(WholeWorld{}, *cell_);
    // This is more than the 169 landblocks of the golden square below, so the run covers more than
    // that square.
    ASSERT_GT(landblocks.size(), 169U);

    // Every landblock baked in turn, its placements joined into file contents.
    std::string expected;
    std::size_t expected_placements = 0;
    // This is the reference: one baker walks the landblocks in order. A landblock whose bake fails
    // adds no lines, so the pool's output must leave it out the same way.
    quillmere_world::LandblockBaker baker(region_, *portal_, *cell_, golden_mode);
    for (const std::uint16_t landblock : landblocks) {
        const auto bake = baker.bake(landblock);
        if (!bake) continue;
        for (const auto& placement : bake->placements) expected += quillmere_scenery_format::placement_line(placement) + "\n";
        expected_placements += bake->placements.size();
    }
    ASSERT_GT(expected_placements, 1000U);

    // Each thread count must give the same order and bytes as the serial loop, so the pool's
    // results reach the sink in landblock order whichever worker finishes first.
    for (const unsigned threads : {1U, 2U, 3U, 8U, 64U}) {
        MemorySink sink;
        const auto totals = bake(landblocks, threads, sink);
        ASSERT_TRUE(totals.has_value()) << threads;
        // The sink gets exactly one write per landblock, in the given order.
        EXPECT_EQ(sink.order, landblocks) << threads;
        EXPECT_EQ(sink.content, expected) << threads;
        EXPECT_EQ(totals->landblocks, landblocks.size());
        EXPECT_EQ(totals->placements, expected_placements);
    }
}

TEST_F(BakePool, DigestOfTheSquareIsTheGoldenDigestAndTheDirectoryFilesConcatenated) {
    // The square spans high bytes A3 ... AF and low bytes AE ... BA, 13 by 13, which is the 169
    // files counted below.
    const auto square = landblock_rectangle(0xA3AE, 0xAFBA);
    const auto golden = test_world::golden();

    DigestSink digest;
    // The digest, directory and stream bakes use 2, 3 and 2 threads, and all three must give the
    // same bytes.
    const auto totals = bake(square, 2, digest);
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(digest.hex_digest(), golden.at(test_world::golden_digest_key()));
    EXPECT_EQ(std::to_string(totals->placements), golden.at(test_world::golden_placements_key()));

    const fs::path directory = test_world::scratch() / "pool-directory" / "nested";
    auto files = DirectorySink::create(directory, false);
    ASSERT_TRUE(files.has_value());
    ASSERT_TRUE(bake(square, 3, **files).has_value());
    std::string concatenated;
    std::size_t count = 0;
    // Joining the per-landblock files in landblock order must hash to the golden digest, so the
    // digest sink hashes the same bytes in that order.
    for (const std::uint16_t landblock : square) {
        const fs::path file = directory / quillmere_scenery_format::landblock_file_name(landblock);
        ASSERT_TRUE(fs::exists(file)) << file;
        concatenated += test_world::slurp(file);
        ++count;
    }
    EXPECT_EQ(count, 169U);
    EXPECT_EQ(sha256_hex(concatenated), golden.at(test_world::golden_digest_key()));

    const fs::path one_file = test_world::scratch() / "pool-file" / "square.jsonl";
    auto stream = StreamSink::create(one_file);
    ASSERT_TRUE(stream.has_value());
    ASSERT_TRUE(bake(square, 2, **stream).has_value());
    // finish() runs before the file is read back, and must succeed.
    ASSERT_TRUE((*stream)->finish().has_value());
    EXPECT_EQ(test_world::slurp(one_file), concatenated);
}

TEST_F(BakePool, StopsAtTheSinksFirstFailure) {
    const auto landblocks = resolve_landblocks(WholeWorld{}, *cell_);
    for (const unsigned threads : {1U, 2U, 4U}) {
        // The sink fails on its first write, on a middle one, and on the last.
        for (const std::size_t fail_at : {std::size_t{0}, std::size_t{5}, landblocks.size() - 1}) {
            MemorySink sink;
            sink.fail_at = fail_at;
            const auto totals = bake(landblocks, threads, sink);
            ASSERT_FALSE(totals.has_value());
            EXPECT_EQ(totals.error().message(), "disk full");
            // The pool stops at the failing write. Exactly fail_at outputs were kept, and nothing
            // written after the failure was kept.
            EXPECT_EQ(sink.order.size(), fail_at);
        }
    }
}

TEST_F(BakePool, ReportsProgressUpToTheTotal) {
    const auto landblocks = resolve_landblocks(WholeWorld{}, *cell_);
    for (const unsigned threads : {1U, 2U}) {
        std::vector<std::size_t> seen;
        MemorySink sink;
        // The callback gets (done, total) and total must always be the landblock count.
        ASSERT_TRUE(bake(landblocks, threads, sink, [&](std::size_t done, std::size_t total) {
                        EXPECT_EQ(total, landblocks.size());
                        seen.push_back(done);
                    }).has_value());
        ASSERT_FALSE(seen.empty());
        // The count of done landblocks never goes down and ends at the total.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_EQ(seen.back(), landblocks.size());
    }
}

TEST_F(BakePool, NoLandblocksIsNothingToDo) {
    MemorySink sink;
    // An empty span with several threads still succeeds, and nothing is written.
    const auto totals = bake({}, 4, sink);
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(totals->landblocks, 0U);
    EXPECT_TRUE(sink.content.empty());
}
