#pragma once

#include <quillmere/dat/record_kind.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere_world {

// A record that a landblock's bake needed and found damaged in its archive:
// the landblock's own terrain (0x....FFFF) or objects (0x....FFFE) in the
// cell archive, or a scene, graphics object or setup in the portal archive.
// `reason` is the archive's or the decoder's error text. A bake treats a
// record it cannot read or decode as absent, and bakes from the bytes of
// one whose block chain comes back on itself, as the determinism check
// does; this is how callers that ask can tell.
struct RecordProblem {
    std::uint16_t landblock = 0;  // the landblock whose bake met it
    std::uint32_t file_id = 0;
    std::string reason;
    quillmere_dat::RecordKind kind = quillmere_dat::RecordKind::terrain;
    // The record decoded from the bytes its damaged block chain gave, and
    // the bake used it.
    bool baked_as_read = false;

    // Whether the record is the landblock's own (cell archive), not one it
    // shares with other landblocks (portal archive).
    [[nodiscard]] bool landblock_record() const noexcept {
        return kind == quillmere_dat::RecordKind::terrain || kind == quillmere_dat::RecordKind::objects;
    }

    friend bool operator==(const RecordProblem&, const RecordProblem&) = default;
};

// A damaged portal record as a cache found it, before any landblock is
// known.
struct DamagedRecord {
    std::uint32_t file_id = 0;
    quillmere_dat::RecordKind kind = quillmere_dat::RecordKind::scene;
    std::string reason;
    bool baked_as_read = false;  // as RecordProblem's
};

// The damaged portal records one bake met through the caches, each once, in
// the order first met. The caches note a record every time they hand out
// its (missing) answer, so a record that a cache failed to read in an
// earlier landblock is noted again in every landblock that asks for it.
class DamageLog {
public:
    void note(const DamagedRecord& record);

    // The records met since the last call.
    [[nodiscard]] std::vector<DamagedRecord> take();

private:
    std::vector<DamagedRecord> met_;
};

}  // namespace quillmere_world
