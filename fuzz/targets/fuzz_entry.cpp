// libFuzzer's entry function for one target: QUILLMERE_FUZZ_ENTRY names the
// target's own (QUILLMERE_FUZZ_TARGET), which the build defines.

#include <cstddef>
#include <cstdint>

extern "C" int QUILLMERE_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return QUILLMERE_FUZZ_ENTRY(data, size);
}
