#include "bake_ring.hpp"

#include <quillmere/bake_driver/bake_pool.hpp>

#include <cassert>

namespace scenery_bake_determinism {

namespace {

// Keeps each landblock's lines in the run, in the run's memory.
class RunSink final : public quillmere_bake_driver::LandblockSink {
public:
    explicit RunSink(RunResult& run) : run_(run) {}

    std::expected<void, quillmere_common::ContextError> write(
        const quillmere_bake_driver::LandblockOutput& output) override {
        LineList lines(run_.memory());
        lines.append_text(output.content);
        run_.push_back({output.landblock, std::move(lines)});
        return {};
    }

private:
    RunResult& run_;
};

}  // namespace

RunResult bake_ring_to_lines(const quillmere_dat::file_type::region::Region& region,
                             const quillmere_dat::FileSource& portal, const quillmere_dat::FileSource& cell,
                             std::span<const std::uint16_t> landblocks,
                             quillmere_scenery_bake::math::MathMode math_mode) {
    RunResult run;
    run.reserve(landblocks.size());
    RunSink sink(run);
    // One thread, as the check requires: the archives are read in landblock
    // order. Damaged records only mean less scenery here, and the sink never
    // fails, so the bake cannot.
    [[maybe_unused]] const auto baked = quillmere_bake_driver::bake_landblocks(region, portal, cell, landblocks, 1,
                                                                               math_mode, sink);
    assert(baked.has_value());
    return run;
}

}  // namespace scenery_bake_determinism
