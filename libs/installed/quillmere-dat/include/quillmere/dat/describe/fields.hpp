#pragma once

#include <quillmere/dat/describe/member_count.hpp>
#include <quillmere/dat/describe/value_kinds.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Each record's fields, described once beside its struct: name and member,
// in declaration order. Printing, reading back, comparing and the simple
// decoders walk the description, so a field added to the struct and to its
// description appears everywhere, and a field left out of the description
// fails the build (fields_of checks the count against the struct's).
//
//     struct Stab {
//         std::uint32_t id = 0;
//         Frame frame;
//
//         static constexpr auto fields() {
//             return std::tuple(describe::file_id("id", &Stab::id), describe::field("frame", &Stab::frame));
//         }
//     };
namespace quillmere_dat::describe {

// What a field's value stands for, where its type alone does not say.
enum class Meaning {
    value,         // the number, text, list or record itself
    file_id,       // the id of a file in an archive (a u32, or a list or optional of them)
    opaque_bytes,  // bytes kept as read (and read as one block), not a list of small numbers
};

template <typename Record, typename Member, Meaning M = Meaning::value>
struct Field {
    using record_type = Record;
    using member_type = Member;
    static constexpr Meaning meaning = M;

    std::string_view name;
    Member Record::*member;

    [[nodiscard]] constexpr const Member& of(const Record& record) const noexcept { return record.*member; }
    [[nodiscard]] constexpr Member& of(Record& record) const noexcept { return record.*member; }
};

template <typename Record, typename Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <typename Record, typename Member>
requires std::is_same_v<Member, std::uint32_t> || std::is_same_v<Member, std::vector<std::uint32_t>> ||
    std::is_same_v<Member, std::optional<std::uint32_t>>
constexpr Field<Record, Member, Meaning::file_id> file_id(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <typename Record, typename Member>
requires std::is_same_v<Member, std::vector<std::uint8_t>> ||
    (is_array<Member>&& std::is_same_v<typename Member::value_type, std::uint8_t>)constexpr Field<
        Record, Member, Meaning::opaque_bytes> opaque_bytes(std::string_view name, Member Record::*member) {
    return {name, member};
}

// The description of a record whose struct this library does not define
// (the math records): a specialisation with a static `fields()`.
template <typename T>
struct Described {};

template <typename T>
concept DescribedRecord = requires {
    T::fields();
}
|| requires { Described<T>::fields(); };

namespace detail {

template <typename T>
constexpr auto declared_fields() {
    if constexpr (requires { T::fields(); }) {
        return T::fields();
    } else {
        return Described<T>::fields();
    }
}

template <typename A, typename B>
constexpr bool distinct(const A& a, const B& b) {
    if (a.name == b.name) return false;
    if constexpr (std::is_same_v<decltype(a.member), decltype(b.member)>) return a.member != b.member;
    return true;
}

template <std::size_t I, typename Tuple, std::size_t... Later>
constexpr bool distinct_from_later(const Tuple& fields, std::index_sequence<Later...>) {
    return (distinct(std::get<I>(fields), std::get<I + 1 + Later>(fields)) && ...);
}

template <typename Tuple, std::size_t... I>
constexpr bool all_distinct(const Tuple& fields, std::index_sequence<I...>) {
    constexpr std::size_t n = sizeof...(I);
    return (distinct_from_later<I>(fields, std::make_index_sequence<n - I - 1>{}) && ...);
}

}  // namespace detail

// The fields of `T`, checked: as many as the struct has members, no name and
// no member twice. Together these make the description list every member
// exactly once.
template <DescribedRecord T>
constexpr auto fields_of() {
    constexpr auto fields = detail::declared_fields<T>();
    constexpr std::size_t n = std::tuple_size_v<std::remove_const_t<decltype(fields)>>;
    static_assert(n == member_count<T>(), "the description of a record must list every member of its struct");
    static_assert(detail::all_distinct(fields, std::make_index_sequence<n>{}),
                  "the description of a record names a member, or a field name, twice");
    return fields;
}

namespace detail {

template <typename Fields, typename Visit, std::size_t... I>
constexpr void visit_each(const Fields& fields, Visit& visit, std::index_sequence<I...>) {
    (visit(std::get<I>(fields)), ...);
}

template <typename Fields, typename Test, std::size_t... I>
constexpr bool test_each(const Fields& fields, Test& test, std::index_sequence<I...>) {
    return (test(std::get<I>(fields)) && ...);
}

}  // namespace detail

// Calls `visit(field)` for each field of `T`, in order.
template <DescribedRecord T, typename Visit>
constexpr void for_each_field(Visit&& visit) {
    constexpr auto fields = fields_of<T>();
    detail::visit_each(fields, visit, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

// Whether `test(field)` holds for every field of `T`; stops at the first that
// does not.
template <DescribedRecord T, typename Test>
constexpr bool all_fields(Test&& test) {
    constexpr auto fields = fields_of<T>();
    return detail::test_each(fields, test, std::make_index_sequence<std::tuple_size_v<decltype(fields)>>{});
}

}  // namespace quillmere_dat::describe
