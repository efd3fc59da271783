#pragma once

#include <quillmere/scenery_bake/baker.hpp>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace quillmere_scenery_bake::detail {

// The boxes an object must keep clear of (a landblock's buildings, then
// every object accepted so far), and the one question asked of them: does a
// box overlap any of them? The answer is exactly that of Footprint::overlaps
// tried against each box in turn, for every box a caller can build: empty
// ones, points, boxes reaching to infinity, and boxes holding NaN.
//
// A few boxes are scanned in turn. Past `scan_limit` they are also kept in an
// R-tree, so that a landblock crowded with hundreds of thousands of objects
// costs n log n rather than n squared.
class OverlapIndex {
public:
    static constexpr std::size_t scan_limit = 256;

    explicit OverlapIndex(std::span<const Footprint> fixed);
    ~OverlapIndex();
    OverlapIndex(const OverlapIndex&) = delete;
    OverlapIndex& operator=(const OverlapIndex&) = delete;

    [[nodiscard]] bool overlaps_any(const Footprint& box) const;
    void insert(const Footprint& box);

    [[nodiscard]] std::size_t size() const noexcept { return boxes_.size(); }

private:
    struct Tree;

    void build_tree();

    std::vector<Footprint> boxes_;
    std::unique_ptr<Tree> tree_;  // holds every box once there are more than scan_limit
};

}  // namespace quillmere_scenery_bake::detail
