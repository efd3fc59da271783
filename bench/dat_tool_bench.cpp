// quillmere-dat as a whole process beside the library work each subcommand
// cannot avoid, in the same run:
//   ls of the million-file archive     against DatDatabase::open of it;
//   verify of the large cell archive   against get_file of every file;
//   extract of the large cell archive  against get_file of every file and a
//                                      plain open, write, close of each;
//   diff of the large cell archive     against opening both versions and
//     and its patched version          get_file of the changed files in both,
//                                      and against reading the stored bytes
//                                      of every file both versions hold (the
//                                      directories carry no digest, so a
//                                      comparison cannot tell an unchanged
//                                      file without reading it);
//   refs of a model over both large    against opening both archives;
//     archives
//   export of the large cell archive   against get_file and decoding of every
//     to standard output               record (what verify --decode does).
// The tool's output goes to /dev/null; its time includes starting the
// process and opening the archive.

#include "bench_data.hpp"
#include "bench_main.hpp"
#include "paired.hpp"
#include "run_process.hpp"

#include <quillmere/archive_diff/archive_comparison.hpp>
#include <quillmere/archive_diff/decoded_record.hpp>
#include <quillmere/archive_diff/record_kind.hpp>
#include <quillmere/dat/dat_database.hpp>
#include <quillmere/dat/file_ids.hpp>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifndef QUILLMERE_DAT_EXE
#error "QUILLMERE_DAT_EXE must name quillmere-dat"
#endif

namespace {

using quillmere_bench::run_process;
using quillmere_dat::DatDatabase;

DatDatabase open_or_stop(const std::filesystem::path& path) {
    auto database = DatDatabase::open(path);
    if (!database) quillmere_bench::setup_failure(database.error().display());
    return std::move(*database);
}

void list_entries(benchmark::State& state, const std::filesystem::path& archive) {
    const std::vector<std::string> ls{QUILLMERE_DAT_EXE, "ls", archive.string()};
    if (run_process(ls) != 0) quillmere_bench::setup_failure("quillmere-dat ls failed");
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(ls)); },
        [&] { benchmark::DoNotOptimize(open_or_stop(archive).file_count()); });
    state.counters["entries"] = static_cast<double>(open_or_stop(archive).file_count());
}

// get_file of every file, as verify and extract need at least.
std::size_t get_every_file(const DatDatabase& database) {
    std::size_t bytes = 0;
    for (const auto& entry : database.entries()) {
        auto file = database.get_file(entry.id);
        if (!file) quillmere_bench::setup_failure(file.error().display());
        bytes += file->size();
    }
    return bytes;
}

void verify_archive(benchmark::State& state, const std::filesystem::path& archive) {
    const std::vector<std::string> verify{QUILLMERE_DAT_EXE, "verify", archive.string()};
    if (run_process(verify) != 0) quillmere_bench::setup_failure("quillmere-dat verify does not find the archive sound");
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(verify)); },
        [&] { benchmark::DoNotOptimize(get_every_file(open_or_stop(archive))); });
    state.counters["files"] = static_cast<double>(open_or_stop(archive).file_count());
}

void write_plainly(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        quillmere_bench::setup_failure("cannot write " + path.string());
    }
    ::close(fd);
}

void extract_files(benchmark::State& state, const std::filesystem::path& archive) {
    const std::filesystem::path tool_out = quillmere_bench::data_directory() / "extract-tool";
    const std::filesystem::path floor_out = quillmere_bench::data_directory() / "extract-floor";
    const std::vector<std::string> extract{QUILLMERE_DAT_EXE, "extract", archive.string(), tool_out.string()};
    const auto empty_folders = [&] {
        std::filesystem::remove_all(tool_out);
        std::filesystem::remove_all(floor_out);
        std::filesystem::create_directories(floor_out);
    };
    empty_folders();
    if (run_process(extract) != 0) quillmere_bench::setup_failure("quillmere-dat extract failed");
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(extract)); },
        [&] {
            const DatDatabase database = open_or_stop(archive);
            for (const auto& entry : database.entries()) {
                auto file = database.get_file(entry.id);
                if (!file) quillmere_bench::setup_failure(file.error().display());
                write_plainly(floor_out / (quillmere_dat::file_ids::file_id_text(entry.id) + ".bin"), *file);
            }
        },
        empty_folders);
    state.counters["files"] = static_cast<double>(open_or_stop(archive).file_count());
    empty_folders();
}

// quillmere-dat diff of the two versions, once tried: it must find they differ.
std::vector<std::string> diff_command(const std::filesystem::path& old_path, const std::filesystem::path& new_path) {
    std::vector<std::string> diff{QUILLMERE_DAT_EXE, "diff", old_path.string(), new_path.string()};
    if (run_process(diff) != 1) quillmere_bench::setup_failure("quillmere-dat diff does not find the versions differ");
    return diff;
}

void diff_archives(benchmark::State& state, const std::filesystem::path& old_path,
                   const std::filesystem::path& new_path) {
    const std::vector<std::string> diff = diff_command(old_path, new_path);
    // The changed files, found once and untimed: what any comparison must read
    // besides the directories.
    std::vector<std::uint32_t> changed;
    {
        const DatDatabase old_archive = open_or_stop(old_path);
        const DatDatabase new_archive = open_or_stop(new_path);
        auto difference = quillmere_archive_diff::compare_archives({old_archive, old_path}, {new_archive, new_path});
        if (!difference) quillmere_bench::setup_failure(difference.error().message());
        changed = difference->changed;
    }
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(diff)); },
        [&] {
            const DatDatabase old_archive = open_or_stop(old_path);
            const DatDatabase new_archive = open_or_stop(new_path);
            for (const std::uint32_t id : changed) {
                benchmark::DoNotOptimize(old_archive.get_file(id));
                benchmark::DoNotOptimize(new_archive.get_file(id));
            }
        });
    state.counters["files"] = static_cast<double>(open_or_stop(old_path).file_count());
    state.counters["changed"] = static_cast<double>(changed.size());
}

