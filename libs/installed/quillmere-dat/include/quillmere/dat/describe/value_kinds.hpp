/*
 * Compile-time tests that tell std::optional, std::unique_ptr, std::pair, std::map, std::array and
 * std::vector apart. Each variable template is false for any type, and a partial specialisation
 * makes it true for its container. The description walks branch on them with if constexpr, and
 * fields.hpp uses is_array to let opaque_bytes take fixed byte arrays.
 */
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The standard containers a record's fields are made of, told apart for the
// walks over descriptions (comparing, printing, reading back).
namespace quillmere_dat::describe {

// The tests match the exact type, so a const or reference-qualified container tests false.
template <typename T>
inline constexpr bool is_optional = false;
template <typename T>
inline constexpr bool is_optional<std::optional<T>> = true;

template <typename T>
inline constexpr bool is_unique_ptr = false;
// Only the default deleter matches, since the specialisation names the element type alone.
template <typename T>
inline constexpr bool is_unique_ptr<std::unique_ptr<T>> = true;

template <typename T>
inline constexpr bool is_pair = false;
template <typename A, typename B>
inline constexpr bool is_pair<std::pair<A, B>> = true;

template <typename T>
inline constexpr bool is_map = false;
// Only a map with the default comparator and allocator matches.
template <typename K, typename V>
inline constexpr bool is_map<std::map<K, V>> = true;

template <typename T>
inline constexpr bool is_array = false;
template <typename T, std::size_t N>
inline constexpr bool is_array<std::array<T, N>> = true;

template <typename T>
inline constexpr bool is_vector = false;
template <typename T>
inline constexpr bool is_vector<std::vector<T>> = true;

}  // namespace quillmere_dat::describe
