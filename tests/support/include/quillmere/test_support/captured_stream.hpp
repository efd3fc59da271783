#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace quillmere_test_support {

// A stream whose bytes a test reads back: a file of its own in the system's
// temporary folder, opened in binary mode (on every system), removed when
// the stream is destroyed.
class CapturedStream {
public:
    CapturedStream() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("captured-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        stream_ = std::fopen(path_.string().c_str(), "w+b");
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    ~CapturedStream() {
        if (stream_ != nullptr) std::fclose(stream_);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    [[nodiscard]] std::FILE* get() const { return stream_; }

    // Everything written so far.
    [[nodiscard]] std::string text() const {
        std::fflush(stream_);
        std::rewind(stream_);
        std::string text;
        char piece[4096];
        for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, stream_)) > 0;) text.append(piece, got);
        std::fseek(stream_, 0, SEEK_END);
        return text;
    }

private:
    std::filesystem::path path_;
    std::FILE* stream_ = nullptr;
};

}  // namespace quillmere_test_support
