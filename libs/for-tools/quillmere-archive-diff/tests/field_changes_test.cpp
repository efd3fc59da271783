// The fields two records' JSON differ in: paths, both sides, and float
// distances in ulps.

#include <quillmere/archive_diff/field_changes.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quillmere_archive_diff::field_changes;
using quillmere_archive_diff::Json;

// "path: old → new (ulps)" with "-" for a missing side or distance.
std::vector<std::string> described(const Json& a, const Json& b) {
    // Each change becomes one text line, so a whole case compares in one EXPECT_EQ against a list
    // of strings and a failing case prints every line.
    std::vector<std::string> lines;
    for (const auto& change : field_changes(a, b)) {
        // An absent side prints as "-", so "a[2]: 3 → - (-)" is a list element only in the first
        // record; a member present as null still dumps as null.
        lines.push_back(change.path + ": " + (change.old_value ? change.old_value->dump() : "-") + " → " +
                        (change.new_value ? change.new_value->dump() : "-") + " (" +
                        (change.ulps ? std::to_string(*change.ulps) : "-") + ")");
    }
    return lines;
}

// `what` labels a failing case, `a` and `b` are the two records' JSON text, and `changes` holds
// the described lines in the order expected, empty for equal records.
struct Case {
    const char* what;
    const char* a;
    const char* b;
    std::vector<std::string> changes;
};

}  // namespace

// A distance appears only where both sides read as floats: 0.0 and -0.0 differ in text at 0 ulps,
// while 0.30000000000000004 is no float's JSON, so its distance is "-".
TEST(FieldChanges, PathsSidesAndUlps) {
    // 0.1F's JSON is the double 0.1 (its shortest text); 0.10000001F is the
    // next float up.
    const Case cases[] = {
        {"equal records", R"({"id":"0x1","a":[1,2]})", R"({"id":"0x1","a":[1,2]})", {}},
        {"nested list element",
         R"({"scene_desc":{"scene_types":[{"scenes":["0x12000006"]}]}})",
         R"({"scene_desc":{"scene_types":[{"scenes":["0x12000007"]}]}})",
         {R"(scene_desc.scene_types[0].scenes[0]: "0x12000006" → "0x12000007" (-))"}},
        {"neighbouring floats", R"({"x":0.1})", R"({"x":0.10000001})", {"x: 0.1 → 0.10000001 (1)"}},
        {"zero and negative zero", R"({"x":0.0})", R"({"x":-0.0})", {"x: 0.0 → -0.0 (0)"}},
        {"a double that is no float's JSON",
         R"({"t":0.1})",
         R"({"t":0.30000000000000004})",
         {"t: 0.1 → 0.30000000000000004 (-)"}},
        {"longer and shorter lists",
         R"({"a":[1,2,3],"b":[1]})",
         R"({"a":[1,2],"b":[1,{"c":2}]})",
         {"a[2]: 3 → - (-)", R"(b[1]: - → {"c":2} (-))"}},
        {"members only one side holds, and a change of type",
         R"({"a":1,"b":null})",
         R"({"b":{"c":1},"d":2})",
         {"a: 1 → - (-)", R"(b: null → {"c":1} (-))", "d: - → 2 (-)"}},
    };
    for (const auto& c : cases) {
        // The expected lines are listed in the order field_changes returns them, so each case also
        // checks that order, for example a, b, then d.
        EXPECT_EQ(described(Json::parse(c.a), Json::parse(c.b)), c.changes) << c.what;
    }
}
