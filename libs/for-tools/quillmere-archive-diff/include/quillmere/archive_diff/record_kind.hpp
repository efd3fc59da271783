#pragma once

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/record_kind.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

// Which kind each record of one or two versions of an archive is, by the
// dat library's rule (quillmere/dat/record_kind.hpp), for tools that must go
// on when a region does not decode.
namespace quillmere_archive_diff {

using RecordKind = quillmere_dat::RecordKind;

// "regions", "terrain", "objects", "scenes", "graphics objects", "setups",
// and "other" for a file of no known kind: the groups of a summary.
[[nodiscard]] std::string_view kind_group(std::optional<RecordKind> kind) noexcept;

class KindRule {
public:
    // The rule for one archive. A region that cannot be read or decoded
    // names no scenes, and region_undecodable() says so.
    static KindRule of(const quillmere_dat::DatDatabase& archive);

    // The rule for two versions of one archive: portal when either is, and
    // the scenes either region lists.
    void merge(const KindRule& other);

    [[nodiscard]] std::optional<RecordKind> kind_of(std::uint32_t id) const { return kinds_.kind_of(id); }

    // Whether the archive held a region that could not be decoded, so that
    // no scene could be recognised.
    [[nodiscard]] bool region_undecodable() const noexcept { return region_undecodable_; }

private:
    quillmere_dat::RecordKinds kinds_ = quillmere_dat::RecordKinds::by_id_only(false);
    bool region_undecodable_ = false;
};

}  // namespace quillmere_archive_diff
