/*
 * Builds the list of file reads and writes that the landblock check makes on a world, so a
 * benchmark can replay that I/O without the baking work. Opening contributes each archive's header
 * read and directory reads, taken from RawArchive. The region read and two baking runs go through
 * RecordingArchive wrappers that log every file id asked for, and each logged id is then turned
 * into the block-chain reads of its entry. Writes come last: one file per landblock in each run
 * folder, sized by what that run's baker produced.
 */
#include "check_io_recording.hpp"

#include "block_plan.hpp"

#include <quillmere/dat/dat_database.hpp>
#include <quillmere/scenery_format/landblock_file.hpp>
#include <quillmere/world/landblock_baker.hpp>
#include <quillmere/world/landblocks.hpp>
#include <quillmere/world/world.hpp>

#include <array>
#include <utility>

namespace quillmere_bench {

namespace {

using quillmere_dat::DatDatabase;

// One logged request: the archive index (0 portal, 1 cell, the same indices as the arrays in
// record_check_io) and the file id.
struct Fetch {
    std::uint32_t archive;
    std::uint32_t id;
};

// An archive that notes every file id asked of it.
class RecordingArchive final : public quillmere_dat::FileSource {
public:
    // The log is held by reference and must outlive the wrapper; both wrappers share one log, so
    // the order of fetches across the two archives is kept.
    RecordingArchive(const DatDatabase& database, std::uint32_t archive, std::vector<Fetch>& log)
        : database_(database), archive_(archive), log_(log) {}

    std::expected<quillmere_dat::FileRead, quillmere_dat::error::DatError> read_file(std::uint32_t id) const override {
        log_.push_back({archive_, id});
        return database_.read_file(id);
    }

private:
    const DatDatabase& database_;
    std::uint32_t archive_;
    std::vector<Fetch>& log_;
};

// Returns the opened database; a failed open goes to setup_failure with the error's display text.
DatDatabase open_or_stop(const std::filesystem::path& path) {
    auto database = DatDatabase::open(path);
    if (!database) setup_failure(database.error().display());
    return std::move(*database);
}

void add_reads(CheckIoPlan& plan, std::uint32_t archive, const std::vector<BlockRead>& reads) {
    for (const BlockRead& read : reads) plan.reads.push_back({archive, read.length, read.offset});
}

}  // namespace

CheckIoPlan record_check_io(const WorldPaths& world) {
    namespace world_lib = quillmere_world;
    CheckIoPlan plan;
    plan.portal = world.portal.string();
    plan.cell = world.cell.string();
    const std::array<RawArchive, 2> raw{RawArchive(world.portal), RawArchive(world.cell)};
    const std::array<DatDatabase, 2> databases{open_or_stop(world.portal), open_or_stop(world.cell)};

    // Opening: each header, then each directory.
    for (std::uint32_t archive = 0; archive < 2; ++archive) {
        // The header is read at its fixed offset and packed size before the directory reads, in
        // the order an open takes them.
        plan.reads.push_back({archive, quillmere_dat::DatHeader::packed_size, quillmere_dat::DatHeader::offset});
        add_reads(plan, archive, raw[archive].directory().reads);
    }

    // The region, then both runs over the check's square, each through its
    // own fresh caches, as the check bakes them; each run's file sizes.
    std::vector<Fetch> fetched{{0, world_lib::region_file_id}};
    // read_region is given the plain database, not a wrapper, so its fetch is seeded into the log
    // by hand just above.
    const auto region = world_lib::read_region(databases[0]);
    if (!region) setup_failure(region.error().report());
    const RecordingArchive portal(databases[0], 0, fetched);
    const RecordingArchive cell(databases[1], 1, fetched);
    const auto landblocks = world_lib::landblock_rectangle(0xA3AE, 0xAFBA);
    std::array<std::vector<std::uint64_t>, 2> file_sizes;
    for (auto& sizes : file_sizes) {
        // A new baker for each run, so run 2 fetches again whatever its own caches lack instead of
        // reusing run 1's; both runs append to the same log.
        world_lib::LandblockBaker baker(*region, portal, cell);
        for (const std::uint16_t landblock : landblocks) sizes.push_back(baker.lines(landblock).size());
    }
    // Repeated ids are kept, and each occurrence adds its own chain reads.
    for (const Fetch& fetch : fetched) {
        const quillmere_dat::DatFileEntry* entry = databases[fetch.archive].find_entry(fetch.id);
        if (entry == nullptr) continue;  // a lookup, no I/O
        add_reads(plan, fetch.archive, raw[fetch.archive].chain_reads(entry->offset, entry->size));
    }

    // The run folders, then every landblock file of run 1, then of run 2.
    plan.directories = {"run1", "run2"};
    for (std::size_t run = 0; run < 2; ++run) {
        for (std::size_t i = 0; i < landblocks.size(); ++i) {
            // The size at index i is what the same run's baker returned for landblocks[i], so both
            // vectors must stay in the same order.
            plan.writes.push_back({plan.directories[run] + "/" + quillmere_scenery_format::landblock_file_name(landblocks[i]),
                                   file_sizes[run][i]});
        }
    }
    return plan;
}

}  // namespace quillmere_bench
