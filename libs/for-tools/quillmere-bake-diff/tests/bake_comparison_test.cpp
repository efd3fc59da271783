/*
 * Drives compare_bakes over each pairing of the bake forms that identify_source recognises:
 * landblock folders, manifests written from those folders, and single concatenated files. A
 * Recorder listener turns each reported landblock into a short string, so a whole comparison can
 * be checked as one vector next to the summary's counts. Folders on both sides are compared
 * placement by placement; a manifest on either side limits the comparison to hashes and adds
 * digests. Two single files are cut into parts by placement order. The error cases check that a
 * failure names the file and line that caused it.
 */
#include <quillmere/bake_diff/bake_comparison.hpp>

#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/scenery_format/manifest.hpp>
#include <quillmere/scenery_format/placement_line.hpp>
#include <quillmere/tool_support/output_files.hpp>

#include <quillmere/test_support/files.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace fs = std::filesystem;
using namespace quillmere_bake_diff;
using namespace quillmere_scenery_format;
using quillmere_test_support::fresh_folder;

namespace {

// Every line has the same model, x rising by 1 from the given start, and source_obj_idx 0, 1, 2
// and so on. Each line therefore comes after the one before in the baker's order, and each new
// call starts again at object 0. The other fields keep the values of a value-initialised
// placement.
std::string lines(std::uint32_t count, float x = 10.0F) {
    std::string content;
    for (std::uint32_t i = 0; i < count; ++i) {
        quillmere_scenery_bake::SceneryPlacement p{};
        p.obj_id = 0x02000107;
        p.x = x + static_cast<float>(i);
        p.source_obj_idx = i;
        content += quillmere_scenery_format::placement_line(p) + "\n";
    }
    return content;
}

// Each entry is written through the tool's landblock file writer under its landblock's name
// (0xA9B4.scenery.jsonl for 0xA9B4). An empty string still makes a file, which is how 0x0103
// stands for an empty landblock rather than a missing one.
void write_folder(const fs::path& folder, const std::map<std::uint16_t, std::string>& files) {
    fs::create_directories(folder);
    for (const auto& [landblock, content] : files) {
        ASSERT_TRUE(quillmere_tool_support::write_landblock_file(folder, landblock, content).has_value());
    }
}

// What the listener heard: "A9B4 differing 2/3" per landblock.
class Recorder final : public ComparisonListener {
public:
    std::expected<void, ContextError> landblock(const LandblockComparison& c) override {
        const auto lines = [](const std::optional<std::uint64_t>& n) { return n ? std::to_string(*n) : "-"; };
        // Indexed by the status's integer value, so this order has to match LandblockStatus:
        // identical, differing, only_in_a, only_in_b.
        const char* status[] = {"identical", "differing", "only_in_a", "only_in_b"};
        // substr(2, 4) drops the "0x" of the file name and keeps the four hex digits. A missing
        // side's line count prints as "-", and " placements N" appears only when the placements
        // were diffed.
        heard.push_back(quillmere_scenery_format::landblock_file_name(c.landblock).substr(2, 4) + " " +
                        status[static_cast<int>(c.status)] + " " + lines(c.a_lines) + "/" + lines(c.b_lines) +
                        (c.placements ? " placements " + std::to_string(c.placements->placements.size()) : ""));
        // A placement diff needs text from at least one of the two sides.
        if (c.placements) {
            EXPECT_FALSE(c.a_content.empty() && c.b_content.empty());
        }
        return {};
    }
    std::vector<std::string> heard;
};

}  // namespace

