#pragma once

#include <quillmere/world/landblock_baker.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace quillmere_tool_support {

// The landblocks of a run whose records were in the cell archive but could
// not be read or decoded: how many, and the problems of the first few, in
// landblock order.
class DamageReport {
public:
    static constexpr std::size_t landblocks_listed = 5;

    // Notes one landblock's problems (none: nothing to note).
    void add(const std::vector<quillmere_world::RecordProblem>& problems);

    [[nodiscard]] bool empty() const noexcept { return damaged_ == 0; }
    [[nodiscard]] std::size_t damaged() const noexcept { return damaged_; }

    // The summary for standard error, every line ending in a line feed:
    //   {tool}: {n} of {total} landblocks could not be read:
    //     A7B2: 0xA7B2FFFF: {reason}
    //     ... and {m} more
    // then what became of them and the option that accepts them.
    [[nodiscard]] std::string summary(const std::string& tool, std::size_t total,
                                      const std::string& accept_option) const;

private:
    std::size_t damaged_ = 0;
    std::vector<quillmere_world::RecordProblem> listed_;
    std::size_t listed_landblocks_ = 0;
};

}  // namespace quillmere_tool_support
