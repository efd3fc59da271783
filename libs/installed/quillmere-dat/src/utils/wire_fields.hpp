#pragma once

#include <quillmere/common/math.hpp>
#include <quillmere/common/try.hpp>
#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/value_kinds.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include <cstdint>
#include <source_location>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "field_reader.hpp"

// Records whose wire table is their description: every field in declaration
// order, each stored as its type says, with no counts, flags or padding
// between them. Their decoders and `pack` are these two calls:
//
//     ReadResult<Sphere> read_sphere(ByteReader& reader) { return read_fields<Sphere>(reader, "Sphere"); }
//     void pack(ByteWriter& writer, const Sphere& value) { write_fields(writer, value); }
//
// How each type is stored: u8, u16, u32, i32 and f32 as little-endian words
// of their width; an array element by element, except opaque bytes, which are
// one block ("not enough bytes in reader" when it comes up short); a math
// record or a record with its own decoder and `pack` through those, so a
// failure inside it carries its own frames first.
namespace quillmere_dat::utils {

namespace wire_detail {

template <typename T>
ReadResult<T> read_value(ByteReader& reader) {
    namespace math = quillmere_common::math;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        return reader.read_u8();
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return reader.read_u16();
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return reader.read_u32();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return reader.read_i32();
    } else if constexpr (std::is_same_v<T, float>) {
        return reader.read_f32();
    } else if constexpr (describe::is_array<T>) {
        T values{};
        for (auto& value : values) value = QM_TRY(read_value<typename T::value_type>(reader));
        return values;
    } else if constexpr (std::is_same_v<T, math::Vector3>) {
        return read_vector3(reader);
    } else if constexpr (std::is_same_v<T, math::Quaternion>) {
        return read_quaternion(reader);
    } else if constexpr (std::is_same_v<T, math::Plane>) {
        return read_plane(reader);
    } else if constexpr (std::is_same_v<T, math::Sphere>) {
        return read_sphere(reader);
    } else {
        return T::unpack(reader);
    }
}

template <typename Field>
ReadResult<typename Field::member_type> read_field_value(ByteReader& reader) {
    using Member = typename Field::member_type;
    if constexpr (Field::meaning == describe::Meaning::opaque_bytes) {
        return reader.read_array<std::tuple_size_v<Member>>();
    } else {
        return read_value<Member>(reader);
    }
}

template <typename T>
void write_value(ByteWriter& writer, const T& value) {
    namespace math = quillmere_common::math;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        writer.write_u8(value);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        writer.write_u16(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        writer.write_u32(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        writer.write_i32(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.write_f32(value);
    } else if constexpr (describe::is_array<T>) {
        for (const auto& element : value) write_value(writer, element);
    } else if constexpr (std::is_same_v<T, math::Vector3> || std::is_same_v<T, math::Quaternion> ||
                         std::is_same_v<T, math::Plane> || std::is_same_v<T, math::Sphere>) {
        pack(writer, value);
    } else {
        value.pack(writer);
    }
}

}  // namespace wire_detail

// Reads `Record` field by field. A field that fails gets the frame
// "While parsing field '{field}' in {record_name}", located at the caller, and
// the reader goes back to where the record began.
template <describe::DescribedRecord Record>
ReadResult<Record> read_fields(ByteReader& reader, std::string_view record_name,
                               std::source_location where = std::source_location::current()) {
    FieldReader record(reader, record_name);
    ReadResult<Record> result;
    describe::all_fields<Record>([&](const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        auto value = record.field(field.name, wire_detail::read_field_value<Field>, where);
        if (!value.has_value()) [[unlikely]] {
            result = std::unexpected(std::move(value).error());
            return false;
        }
        field.of(*result) = std::move(*value);
        return true;
    });
    return result;
}

template <describe::DescribedRecord Record>
void write_fields(ByteWriter& writer, const Record& record) {
    describe::for_each_field<Record>([&](const auto& field) { wire_detail::write_value(writer, field.of(record)); });
}

}  // namespace quillmere_dat::utils
