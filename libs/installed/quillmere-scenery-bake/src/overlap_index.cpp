#include "overlap_index.hpp"

#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/core/cs.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace quillmere_scenery_bake::detail {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// Footprint::overlaps compares, on each axis, a lower bound of one box with
// an upper bound of the other, and a comparison with a NaN on either side
// never finds the boxes apart. So a NaN lower bound acts as -inf and a NaN
// upper bound as +inf, and then a box A overlaps a box B exactly when
//   B.min_x <= A.max_x,  B.max_x >= A.min_x,  B.min_y <= A.max_y,  B.max_y >= A.min_y,
// that is, when the point (B.min_x, B.max_x, B.min_y, B.max_y) lies in a
// four-dimensional box made from A. This holds for inverted and empty boxes
// too, so every box is a point of the tree and nothing needs a special case.
//
// Keys are clamped to the finite floats so that the tree's own arithmetic
// (the areas it compares when it splits a node) never meets an infinity;
// doubles hold every float exactly and keep those areas from overflowing.
// The clamp is monotone, so no overlapping box is ever missed; the few extra
// candidates it admits at the ends of the range are settled by
// Footprint::overlaps itself.
using Key = bg::model::point<float, 4, bg::cs::cartesian>;
using KeyRange = bg::model::box<Key>;
using Entry = std::pair<Key, std::size_t>;  // the box's key and its position in the list

constexpr float largest = 0x1p64F;

[[nodiscard]] float lower_key(float bound) noexcept {
    if (std::isnan(bound)) return -largest;
    return std::clamp(bound, -largest, largest);
}

[[nodiscard]] float upper_key(float bound) noexcept {
    if (std::isnan(bound)) return largest;
    return std::clamp(bound, -largest, largest);
}

[[nodiscard]] Key key(float min_x, float max_x, float min_y, float max_y) noexcept {
    Key k;
    bg::set<0>(k, min_x);
    bg::set<1>(k, max_x);
    bg::set<2>(k, min_y);
    bg::set<3>(k, max_y);
    return k;
}

[[nodiscard]] Key key_of(const Footprint& box) noexcept {
    return key(lower_key(box.min_x), upper_key(box.max_x), lower_key(box.min_y), upper_key(box.max_y));
}

// The keys of every box that may overlap `box`.
[[nodiscard]] KeyRange candidates_of(const Footprint& box) noexcept {
    return KeyRange(key(-largest, lower_key(box.min_x), -largest, lower_key(box.min_y)),
                    key(upper_key(box.max_x), largest, upper_key(box.max_y), largest));
}

}  // namespace

// Quadratic splits: they compare areas in plain loops, never sort by them.
struct OverlapIndex::Tree {
    bgi::rtree<Entry, bgi::quadratic<32>> entries;
};

OverlapIndex::OverlapIndex(std::span<const Footprint> fixed) : boxes_(fixed.begin(), fixed.end()) {
    if (boxes_.size() > scan_limit) build_tree();
}

OverlapIndex::~OverlapIndex() = default;

void OverlapIndex::build_tree() {
    std::vector<Entry> entries;
    entries.reserve(boxes_.size());
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        entries.emplace_back(key_of(boxes_[i]), i);
    }
    // The range constructor packs the tree in one pass.
    tree_ = std::make_unique<Tree>(Tree{{entries.begin(), entries.end()}});
}

bool OverlapIndex::overlaps_any(const Footprint& box) const {
    if (!tree_) {
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const Footprint& other) { return box.overlaps(other); });
    }
    const auto confirmed = [&](const Entry& entry) { return box.overlaps(boxes_[entry.second]); };
    const auto& tree = tree_->entries;
    return tree.qbegin(bgi::covered_by(candidates_of(box)) && bgi::satisfies(confirmed)) != tree.qend();
}

void OverlapIndex::insert(const Footprint& box) {
    boxes_.push_back(box);
    if (tree_) {
        tree_->entries.insert(Entry(key_of(box), boxes_.size() - 1));
    } else if (boxes_.size() > scan_limit) {
        build_tree();
    }
}

}  // namespace quillmere_scenery_bake::detail