TEST(BakeComparison, FoldersManifestsAndBothMixedFindTheSameLandblocks) {
    const fs::path root = fresh_folder("bake-diff-compare-sides");
    const std::map<std::uint16_t, std::string> a_files = {
        {0x0101, lines(3)}, {0x0102, lines(2)}, {0x0103, ""}, {0x0104, lines(4)}, {0x0105, lines(1)}};
    // B changes both lines of 0x0102 by half a unit in x, drops 0x0104, adds 0x0106 and keeps the
    // empty 0x0103; 0x0101 and 0x0105 match A.
    std::map<std::uint16_t, std::string> b_files = a_files;
    b_files[0x0102] = lines(2, 10.5F);  // both lines changed
    b_files.erase(0x0104);
    b_files[0x0106] = lines(5);
    b_files[0x0103] = "";  // still the same
    write_folder(root / "a", a_files);
    write_folder(root / "b", b_files);
    // A file that is not a landblock's. The counts below stay the same for every case, which shows
    // that reading the folder passes over it.
    std::ofstream(root / "a" / "notes.txt") << "not a landblock";

    FileReader reader;
    // a.manifest and b.manifest are written from the folders, so each manifest describes the same
    // landblocks as its folder.
    for (const char* side : {"a", "b"}) {
        const auto manifest = manifest_text(*folder_manifest(root / side, reader));
        ASSERT_TRUE(quillmere_tool_support::replace_file(root / (std::string(side) + ".manifest"), manifest).has_value());
    }

    // With a manifest on either side only hashes are compared, so these lines carry no placement
    // count.
    const std::vector<std::string> by_hash = {"0102 differing 2/2", "0104 only_in_a 4/-", "0106 only_in_b -/5"};
    struct Case {
        std::string a;
        std::string b;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a", "b", {"0102 differing 2/2 placements 2", "0104 only_in_a 4/-", "0106 only_in_b -/5"}},
        {"a", "b.manifest", by_hash},
        {"a.manifest", "b", by_hash},
        {"a.manifest", "b.manifest", by_hash},
    };
    for (const auto& c : cases) {
        const auto a = identify_source(root / c.a);
        const auto b = identify_source(root / c.b);
        ASSERT_TRUE(a && b);
        Recorder recorder;
        const auto summary = compare_bakes(*a, *b, recorder);
        ASSERT_TRUE(summary.has_value()) << summary.error().message();
        EXPECT_EQ(recorder.heard, c.heard) << c.a << " " << c.b;
        // The union holds six landblocks, 0x0101 to 0x0106. Of these, 0x0101, 0x0103 and 0x0105
        // agree, the empty 0x0103 included.
        EXPECT_EQ(summary->compared, 6U);
        EXPECT_EQ(summary->identical, 3U);
        EXPECT_EQ(summary->differing, 1U);
        EXPECT_EQ(summary->only_in_a, 1U);
        EXPECT_EQ(summary->only_in_b, 1U);
        // Only landblocks present on both sides are listed as differing, which leaves out 0x0104
        // and 0x0106.
        EXPECT_EQ(summary->differing_landblocks, (std::vector<std::uint16_t>{0x0102})) << "on both sides";
        EXPECT_FALSE(summary->same());
        const bool folders = a->kind == SourceKind::folder && b->kind == SourceKind::folder;
        // Placements are diffed only folder against folder. The two x-shifted lines of 0x0102
        // count as changed rather than removed and added, because their model, vertex and object
        // match.
        EXPECT_EQ(summary->placements.changed, folders ? 2U : 0U);
        // Digests are filled in for both sides as soon as either side is a manifest, the folder
        // side included.
        EXPECT_EQ(summary->a_digest.has_value(), !folders);
    }

    // Each side against itself, in every form.
    for (const auto& [a, b] : {std::pair{"a", "a"}, {"a", "a.manifest"}, {"a.manifest", "a"}, {"b.manifest", "b.manifest"}}) {
        Recorder recorder;
        const auto summary = compare_bakes(*identify_source(root / a), *identify_source(root / b), recorder);
        ASSERT_TRUE(summary.has_value());
        EXPECT_TRUE(summary->same()) << a << " " << b;
        // Identical sides make no listener call at all: only landblocks that are not identical are
        // reported.
        EXPECT_TRUE(recorder.heard.empty());
        EXPECT_EQ(summary->identical, summary->compared);
    }
    fs::remove_all(root);
}

