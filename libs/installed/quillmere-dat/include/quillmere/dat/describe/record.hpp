#pragma once

#include <quillmere/dat/describe/fields.hpp>
#include <quillmere/dat/describe/same_value.hpp>
#include <quillmere/dat/utils/byte_reader.hpp>
#include <quillmere/dat/utils/byte_writer.hpp>

// What every record struct declares besides its members and its description,
// said once. Written inside the struct, after `fields()`:
//
//     struct Stab {
//         std::uint32_t id = 0;
//         Frame frame;
//
//         static constexpr auto fields() { ... }
//
//         QM_DAT_RECORD(Stab);
//     };
//
// The struct stays an aggregate (the macros add member functions only), so
// it is still brace-initialised member by member.

// The record's equality by its description (describe::same_fields): every
// field holds the same bits. Floats compare by their bits, so a NaN equals
// itself when its bits do and 0.0 differs from -0.0; never `= default`,
// which compares floats as numbers.
#define QM_DAT_RECORD_EQUALITY(Record)                         \
    friend bool operator==(const Record& a, const Record& b) { \
        return ::quillmere_dat::describe::same_fields(a, b);   \
    }

// A record with a codec of its own, defined in its source file, and the
// equality above:
//
//     static utils::ReadResult<Record> unpack(utils::ByteReader& reader);
//     void pack(utils::ByteWriter& writer) const;
//
// `unpack` decodes one record where the reader stands; `pack` writes what
// `unpack` reads back as an equal record.
#define QM_DAT_RECORD(Record)                                                                            \
    static ::quillmere_dat::utils::ReadResult<Record> unpack(::quillmere_dat::utils::ByteReader& reader); \
    void pack(::quillmere_dat::utils::ByteWriter& writer) const;                                          \
    QM_DAT_RECORD_EQUALITY(Record)
