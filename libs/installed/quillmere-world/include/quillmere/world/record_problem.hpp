#pragma once

#include <quillmere/dat/record_kind.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere_world {

// A record that a landblock's bake needed and found in its archive, but
// could not read or decode: the landblock's own terrain (0x....FFFF) or
// objects (0x....FFFE) in the cell archive, or a scene, graphics object or
// setup in the portal archive. `reason` is the archive's or the decoder's
// error text. A bake treats such a record as absent, as the determinism
// check does; this is how callers that ask can tell the two apart.
struct RecordProblem {
    std::uint16_t landblock = 0;  // the landblock whose bake met it
    std::uint32_t file_id = 0;
    std::string reason;
    quillmere_dat::RecordKind kind = quillmere_dat::RecordKind::terrain;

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
};

// The damaged portal records one bake met through the caches, each once, in
// the order first met. The caches note a record every time they hand out
// its (missing) answer, so a record that a cache failed to read in an
// earlier landblock is noted again in every landblock that asks for it.
class DamageLog {
public:
    void note(std::uint32_t file_id, quillmere_dat::RecordKind kind, std::string_view reason);

    // The records met since the last call.
    [[nodiscard]] std::vector<DamagedRecord> take();

private:
    std::vector<DamagedRecord> met_;
};

}  // namespace quillmere_world
