/*
 * Reads and packs the four math records by passing them to read_fields and write_fields. Each
 * reader gives read_fields the record's name. Each read_ function pairs with a pack overload for
 * the same type, so a packed value reads back as the same record.
 */
#include <quillmere/dat/utils/math_records.hpp>

#include "wire_fields.hpp"

namespace quillmere_dat::utils {

using quillmere_common::math::Plane;
using quillmere_common::math::Quaternion;
using quillmere_common::math::Sphere;
using quillmere_common::math::Vector3;

ReadResult<Vector3> read_vector3(ByteReader& reader) { return read_fields<Vector3>(reader, "Vector3"); }
ReadResult<Quaternion> read_quaternion(ByteReader& reader) { return read_fields<Quaternion>(reader, "Quaternion"); }
ReadResult<Plane> read_plane(ByteReader& reader) { return read_fields<Plane>(reader, "Plane"); }
ReadResult<Sphere> read_sphere(ByteReader& reader) { return read_fields<Sphere>(reader, "Sphere"); }

void pack(ByteWriter& writer, const Vector3& value) { write_fields(writer, value); }
void pack(ByteWriter& writer, const Quaternion& value) { write_fields(writer, value); }
void pack(ByteWriter& writer, const Plane& value) { write_fields(writer, value); }
void pack(ByteWriter& writer, const Sphere& value) { write_fields(writer, value); }

}  // namespace quillmere_dat::utils
