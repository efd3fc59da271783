// SHA-256 throughput, in bytes hashed per second, on each path this
// processor can take: whole landblock files' worth of bytes (4 MiB, as a
// crowded landblock's file) and a placement line's worth (200 bytes, where
// the padding block costs most).

#include "bench_main.hpp"

#include <quillmere/scenery_format/sha256.hpp>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using quillmere_scenery_format::Sha256;
using quillmere_scenery_format::Sha256Path;

std::string varied_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (auto& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<char>(state >> 32);
    }
    return bytes;
}

void hash(benchmark::State& state, Sha256Path path, std::size_t size) {
    const std::string bytes = varied_bytes(size);
    Sha256 hash(path);
    for (auto _ : state) {
        hash.update(bytes);
        auto digest = hash.finish();
        benchmark::DoNotOptimize(digest.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void register_all() {
    const std::pair<Sha256Path, const char*> paths[] = {
        {Sha256Path::portable, "portable"},
        {Sha256Path::sha_extensions, "sha_extensions"},
    };
    for (const auto& [path, name] : paths) {
        if (!quillmere_scenery_format::sha256_path_available(path)) continue;
        for (const std::size_t size : {std::size_t{4} << 20, std::size_t{200}}) {
            const std::string label = std::string("Sha256/") + name + "/" + std::to_string(size);
            benchmark::RegisterBenchmark(label.c_str(), [path, size](benchmark::State& s) { hash(s, path, size); });
        }
    }
}

}  // namespace

int main(int argc, char** argv) { return quillmere_bench::run_benchmarks(argc, argv, register_all); }