TEST(BakeComparison, ManifestsThatAgreeOnEveryLandblockButNotOnTheDigestDiffer) {
    const fs::path root = fresh_folder("bake-diff-compare-digest");
    ManifestBuilder builder;
    builder.add(0xA9B4, "x\n");
    Manifest manifest = builder.finish();
    ASSERT_TRUE(quillmere_tool_support::replace_file(root / "a.manifest", manifest_text(manifest)).has_value());
    // One bit of the digest is flipped while every landblock line stays the same: the landblock
    // counts agree, but same() also needs the digests to match.
    manifest.digest[0] ^= 1;
    ASSERT_TRUE(quillmere_tool_support::replace_file(root / "b.manifest", manifest_text(manifest)).has_value());
    Recorder recorder;
    const auto summary =
        compare_bakes(*identify_source(root / "a.manifest"), *identify_source(root / "b.manifest"), recorder);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->identical, 1U);
    EXPECT_FALSE(summary->same());
    fs::remove_all(root);
}

TEST(BakeComparison, UnreadableSidesAreErrorsNamingThem) {
    const fs::path root = fresh_folder("bake-diff-compare-errors");
    write_folder(root / "a", {{0xA9B4, lines(2)}});
    // B's second line is a JSON object without x, so reading B fails at that file and line.
    write_folder(root / "b", {{0xA9B4, lines(1) + "{\"obj_id\":\"0x1\"}\n"}});
    std::ofstream(root / "not-a-manifest.txt") << "hello\n";
    Recorder recorder;

    // A path that does not exist already fails in identify_source, with the operating system's
    // error given as the cause.
    const auto missing = identify_source(root / "missing");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().report(),
              "Error: read " + (root / "missing").string() + "\n\nCaused by:\n    No such file or directory (os error 2)\n");

    const auto malformed = compare_bakes(*identify_source(root / "a"), *identify_source(root / "b"), recorder);
    ASSERT_FALSE(malformed.has_value());
    EXPECT_EQ(malformed.error().message(), (root / "b" / "0xA9B4.scenery.jsonl").string() + " line 2: no field \"x\"");

    // A text file used as a side is rejected at its first line, the header that every manifest
    // starts with.
    const auto text = compare_bakes(*identify_source(root / "a"), *identify_source(root / "not-a-manifest.txt"), recorder);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error().message(), (root / "not-a-manifest.txt").string() +
                                          " line 1: not a scenery manifest: the first line is not \"scenery-manifest 1\"");
    fs::remove_all(root);
}

namespace {

// Joins the contents in ascending landblock order, the order in which std::map iterates, to give
// the one file that a single-file bake of these landblocks holds.
std::string concatenated(const std::map<std::uint16_t, std::string>& files) {
    std::string all;
    for (const auto& [landblock, content] : files) all += content;
    return all;
}

}  // namespace

