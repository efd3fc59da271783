#pragma once

#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/value_kinds.hpp>

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

// Record equality from the description. Records hold what the archive
// stores, bit for bit, so two records are equal when every field holds the
// same bits: floats compare by their bits (a NaN equals itself when its bits
// do, 0.0 and -0.0 differ), which is also what a decoded record and its
// re-packed copy have in common.
namespace quillmere_dat::describe {

template <typename T>
bool same_value(const T& a, const T& b);

// Every field of two records of the same kind holds the same value.
template <DescribedRecord T>
bool same_fields(const T& a, const T& b) {
    return all_fields<T>([&](const auto& field) { return same_value(field.of(a), field.of(b)); });
}

template <typename T>
bool same_value(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    } else if constexpr (DescribedRecord<T>) {
        return same_fields(a, b);
    } else if constexpr (is_optional<T> || is_unique_ptr<T>) {
        if (!a || !b) return !a && !b;
        return same_value(*a, *b);
    } else if constexpr (is_pair<T>) {
        return same_value(a.first, b.first) && same_value(a.second, b.second);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return a == b;
    } else if constexpr (requires {
                             a.begin();
                             a.size();
                         }) {
        // Lists, arrays and maps, element by element in order.
        if (a.size() != b.size()) return false;
        auto left = a.begin();
        for (auto right = b.begin(); right != b.end(); ++left, ++right) {
            if (!same_value(*left, *right)) return false;
        }
        return true;
    } else {
        // A record with a comparison of its own (a tree node, which compares
        // whole subtrees without recursion).
        return a == b;
    }
}

}  // namespace quillmere_dat::describe