// The stored bytes of every file both versions hold, read in both. The
// directories are walked side by side in id order, as diff walks them, so no
// lookup costs the floor anything diff does not pay.
std::size_t read_common_files(const DatDatabase& old_archive, const DatDatabase& new_archive) {
    std::size_t bytes = 0;
    const auto old_entries = old_archive.entries();
    const auto new_entries = new_archive.entries();
    auto old_entry = old_entries.begin();
    auto new_entry = new_entries.begin();
    while (old_entry != old_entries.end() && new_entry != new_entries.end()) {
        if (old_entry->id < new_entry->id) {
            ++old_entry;
            continue;
        }
        if (new_entry->id < old_entry->id) {
            ++new_entry;
            continue;
        }
        auto old_bytes = old_archive.read_file_data(old_entry->offset, old_entry->size);
        auto new_bytes = new_archive.read_file_data(new_entry->offset, new_entry->size);
        if (!old_bytes || !new_bytes) quillmere_bench::setup_failure("cannot read a file both versions hold");
        bytes += old_bytes->size() + new_bytes->size();
        ++old_entry;
        ++new_entry;
    }
    return bytes;
}

void diff_archives_reading_all(benchmark::State& state, const std::filesystem::path& old_path,
                               const std::filesystem::path& new_path) {
    const std::vector<std::string> diff = diff_command(old_path, new_path);
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(diff)); },
        [&] { benchmark::DoNotOptimize(read_common_files(open_or_stop(old_path), open_or_stop(new_path))); });
    state.counters["files"] = static_cast<double>(open_or_stop(old_path).file_count());
}

void find_references(benchmark::State& state, const quillmere_bench::WorldPaths& world, const std::string& id) {
    // The world's few damaged records are listed on standard error.
    const std::vector<std::string> refs{QUILLMERE_DAT_EXE, "refs",          world.portal.string(), world.cell.string(),
                                        id,                "--accept-damaged"};
    if (run_process(refs) != 0) quillmere_bench::setup_failure("quillmere-dat refs failed");
    quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(refs)); },
        [&] {
            benchmark::DoNotOptimize(open_or_stop(world.portal).file_count());
            benchmark::DoNotOptimize(open_or_stop(world.cell).file_count());
        });
}

// get_file and decoding of every record of a known kind; the records decoded.
std::size_t decode_every_record(const DatDatabase& database) {
    const auto rule = quillmere_archive_diff::KindRule::of(database);
    std::size_t decoded = 0;
    for (const auto& entry : database.entries()) {
        const auto kind = rule.kind_of(entry.id);
        if (!kind) continue;
        // The world's few damaged records cost their attempt, as in export.
        auto file = database.get_file(entry.id);
        if (!file) continue;
        auto record = quillmere_archive_diff::decode_record(*kind, *file);
        benchmark::DoNotOptimize(record);
        decoded += record ? 1 : 0;
    }
    return decoded;
}

void export_records(benchmark::State& state, const std::filesystem::path& archive) {
    const std::vector<std::string> exporting{QUILLMERE_DAT_EXE, "export", archive.string(), "-", "--accept-damaged"};
    if (run_process(exporting) != 0) quillmere_bench::setup_failure("quillmere-dat export failed");
    const auto times = quillmere_bench::run_paired(
        state, [&] { benchmark::DoNotOptimize(run_process(exporting)); },
        [&] { benchmark::DoNotOptimize(decode_every_record(open_or_stop(archive))); });
    const auto records = static_cast<double>(decode_every_record(open_or_stop(archive)));
    state.counters["records"] = records;
    state.counters["records_per_s"] = records * times.iterations / times.measured_seconds;
    state.counters["floor_records_per_s"] = records * times.iterations / times.floor_seconds;
}

void register_all() {
    const auto manual = [](benchmark::internal::Benchmark* b) {
        return b->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    manual(benchmark::RegisterBenchmark("DatTool/ls/million_files", [](benchmark::State& s) {
        list_entries(s, quillmere_bench::million_file_archive());
    }))->Iterations(10);
    manual(benchmark::RegisterBenchmark("DatTool/verify/large_cell", [](benchmark::State& s) {
        verify_archive(s, quillmere_bench::large_world().cell);
    }))->Iterations(10);
    manual(benchmark::RegisterBenchmark("DatTool/extract/large_cell", [](benchmark::State& s) {
        extract_files(s, quillmere_bench::large_world().cell);
    }))->Iterations(6);
    manual(benchmark::RegisterBenchmark("DatTool/diff/large_cell_patched", [](benchmark::State& s) {
        diff_archives(s, quillmere_bench::large_world().cell, quillmere_bench::patched_large_world().cell);
    }))->Iterations(10);
    manual(benchmark::RegisterBenchmark("DatTool/diff/large_cell_patched_every_file", [](benchmark::State& s) {
        diff_archives_reading_all(s, quillmere_bench::large_world().cell, quillmere_bench::patched_large_world().cell);
    }))->Iterations(10);
    manual(benchmark::RegisterBenchmark("DatTool/refs/large_world_prop", [](benchmark::State& s) {
        find_references(s, quillmere_bench::large_world(), "0x01001001");
    }))->Iterations(10);
    manual(benchmark::RegisterBenchmark("DatTool/export/large_cell", [](benchmark::State& s) {
        export_records(s, quillmere_bench::large_world().cell);
    }))->Iterations(3);
}

}  // namespace

int main(int argc, char** argv) { return quillmere_bench::run_benchmarks(argc, argv, register_all); }