// One file of every landblock's lines: against a folder or a manifest it is
// cut into their landblocks by their line counts; against another such file
// both are cut where the baker's order starts over and compared part by
// part, placement by placement, with the files' line numbers.
TEST(BakeComparison, SingleFilesAreCutIntoTheirLandblocks) {
    const fs::path root = fresh_folder("bake-diff-single-files");
    // Nine lines in all, 3 + 2 + 0 + 4. Each landblock starts again at object 0, which is where
    // the cuts fall.
    const std::map<std::uint16_t, std::string> a_files = {
        {0x0101, lines(3)}, {0x0102, lines(2)}, {0x0103, ""}, {0x0104, lines(4)}};
    auto b_files = a_files;
    b_files[0x0102] = lines(2, 10.5F);
    write_folder(root / "a", a_files);
    write_folder(root / "b", b_files);
    ASSERT_TRUE(quillmere_tool_support::replace_file(root / "a.jsonl", concatenated(a_files)).has_value());
    ASSERT_TRUE(quillmere_tool_support::replace_file(root / "b.jsonl", concatenated(b_files)).has_value());
    FileReader reader;
    // b.manifest is written from folder b, so its digest is the one b.jsonl has to match below.
    ASSERT_TRUE(quillmere_tool_support::replace_file(root / "b.manifest", manifest_text(*folder_manifest(root / "b", reader)))
                    .has_value());
    EXPECT_EQ(identify_source(root / "a.jsonl")->kind, SourceKind::single_file);

    // Two files: three parts (the empty landblock leaves none), the second
    // differing at the files' lines 4 and 5.
    class Parts final : public ComparisonListener {
    public:
        // Every landblock heard from two single files carries its part. The whole comparison is
        // copied so that its part and placements can be checked afterwards.
        std::expected<void, ContextError> landblock(const LandblockComparison& c) override {
            EXPECT_TRUE(c.part.has_value());
            heard.push_back(c);
            return {};
        }
        std::vector<LandblockComparison> heard;
    } parts;
    const auto files = compare_bakes(*identify_source(root / "a.jsonl"), *identify_source(root / "b.jsonl"), parts);
    ASSERT_TRUE(files.has_value()) << files.error().report();
    EXPECT_EQ(files->compared, 3U);
    EXPECT_EQ(files->differing, 1U);
    EXPECT_EQ(files->placements.changed, 2U);
    EXPECT_TRUE(files->differing_landblocks.empty()) << "the files name none";
    ASSERT_EQ(parts.heard.size(), 1U);
    const auto& part = parts.heard[0];
    EXPECT_EQ(part.part->index, 2U);
    EXPECT_EQ(part.part->a_first_line, 4U);
    EXPECT_EQ(part.part->b_first_line, 4U);
    ASSERT_EQ(part.placements->placements.size(), 2U);
    EXPECT_EQ(part.placements->placements[0].a_line, 4U);
    EXPECT_EQ(part.placements->placements[1].b_line, 5U);

    // Against a folder or a manifest: their landblocks, by hash.
    for (const char* other : {"b", "b.manifest"}) {
        Recorder recorder;
        // Against a folder or a manifest, the file is cut into the other side's landblocks by line
        // count and compared by hash. The lines therefore name 0102 but carry no placement count.
        const auto summary = compare_bakes(*identify_source(root / "a.jsonl"), *identify_source(root / other), recorder);
        ASSERT_TRUE(summary.has_value()) << other;
        EXPECT_EQ(recorder.heard, (std::vector<std::string>{"0102 differing 2/2"})) << other;
        EXPECT_EQ(summary->differing_landblocks, (std::vector<std::uint16_t>{0x0102})) << other;
    }
    Recorder same;
    // b.jsonl holds exactly the lines that b.manifest was built from, so the digests agree and
    // same() holds.
    const auto itself = compare_bakes(*identify_source(root / "b.jsonl"), *identify_source(root / "b.manifest"), same);
    ASSERT_TRUE(itself.has_value());
    EXPECT_TRUE(itself->same()) << "the file's digest is the manifest's";

    // A file of other landblocks cannot be cut into these.
    ASSERT_TRUE(quillmere_tool_support::replace_file(root / "short.jsonl", lines(3)).has_value());
    Recorder recorder;
    // Three lines cannot be cut into a folder whose landblocks count nine, and the error says so
    // and names what to bake instead.
    const auto other = compare_bakes(*identify_source(root / "short.jsonl"), *identify_source(root / "b"), recorder);
    ASSERT_FALSE(other.has_value());
    EXPECT_EQ(other.error().message(),
              (root / "short.jsonl").string() + " holds 3 lines where " + (root / "b").string() +
                  " counts 9: they are not bakes of the same landblocks, which the file does not name; bake both "
                  "with --manifest or --out FOLDER");
    fs::remove_all(root);
}
