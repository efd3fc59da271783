// quillmere-dat diff, run as a child process on the demo world and on its
// patched second version (quillmere_worldgen::patch_world): it names exactly
// the ids and fields the patch changed, and an archive compared with its copy
// is the same without a file decompressed or decoded.

#include "diff_command.hpp"
#include "written_archive.hpp"

#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/captured_stream.hpp>
#include <quillmere/test_support/test_world.hpp>
#include <quillmere/worldgen/profiles.hpp>
#include <quillmere/worldgen/world_patch.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dat_tool_test;
using quillmere_dat::file_ids::file_id_text;
using quillmere_worldgen::PatchChange;
using quillmere_worldgen::PatchedArchive;

namespace {

// One built world shared by the tests below: the two archive paths that were written, and the
// patch's list of changes.
struct PatchedWorld {
    test_world::WorldFiles files;
    std::vector<PatchChange> changes;
};

// The demo world's second version, and what the patch did.
const PatchedWorld& patched_demo() {
    // The lambda runs on the first call only, so the patched world is built and written once per
    // test program and every later caller gets the same files.
    static const PatchedWorld patched = [] {
        PatchedWorld p;
        const fs::path folder = test_world::scratch() / "patched-demo";
        fs::create_directories(folder);
        // Built with profile demo and 1, as the unpatched demo world the tests compare against
        // appears to be, so the patch's changes should be the only differences.
        auto world = quillmere_worldgen::build_world(quillmere_worldgen::Profile::demo, 1);
        p.changes = quillmere_worldgen::patch_world(world);
        // EXPECT rather than ASSERT, since a fatal assertion cannot return from a lambda that
        // yields a value; a failed write still marks the test failed.
        EXPECT_TRUE(world.write(folder).has_value());
        p.files = {folder / quillmere_worldgen::portal_file_name, folder / quillmere_worldgen::cell_file_name};
        return p;
    }();
    return patched;
}

// Splits a --json report into one parsed object per line; a line that is not JSON makes parse
// throw, failing the test.
std::vector<nlohmann::ordered_json> json_lines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

// "changed 0x12000002 [objects[0].frame.origin.x]", one per entry of a
// --json report or of a patch, so that both read alike in a failure.
std::vector<std::string> entries_of(const std::vector<nlohmann::ordered_json>& lines) {
    std::vector<std::string> entries;
    for (const auto& line : lines) {
        // The summary line carries no change or id, so it is left out of the entries.
        if (line.contains("summary")) continue;
        std::string entry = line.at("change").get<std::string>() + " " + line.at("id").get<std::string>();
        if (line.contains("fields")) {
            for (const auto& field : line.at("fields")) entry += " [" + field.at("path").get<std::string>() + "]";
        }
        entries.push_back(entry);
    }
    return entries;
}

// Builds the same entry text from the patch's own record of one archive, so a mismatch prints both
// lists in one form.
std::vector<std::string> entries_of(const std::vector<PatchChange>& changes, PatchedArchive archive) {
    // Keyed by numeric id, so the entries come out in ascending id order and the report must list
    // them in that order; a second change to the same id replaces the first.
    std::map<std::uint32_t, std::string> by_id;
    for (const auto& change : changes) {
        if (change.archive != archive) continue;
        std::string entry =
            std::string(quillmere_worldgen::patch_kind_name(change.kind)) + " " + file_id_text(change.id);
        if (!change.field.empty()) entry += " [" + change.field + "]";
        by_id[change.id] = entry;
    }
    std::vector<std::string> entries;
    for (auto& [id, entry] : by_id) entries.push_back(std::move(entry));
    return entries;
}

}  // namespace

TEST(DatDiff, NamesExactlyThePatchedIdsAndFieldsOfBothArchives) {
    QM_NEEDS_POSIX_SHELL();
    const auto& patched = patched_demo();
    // The test relies on these five changes being present, split across the portal and cell
    // archives.
    ASSERT_EQ(patched.changes.size(), 5U);  // the demo world has every record the patch touches
    const std::pair<fs::path, fs::path> versions[] = {{test_world::demo().portal, patched.files.portal},
                                                      {test_world::demo().cell, patched.files.cell}};
    const PatchedArchive archives[] = {PatchedArchive::portal, PatchedArchive::cell};
    // Index i pairs each archive's two versions with the PatchedArchive that selects its changes.
    for (int i = 0; i < 2; ++i) {
        const Outcome diffed =
            dat("diff " + quote(versions[i].first.string()) + " " + quote(versions[i].second.string()) + " --json");
        // Status 1 is expected when the archives differ; 0 means same, as the copy test shows, and
        // 2 means an archive could not be opened.
        EXPECT_EQ(diffed.status, 1) << diffed.stderr_text;
        const auto lines = json_lines(diffed.stdout_text);
        EXPECT_EQ(entries_of(lines), entries_of(patched.changes, archives[i])) << diffed.stdout_text;
        ASSERT_FALSE(lines.empty());
        // The summary must be the last line, after all entries.
        EXPECT_TRUE(lines.back().contains("summary"));
    }
}

