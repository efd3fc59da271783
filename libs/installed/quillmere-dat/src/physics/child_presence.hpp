#pragma once

#include <quillmere/dat/physics/bsp.hpp>

#include <cstdint>

namespace quillmere_dat::physics::detail {

// Which children follow a split's plane on the wire.
struct ChildPresence {
    bool positive = false;
    bool negative = false;
};

// Only tags of the form B{P|p}{I|n}{N|n} carry children: 'P' second for the
// positive one, 'N' fourth for the negative one.
inline ChildPresence children_of(std::uint32_t tag) {
    const auto type = InternalNode::node_type_of(tag);
    const bool has_children = type[0] == 'B' && (type[1] == 'P' || type[1] == 'p') &&
                              (type[2] == 'I' || type[2] == 'n') &&
                              (type[3] == 'N' || type[3] == 'n');
    if (!has_children) return {};
    return {type[1] == 'P', type[3] == 'N'};
}

}  // namespace quillmere_dat::physics::detail
