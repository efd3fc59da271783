// scenery-bake --trace as a child process on the demo world: the trace's
// file and standard output agree, it has the bake's placements, and the
// ways to ask for it wrongly are usage errors.

#include "baking_the_demo_world.hpp"

#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using test_world::Outcome;
using test_world::quote;

using scenery_bake_test::bake;
using scenery_bake_test::demo_archives;

TEST(SceneryBakeTrace, WritesTheTraceToAFileOrStandardOutput) {
    QM_NEEDS_POSIX_SHELL();
    // A9B4 uses the demo world's cut scene (see DamagedAndMissingLandblocksAndMisuse).
    const auto accepting = [] { return scenery_bake_test::demo_archives() + " --accept-damaged"; };
    const fs::path file = test_world::scratch() / "trace" / "a9b4.trace.jsonl";
    fs::create_directories(file.parent_path());
    const Outcome to_file = bake(accepting() + " --trace a9b4 --out " + quote(file.string()));
    ASSERT_EQ(to_file.status, 0) << to_file.stderr_text;
    EXPECT_EQ(to_file.stdout_text, "");
    const std::string trace = test_world::slurp(file);
    EXPECT_TRUE(trace.starts_with(
        "{\"trace\":\"scenery decisions\",\"format\":2,\"landblock\":\"A9B4\",\"math\":\"platform\",\"buildings\":"))
        << trace.substr(0, 200);

    const Outcome to_stdout = bake(accepting() + " --trace A9B4 --out -");
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.stderr_text;
    EXPECT_EQ(to_stdout.stdout_text, trace);

    // The placed objects are the bake's placements.
    const Outcome lines = bake(accepting() + " --landblocks A9B4 --out -");
    ASSERT_EQ(lines.status, 0);
    EXPECT_EQ(test_world::count_occurrences(trace, "\"fate\":\"placed\""),
              test_world::count_occurrences(lines.stdout_text, "\n"));

    const Outcome portable = bake(accepting() + " --trace A9B4 --out - --math portable");
    ASSERT_EQ(portable.status, 0);
    EXPECT_NE(portable.stdout_text.find("\"math\":\"portable\""), std::string::npos);
}

TEST(SceneryBakeTrace, DamagedAndMissingLandblocksAndMisuse) {
    QM_NEEDS_POSIX_SHELL();
    const std::string hint = "Run 'scenery-bake --help' for the options.\n";
    struct Case {
        std::string arguments;
        int status;
        std::string error;  // the start of standard error
    };
    const std::vector<Case> cases = {
        {"--trace A9B4", 2, "Error: --trace needs --out FILE or --out -\n" + hint},
        {"--trace A9B4,A9B5 --out -", 2, "Error: --trace takes one landblock, e.g. A9B4, not 'A9B4,A9B5'\n" + hint},
        {"--trace all --out -", 2, "Error: --trace takes one landblock, e.g. A9B4, not 'all'\n" + hint},
        {"--trace A9B4 --landblocks A9B5 --out -", 2, "Error: --trace takes no --landblocks\n" + hint},
        {"--trace A9B4 --digest", 2, "Error: --digest excludes --trace\n" + hint},
        {"--trace 12345 --out -", 2, "Error: invalid --trace\n"},
        {"--trace 0101 --out -", 1, "Error: landblock 0101 has no terrain in " + test_world::demo().cell.string() + "\n"},
        // The demo world's A7B2 terrain record is cut short; A8B3's objects
        // record is, which only costs the buildings when accepted.
        {"--trace A7B2 --out - --accept-damaged", 1, "Error: landblock A7B2: record 0xA7B2FFFF cannot be read: "},
        {"--trace A8B3 --out -", 1, "Error: landblock A8B3: record 0xA8B3FFFE cannot be read: "},
        {"--trace A8B3 --out - --accept-damaged", 0, "scenery-bake: landblock A8B3: record 0xA8B3FFFE cannot be read: "},
        // A9B4 uses the demo world's cut scene, which it is traced without
        // only when accepted.
        {"--trace A9B4 --out -", 1,
         "Error: landblock A9B4: scene 0x12000FFE cannot be read: failed to fill whole buffer (give --accept-damaged "
         "to trace the landblock without it)\n"},
        {"--trace A9B4 --out - --accept-damaged", 0,
         "scenery-bake: landblock A9B4: scene 0x12000FFE cannot be read: failed to fill whole buffer: traced without "
         "it\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = bake(demo_archives() + " " + c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments << "\n" << outcome.stderr_text;
        EXPECT_TRUE(outcome.stderr_text.starts_with(c.error)) << c.arguments << "\n" << outcome.stderr_text;
    }
}
