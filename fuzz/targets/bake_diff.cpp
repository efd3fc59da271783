// What scenery-diff reads from outside: a manifest, and two landblock files
// of placement lines. The input is A, a zero byte, then B (without a zero
// byte, B is A). Parsing the whole input as a manifest must fail cleanly or
// give a manifest whose text parses back to it; comparing A with B must
// fail cleanly or give a diff; a file compared with itself has no
// differences, and a placement line differs from itself in no field.

#include "fuzz_checks.hpp"

#include <quillmere/bake_diff/landblock_diff.hpp>
#include <quillmere/scenery_format/manifest.hpp>
#include <quillmere/scenery_format/placement_record.hpp>

#include <string_view>

namespace {

using quillmere_fuzz::require;

}  // namespace

QUILLMERE_FUZZ_TARGET(bake_diff) {
    const auto input = quillmere_fuzz::input_span(data, size);
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());

    if (const auto manifest = quillmere_scenery_format::parse_manifest(text, "input")) {
        const auto again = quillmere_scenery_format::parse_manifest(quillmere_scenery_format::manifest_text(*manifest), "text");
        require(again.has_value() && *again == *manifest, "a manifest's text does not read back to it");
    }

    const std::size_t zero = text.find('\0');
    const std::string_view a = text.substr(0, zero);
    const std::string_view b = zero == std::string_view::npos ? a : text.substr(zero + 1);
    (void)quillmere_bake_diff::diff_landblock(a, b, "A", "B");
    if (const auto same = quillmere_bake_diff::diff_landblock(a, a, "A", "A")) {
        require(same->placements.empty(), "a file differs from itself");
    }

    for (std::size_t at = 0; at < a.size();) {
        const std::size_t end = std::min(a.find('\n', at), a.size());
        if (const auto record = quillmere_scenery_format::parse_placement_line(a.substr(at, end - at))) {
            require(quillmere_bake_diff::field_differences(*record, *record).empty(),
                    "a placement line differs from itself");
        }
        at = end + 1;
    }
    return 0;
}
