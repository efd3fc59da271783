// The I/O floor of comparing two folders of landblock files, as a process of
// its own: every landblock file of both folders opened, its size read, its
// bytes read into one buffer kept for all of them, and closed, with raw
// system calls and nothing else. Whatever compares two bakes byte for byte
// must do at least this much. Timed as a whole process beside scenery-diff
// (scripts/diff-timing.sh).
//
//     quillmere-bench-diff-floor FOLDER_A FOLDER_B

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// "0x{4 upper-case hexadecimal digits}.scenery.jsonl", as the bakes name them.
bool is_landblock_file(const std::string& name) {
    constexpr std::string_view suffix = ".scenery.jsonl";
    if (name.size() != 6 + suffix.size() || !name.starts_with("0x") || !name.ends_with(suffix)) return false;
    for (std::size_t i = 2; i < 6; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillmere-bench-diff-floor FOLDER_A FOLDER_B\n");
        return 2;
    }
    std::vector<char> buffer;
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    for (int side = 1; side <= 2; ++side) {
        std::error_code error;
        for (std::filesystem::directory_iterator it(argv[side], error), end; !error && it != end; it.increment(error)) {
            if (!is_landblock_file(it->path().filename().string())) continue;
            const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
            struct stat status {};
            if (fd < 0 || ::fstat(fd, &status) != 0) {
                std::fprintf(stderr, "quillmere-bench-diff-floor: %s: %s\n", it->path().c_str(), std::strerror(errno));
                return 1;
            }
            const auto size = static_cast<std::size_t>(status.st_size);
            if (buffer.size() < size) buffer.resize(size);
            for (std::size_t done = 0; done < size;) {
                const ssize_t got = ::read(fd, buffer.data() + done, size - done);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                done += static_cast<std::size_t>(got);
            }
            ::close(fd);
            ++files;
            bytes += size;
        }
        if (error) {
            std::fprintf(stderr, "quillmere-bench-diff-floor: %s: %s\n", argv[side], error.message().c_str());
            return 1;
        }
    }
    std::printf("%llu files, %llu bytes\n", static_cast<unsigned long long>(files),
                static_cast<unsigned long long>(bytes));
    return 0;
}
