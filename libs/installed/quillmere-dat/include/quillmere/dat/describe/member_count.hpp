#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace quillmere_dat::describe {

namespace detail {

// Stands in for any one member in a brace initialiser. Never converted at run
// time: it only asks whether a member could be initialised from it.
struct AnyMember {
    template <typename T>
    operator T() const noexcept;  // NOLINT(google-explicit-constructor)
};

template <std::size_t>
using AnyMemberAt = AnyMember;

template <typename T, std::size_t... I>
constexpr bool brace_initialisable(std::index_sequence<I...>) {
    return requires { T{AnyMemberAt<I>{}...}; };
}

// Counts up until one initialiser too many. AnyMember converts to each
// member's type as a whole, so no brace elision splits a member (an array or
// a nested record) into several initialisers.
template <typename T, std::size_t N>
constexpr std::size_t count_members_from() {
    if constexpr (brace_initialisable<T>(std::make_index_sequence<N + 1>{})) {
        return count_members_from<T, N + 1>();
    } else {
        return N;
    }
}

}  // namespace detail

// The number of non-static data members of the aggregate `T`.
template <typename T>
requires std::is_aggregate_v<T>
constexpr std::size_t member_count() { return detail::count_members_from<T, 0>(); }

}  // namespace quillmere_dat::describe
