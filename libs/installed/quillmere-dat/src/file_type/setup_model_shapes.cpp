/*
 * Reads and writes three fixed-layout setup model records (cylinder spheres, light infos and
 * location types) by handing each to the generic read_fields and write_fields helpers. Each
 * record's wire layout is therefore whatever those helpers define for its type, and the string
 * passed on read names the record for the helper.
 */
#include <quillmere/dat/file_type/setup_model.hpp>

#include "../utils/wire_fields.hpp"

// The field-by-field records of a setup model.
namespace quillmere_dat::file_type::setup_model {

using utils::ByteReader;
using utils::ByteWriter;
using utils::ReadResult;

ReadResult<CylSphere> CylSphere::unpack(ByteReader& reader) {
    return utils::read_fields<CylSphere>(reader, "CylSphere");
}
// Writing goes through the matching helper, so read and write stay symmetric as long as both
// helpers agree on the record's fields.
void CylSphere::pack(ByteWriter& writer) const { utils::write_fields(writer, *this); }

ReadResult<LightInfo> LightInfo::unpack(ByteReader& reader) {
    return utils::read_fields<LightInfo>(reader, "LightInfo");
}
void LightInfo::pack(ByteWriter& writer) const { utils::write_fields(writer, *this); }

ReadResult<LocationType> LocationType::unpack(ByteReader& reader) {
    return utils::read_fields<LocationType>(reader, "LocationType");
}
void LocationType::pack(ByteWriter& writer) const { utils::write_fields(writer, *this); }

}  // namespace quillmere_dat::file_type::setup_model
