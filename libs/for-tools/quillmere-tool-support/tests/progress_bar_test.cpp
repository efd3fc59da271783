// The progress line's text, and the bar drawn, erased and finished on a
// stream in memory.

#include <quillmere/tool_support/progress_bar.hpp>

#include <quillmere/test_support/captured_stream.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace quillmere_tool_support;

namespace {

using MemoryStream = quillmere_test_support::CapturedStream;

std::string bar(std::size_t filled, std::size_t width = 30) {
    return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
}

}  // namespace

TEST(ProgressLine, ShowsCountsThenRateAndTimeLeftOnceSomethingIsDone) {
    struct Case {
        std::size_t done;
        std::size_t total;
        double elapsed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        // Nothing done yet, or no time gone: no rate to show.
        {0, 100, 5.0, bar(0) + "  0/100 LBs"},
        {10, 100, 0.0, bar(3) + "  10/100 LBs"},
        {50, 100, 10.0, bar(15) + "  50/100 LBs  5 LB/s  0:10 left"},
        {100, 100, 20.0, bar(30) + "  100/100 LBs  5 LB/s  0:00 left"},
        // The bar fills by whole cells: full only when everything is done.
        {199, 200, 1.0, bar(29) + "  199/200 LBs  199 LB/s  0:00 left"},
        // The rate rounds half away from zero (2.5 -> 3); the time left is
        // worked out from the unrounded rate (5 / 2.5 = 2 s).
        {5, 10, 2.0, bar(15) + "  5/10 LBs  3 LB/s  0:02 left"},
        {1, 3601, 1.0, bar(0) + "  1/3601 LBs  1 LB/s  1:00:00 left"},
        // Nothing to do counts as done.
        {0, 0, 3.0, bar(30) + "  0/0 LBs"},
        // Counts past 32 bits.
        {5'000'000'000, 10'000'000'000, 1000.0,
         bar(15) + "  5000000000/10000000000 LBs  5000000 LB/s  16:40 left"},
        // More done than announced: a full bar and nothing left, not a
        // bar longer than its width.
        {12, 10, 2.0, bar(30) + "  12/10 LBs  6 LB/s  0:00 left"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(progress_line(c.done, c.total, c.elapsed), c.expected)
            << c.done << "/" << c.total << " in " << c.elapsed << " s";
    }
}

TEST(ProgressLine, TakesItsUnitAndBarWidth) {
    EXPECT_EQ(progress_line(3, 4, 1.0, "file", 8), "[######--]  3/4 files  3 file/s  0:00 left");
    EXPECT_EQ(progress_line(1, 2, 1.0, "file", 0), "[]  1/2 files  1 file/s  0:01 left");
    EXPECT_EQ(progress_line(7, 5, 1.0, "file", 4), "[####]  7/5 files  7 file/s  0:00 left");
}

TEST(ClockText, MinutesAndSecondsThenHoursRoundedToTheSecond) {
    struct Case {
        double seconds;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {0.0, "0:00"},       {0.49, "0:00"},      {0.5, "0:01"},         {9.0, "0:09"},
        {59.5, "1:00"},      {65.0, "1:05"},      {600.0, "10:00"},      {3599.4, "59:59"},
        {3599.5, "1:00:00"}, {3723.0, "1:02:03"}, {360000.0, "100:00:00"},
        {-5.0, "0:00"},  // never a negative time
    };
    for (const auto& c : cases) EXPECT_EQ(clock_text(c.seconds), c.expected) << c.seconds;
}

TEST(ProgressBar, DrawsInPlaceAndErasesWhatALongerLineLeft) {
    MemoryStream out;
    ProgressBar progress(out.get(), "scenery-bake");
    progress.update(0, 10);
    EXPECT_EQ(out.text(), "\rscenery-bake: " + bar(0) + "  0/10 LBs\x1b[K");

    MemoryStream files;
    ProgressBar extract(files.get(), "extract", "file");
    extract.update(0, 4);
    EXPECT_EQ(files.text(), "\rextract: " + bar(0) + "  0/4 files\x1b[K");
}

TEST(ProgressBar, EraseTakesADrawnBarOffTheLineOnce) {
    MemoryStream out;
    ProgressBar progress(out.get(), "verify", "file");
    progress.erase();  // nothing drawn: nothing to take off
    EXPECT_EQ(out.text(), "");

    progress.update(0, 3);
    const std::string drawn = out.text();
    progress.erase();
    EXPECT_EQ(out.text(), drawn + "\r\x1b[K");
    progress.erase();
    EXPECT_EQ(out.text(), drawn + "\r\x1b[K");
}

TEST(ProgressBar, FinishReplacesTheBarWithTheSummaryAndStaysOnScreen) {
    MemoryStream out;
    std::string drawn;
    {
        ProgressBar progress(out.get(), "extract", "file");
        progress.update(0, 2);
        drawn = out.text();
        progress.finish("2 files written");
        EXPECT_EQ(out.text(), drawn + "\rextract: 2 files written\x1b[K\n");
        progress.erase();  // the summary is not the bar: it stays
    }
    EXPECT_EQ(out.text(), drawn + "\rextract: 2 files written\x1b[K\n");

    MemoryStream never_drawn;
    ProgressBar quick(never_drawn.get(), "verify", "file");
    quick.finish("0 files read");
    EXPECT_EQ(never_drawn.text(), "\rverify: 0 files read\x1b[K\n");
}

TEST(ProgressBar, AnUnfinishedBarIsErasedWhenItGoes) {
    MemoryStream out;
    std::string drawn;
    {
        ProgressBar progress(out.get(), "scenery-bake");
        progress.update(0, 10);
        drawn = out.text();
    }
    EXPECT_EQ(out.text(), drawn + "\r\x1b[K");

    MemoryStream untouched;
    { ProgressBar progress(untouched.get(), "scenery-bake"); }
    EXPECT_EQ(untouched.text(), "");
}

TEST(ProgressBar, WithoutAStreamNothingIsWritten) {
    ProgressBar progress(nullptr, "scenery-bake");
    progress.update(1, 2);
    progress.erase();
    progress.finish("done");
    EXPECT_GE(progress.elapsed_seconds(), 0.0);
}
