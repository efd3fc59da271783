// What dump prints, pinned: every record of the demo world, and every record
// of the awkward world, printed in-process and digested by kind. The digests
// were taken from the tool's output before its JSON was derived from the
// records' field descriptions; any change to a member's name, order, nesting
// or number text changes them.

#include "awkward_world.hpp"
#include "dump_command.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/test_support/captured_stream.hpp>
#include <quillmere/test_support/files.hpp>
#include <quillmere/test_support/test_world.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace file_ids = quillmere_dat::file_ids;
using quillmere_dat_tool::RecordKind;

// The text without the members that say what raw values mean (a line
// "..._meaning": and, for an array, the lines up to its closing bracket at
// the same indent): what is left is pinned, so the raw members print as
// they did before the meanings were added, byte for byte.
std::string without_meanings(const std::string& text) {
    std::string out;
    std::string closing;  // the closing line of a meaning being skipped
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!closing.empty()) {
            if (line.starts_with(closing)) closing.clear();
            continue;
        }
        const std::size_t indent = line.find_first_not_of(' ');
        const std::size_t name_end = line.find("_meaning\": ");
        if (indent != std::string::npos && line[indent] == '"' && name_end != std::string::npos &&
            line.find('"', indent + 1) == name_end + 8) {
            if (line.ends_with("[\n")) closing = std::string(indent, ' ') + "]";
            continue;
        }
        out += line;
    }
    return out;
}

// dump's standard output for one record, or "failed" for a record that does
// not decode (the decoder's report is checked by the round-trip tests).
std::string printed(const fs::path& path, std::uint32_t id, RecordKind kind) {
    const quillmere_test_support::CapturedStream out;
    EXPECT_NE(out.get(), nullptr);
    if (out.get() == nullptr) return {};
    const quillmere_test_support::CapturedStream notes;
    const auto result = quillmere_dat_tool::print_record(path, id, kind, out.get(), notes.get());
    return result ? without_meanings(out.text()) : "failed\n";
}

struct Printed {
    int records = 0;
    std::string text;  // each record's id line and output, in id order
};

void add(std::map<std::string, Printed>& by_kind, const char* kind, const fs::path& path, std::uint32_t id,
         RecordKind as) {
    Printed& printed_kind = by_kind[kind];
    ++printed_kind.records;
    printed_kind.text += std::to_string(id) + "\n" + printed(path, id, as);
}

struct Pinned {
    std::string kind;
    int records;
    std::string sha256;
};

void expect_pinned(const std::map<std::string, Printed>& by_kind, const std::vector<Pinned>& pinned) {
    EXPECT_EQ(by_kind.size(), pinned.size());
    for (const Pinned& expected : pinned) {
        const auto found = by_kind.find(expected.kind);
        ASSERT_NE(found, by_kind.end()) << expected.kind;
        EXPECT_EQ(found->second.records, expected.records) << expected.kind;
        EXPECT_EQ(quillmere_test_support::sha256_hex(found->second.text), expected.sha256) << expected.kind;
    }
}

}  // namespace

// Every file of both archives, as the kind the demo world made it: portal
// files other than the region and the models are scenes (listed by the
// region or not, one of them cut short), cell files are terrain and objects.
TEST(DumpOutput, EveryRecordOfTheDemoWorldPrintsAsPinned) {
    const auto& world = test_world::demo();
    const auto archives = test_world::open_archives(world.portal, world.cell);
    ASSERT_TRUE(archives);

    std::map<std::string, Printed> by_kind;
    for (const auto& entry : archives->portal.entries()) {
        const std::uint32_t id = entry.id;
        if (id == file_ids::region) {
            add(by_kind, "region", world.portal, id, RecordKind::region);
        } else if (file_ids::model_kind(id) == file_ids::graphics_object_kind) {
            add(by_kind, "gfxobj", world.portal, id, RecordKind::gfxobj);
        } else if (file_ids::model_kind(id) == file_ids::setup_model_kind) {
            add(by_kind, "setup", world.portal, id, RecordKind::setup);
        } else {
            add(by_kind, "scene", world.portal, id, RecordKind::scene);
        }
    }
    for (const auto& entry : archives->cell.entries()) {
        if (file_ids::is_landblock_terrain(entry.id)) {
            add(by_kind, "terrain", world.cell, entry.id, RecordKind::terrain);
        } else {
            add(by_kind, "objects", world.cell, entry.id, RecordKind::objects);
        }
    }
    expect_pinned(by_kind, {
                               {"region", 1, "01a8ac0c4a1590334858573a3de27597a9b4e80ab37e15aa1711aa59b84f4cdd"},
                               {"gfxobj", 53, "07387436560453df691274fa986797214187ff4c80f57680798fc87a9c6fb5c4"},
                               {"setup", 22, "e53e1eed2e99d55462f0d681cbdf321417438688fa1547587a6620f982bba56a"},
                               {"scene", 65, "c90689929272487c169e1374c1a3a32eda6467874bd426bed13837f20c1a93d4"},
                               {"terrain", 224, "5604afa64227b3225e057ce8a7dccabc30eaf4478c83e2484a8c878347cc3803"},
                               {"objects", 188, "740a728d0df5a7b46e0c228a8c6c2d5463e7283aeb9a849296bed1dac8de4405"},
                           });
}

// NaN payloads, infinities, negative zero and subnormals in every kind of
// float field, a tree tag that is not text and a tree as deep as the reader
// takes.
TEST(DumpOutput, EveryRecordOfTheAwkwardWorldPrintsAsPinned) {
    const auto& world = dump_test::awkward_world();
    std::map<std::string, Printed> by_kind;
    add(by_kind, "region", world.portal, file_ids::region, RecordKind::region);
    add(by_kind, "scene", world.portal, dump_test::listed_scene, RecordKind::scene);
    add(by_kind, "scene", world.portal, dump_test::unlisted_scene, RecordKind::scene);
    add(by_kind, "gfxobj", world.portal, dump_test::model_id, RecordKind::gfxobj);
    add(by_kind, "gfxobj", world.portal, dump_test::deep_model_id, RecordKind::gfxobj);
    add(by_kind, "setup", world.portal, dump_test::setup_id, RecordKind::setup);
    add(by_kind, "terrain", world.cell, dump_test::terrain_id, RecordKind::terrain);
    add(by_kind, "objects", world.cell, dump_test::objects_id, RecordKind::objects);
    expect_pinned(by_kind, {
                               {"region", 1, "99a1f43b1705d2a2049eb2af14561a50fbdb62155a74c210762a3cc04079bfa8"},
                               {"gfxobj", 2, "9f596f1fd822b18196abf31f9d1d889356e9dced1f8b7a5780463480ff20cea6"},
                               {"setup", 1, "a9f4df927561cb6c43b7d0944fd27300021bac25c26c025e9d432783fce0f43c"},
                               {"scene", 2, "13f052b8a576d1e3ff1b0f3d2a3165e060b370cf12c65eb05a6b9499cb02749f"},
                               {"terrain", 1, "31d76b733732c76de5b4585f172482f2617457f3e11eda784e5a16021bff654e"},
                               {"objects", 1, "8f7c5530ae54d4a864b659d312fb24ca074434f938fcf35e24cb3d2e208b989f"},
                           });
}
