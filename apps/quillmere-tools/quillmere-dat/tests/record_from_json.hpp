#pragma once

// Reads dump's JSON back into a record, walking the same descriptions dump
// prints from. Every object must hold exactly the described members, in the
// described order (a tree node's "node" first); a missing member throws
// nlohmann::json's out_of_range, anything else unexpected fails the test.

#include "record_json.hpp"
#include "record_meaning.hpp"

#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/value_kinds.hpp>
#include <quillmere/dat/file_ids.hpp>
#include <quillmere/dat/physics/bsp.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace dump_test {

// Members in the order dump wrote them.
using json = nlohmann::ordered_json;

namespace read_detail {

namespace describe = quillmere_dat::describe;
namespace physics = quillmere_dat::physics;

// A float or double as dump writes it: a number, read as a double and
// narrowed for a float, or one of the strings for infinities and NaN.
template <typename Float, typename Bits>
Float float_from(const json& j) {
    if (j.is_string()) {
        // "{nan|-nan|inf|-inf} 0x{bits}"
        const auto text = j.get<std::string>();
        const auto blank = text.find(' ');
        EXPECT_TRUE(blank != std::string::npos && text.substr(blank + 1, 2) == "0x" &&
                    text.size() == blank + 3 + 2 * sizeof(Bits))
            << text;
        const auto value = std::bit_cast<Float>(static_cast<Bits>(std::stoull(text.substr(blank + 3), nullptr, 16)));
        EXPECT_FALSE(std::isfinite(value)) << text;
        EXPECT_EQ(text.substr(0, blank),
                  std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf"));
        return value;
    }
    // A '.' or an exponent on every one, so no reader takes it for an integer.
    EXPECT_TRUE(j.is_number_float()) << j;
    return static_cast<Float>(j.get<double>());
}

// "0x{id:08X}"
inline void read_id(const json& j, std::uint32_t& out) {
    const auto text = j.get<std::string>();
    EXPECT_TRUE(text.size() == 10 && text.starts_with("0x")) << text;
    out = static_cast<std::uint32_t>(std::stoul(text.substr(2), nullptr, 16));
    EXPECT_EQ(text, quillmere_dat::file_ids::file_id_text(out));
}
inline void read_id(const json& j, std::vector<std::uint32_t>& out) {
    out.clear();
    for (const json& element : j) read_id(element, out.emplace_back());
}
inline void read_id(const json& j, std::optional<std::uint32_t>& out) {
    out.reset();
    if (!j.is_null()) read_id(j, out.emplace());
}

// Upper-case hexadecimal digit pairs.
inline void read_hex(const json& j, std::vector<std::uint8_t>& out) {
    const auto text = j.get<std::string>();
    out.clear();
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    }
    EXPECT_EQ(text.size() % 2, 0U);
}

// Code points below 0x100 as UTF-8, one per tag byte.
template <std::size_t N>
void read_tag(const json& j, std::array<char, N>& out) {
    const auto text = j.get<std::string>();
    std::vector<char> bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes.push_back(static_cast<char>(lead));
        } else {
            EXPECT_EQ(lead & 0xE0U, 0xC0U) << text;
            const auto next = static_cast<unsigned char>(text.at(++i));
            bytes.push_back(static_cast<char>((lead & 0x1FU) << 6 | (next & 0x3FU)));
        }
    }
    EXPECT_EQ(bytes.size(), N) << text;
    out = {};
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
}

template <typename T>
void read(const json& j, T& out);

// The object's member names, in order, without the members that only say
// what a raw value means (record_meaning.hpp): a reader skips those.
inline std::vector<std::string> member_names(const json& j) {
    std::vector<std::string> names;
    for (const auto& [name, value] : j.items()) {
        if (!std::string_view(name).ends_with(quillmere_dat_tool::meaning_suffix)) names.push_back(name);
    }
    return names;
}

template <describe::DescribedRecord T>
void read_record(const json& j, T& out, std::vector<std::string> names = {}) {
    describe::for_each_field<T>([&](const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        names.emplace_back(field.name);
        const json& member = j.at(std::string(field.name));
        if constexpr (Field::meaning == describe::Meaning::file_id) {
            read_id(member, field.of(out));
        } else if constexpr (Field::meaning == describe::Meaning::opaque_bytes) {
            read_hex(member, field.of(out));
        } else {
            read(member, field.of(out));
        }
    });
    EXPECT_EQ(member_names(j), names);
}

template <std::size_t I = 0>
void read_node(const json& j, physics::BspNode& out) {
    if constexpr (I < quillmere_dat_tool::bsp_node_kinds.size()) {
        if (j.at("node").get<std::string>() != quillmere_dat_tool::bsp_node_kinds[I]) return read_node<I + 1>(j, out);
        std::variant_alternative_t<I, decltype(out.value)> node;
        read_record(j, node, {"node"});
        out = physics::BspNode(std::move(node));
    } else {
        ADD_FAILURE() << "no kind of tree node is " << j.at("node");
    }
}

template <typename T>
void read(const json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        EXPECT_TRUE(j.is_number_integer()) << j;
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, float>) {
        out = float_from<float, std::uint32_t>(j);
    } else if constexpr (std::is_same_v<T, double>) {
        out = float_from<double, std::uint64_t>(j);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = j.get<std::string>();
    } else if constexpr (describe::is_optional<T>) {
        out.reset();
        if (!j.is_null()) read(j, out.emplace());
    } else if constexpr (describe::is_unique_ptr<T>) {
        out.reset();
        if (j.is_null()) return;
        out = std::make_unique<typename T::element_type>();
        read(j, *out);
    } else if constexpr (describe::is_map<T>) {
        // Keys are the map's keys in decimal.
        out.clear();
        for (const auto& [key, element] : j.items()) {
            typename T::mapped_type value{};
            read(element, value);
            out.emplace(static_cast<typename T::key_type>(std::stoull(key)), std::move(value));
        }
    } else if constexpr (describe::is_array<T>) {
        if constexpr (std::is_same_v<typename T::value_type, char>) {
            read_tag(j, out);
        } else {
            EXPECT_EQ(j.size(), out.size());
            for (std::size_t i = 0; i < out.size() && i < j.size(); ++i) read(j[i], out[i]);
        }
    } else if constexpr (describe::is_vector<T>) {
        out.clear();
        for (const json& element : j) read(element, out.emplace_back());
    } else if constexpr (std::is_same_v<T, physics::BspNode>) {
        read_node(j, out);
    } else {
        read_record(j, out);
    }
}

}  // namespace read_detail

// `out` as read back from dump's JSON `j`.
template <typename Record>
void record_from_json(const json& j, Record& out) {
    read_detail::read(j, out);
}

}  // namespace dump_test