TEST(DatDiff, TextNamesTheFieldWithBothValuesAndTheDistanceInUlps) {
    QM_NEEDS_POSIX_SHELL();
    const auto& patched = patched_demo();
    const Outcome diffed =
        dat("diff " + quote(test_world::demo().portal.string()) + " " + quote(patched.files.portal.string()));
    EXPECT_EQ(diffed.status, 1) << diffed.stderr_text;
    // Change 0 is taken to be the scene object move; the next assertion stops the test if the
    // patch's order ever puts something else first.
    const PatchChange& moved = patched.changes.at(0);
    ASSERT_EQ(moved.what, "a scene's object moved");
    const std::string header = "changed " + file_id_text(moved.id) + " scene\n  " + moved.field + ": ";
    const auto at = diffed.stdout_text.find(header);
    ASSERT_NE(at, std::string::npos) << diffed.stdout_text;
    // Takes the rest of the field's line after the header; if no line feed follows, find gives
    // npos and the huge length makes substr take the rest of the text.
    const std::string line = diffed.stdout_text.substr(
        at + header.size(), diffed.stdout_text.find('\n', at + header.size()) - at - header.size());
    EXPECT_NE(line.find(" → "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" ulps)")) << line;

    // Besides the moved object, the text report shows a setup's part and the per-kind counts: one
    // graphics object added, one scene changed.
    EXPECT_NE(diffed.stdout_text.find("changed 0x02000101 setup\n  parts[0]: 0x"), std::string::npos)
        << diffed.stdout_text;
    EXPECT_NE(diffed.stdout_text.find("\n  graphics objects: 1 added, 0 removed, 0 changed\n"), std::string::npos)
        << diffed.stdout_text;
    EXPECT_NE(diffed.stdout_text.find("\n  scenes: 0 added, 0 removed, 1 changed\n"), std::string::npos)
        << diffed.stdout_text;
}

TEST(DatDiff, AnArchiveAndItsCopyAreTheSameWithNothingDecompressedOrDecoded) {
    QM_NEEDS_POSIX_SHELL();
    const fs::path copy = test_world::scratch() / "copy-of-portal.dat";
    // overwrite_existing lets a rerun in the same scratch folder replace the earlier copy.
    fs::copy_file(test_world::demo().portal, copy, fs::copy_options::overwrite_existing);

    const Outcome diffed = dat("diff " + quote(test_world::demo().portal.string()) + " " + quote(copy.string()));
    EXPECT_EQ(diffed.status, 0) << diffed.stderr_text;
    EXPECT_TRUE(diffed.stdout_text.starts_with("0 added, 0 removed, 0 changed, ")) << diffed.stdout_text;

    const quillmere_test_support::CapturedStream out;
    // Run in process to read the counters the command line does not print; the captured stream
    // keeps the report off standard output.
    const auto totals = quillmere_dat_tool::diff_archives(test_world::demo().portal, copy, {}, out.get());
    ASSERT_TRUE(totals.has_value());
    EXPECT_TRUE(totals->same);
    // Zero decompressed and decoded files show identical archives are settled without reading any
    // record's contents.
    EXPECT_EQ(totals->decompressed, 0U);
    EXPECT_EQ(totals->decoded, 0U);
}

TEST(DatDiff, SelectedIdsOnlyAndTwoWhenAnArchiveCannotBeOpened) {
    QM_NEEDS_POSIX_SHELL();
    const auto& patched = patched_demo();
    const Outcome selected = dat("diff " + quote(test_world::demo().cell.string()) + " " +
                                 quote(patched.files.cell.string()) + " --ids A9B4 --json");
    EXPECT_EQ(selected.status, 1);
    EXPECT_EQ(entries_of(json_lines(selected.stdout_text)),
              std::vector<std::string>{"changed 0xA9B4FFFF [terrain[40]]"});

    const Outcome missing = dat("diff " + quote(test_world::demo().cell.string()) + " " +
                                quote((test_world::scratch() / "none.dat").string()));
    // An archive that cannot be opened gives status 2, nothing on standard output and one error
    // line.
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.stdout_text, "");
    EXPECT_EQ(missing.stderr_text,
              "Error: " + (test_world::scratch() / "none.dat").string() + " does not exist\n");
}
