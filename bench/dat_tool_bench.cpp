// quillmere-dat as a whole process beside the library work each subcommand
// cannot avoid, in the same run:
//   ls of the million-file archive     against DatDatabase::open of it;
//   verify of the large cell archive   against get_file of every file;
//   extract of the large cell archive  against get_file of every file and a
//                                      plain open, write, close of each.
// The tool's output goes to /dev/null; its time includes starting the
// process and opening the archive.

#include "bench_data.hpp"
#include "bench_main.hpp"
#include "paired.hpp"
#include "run_process.hpp"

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
}

}  // namespace

int main(int argc, char** argv) { return quillmere_bench::run_benchmarks(argc, argv, register_all); }
