/*
 * Reads and writes a setup model. It has a header and part list, optional per-part parent indices
 * and scales, two keyed location maps, keyed placements, cylinder spheres, spheres, four scalar
 * words, two spheres, keyed lights and five linked ids. The part count read near the start sizes
 * the per-part lists and every placement's frame list, so unpack passes it down. pack checks that
 * those lists agree with the part count and flags before writing anything. Keyed maps are written
 * in ascending key order. Linked ids use 0 on the wire to mean absent.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/setup_model.hpp>
#include <quillmere/dat/utils/math_records.hpp>

#include <cstdio>

#include "../utils/primitives.hpp"
#include "../utils/write_contract.hpp"

namespace quillmere_dat::file_type::setup_model {

using quillmere_common::math::Sphere;
using quillmere_common::math::Vector3;
using utils::ByteReader;
using utils::ByteWriter;
using utils::ReadResult;

namespace {

// A u32 count, then that many (u32 key, record) entries; a repeated key
// keeps the later record.
template <typename Record>
ReadResult<std::map<std::uint32_t, Record>> read_keyed(ByteReader& reader) {
    const std::uint32_t count = QM_TRY(reader.read_u32());
    std::map<std::uint32_t, Record> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t key = QM_TRY(reader.read_u32());
        // insert_or_assign means keys 3 then 3 leave one entry holding the second record, and
        // writing it back stores a count of 1.
        out.insert_or_assign(key, QM_TRY(Record::unpack(reader)));
    }
    return out;
}

// std::map iterates in ascending key order, so that is the order written, whatever order the
// entries were read in.
template <typename Record>
void write_keyed(ByteWriter& writer, const std::map<std::uint32_t, Record>& entries, const char* name) {
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(entries.size(), "SetupModel", name));
    for (const auto& [key, record] : entries) {
        writer.write_u32(key);
        record.pack(writer);
    }
}

// The count is read as signed. A negative value is rejected with the model id and the reader's
// position in the message, instead of being looped over. Each placement then reads exactly
// part_count frames.
ReadResult<std::map<std::uint32_t, PlacementType>> read_placements(ByteReader& reader, std::uint32_t id,
                                                                    std::uint32_t part_count) {
    const std::int32_t count = QM_TRY(reader.read_i32());
    if (count < 0) {
        char message[96];
        std::snprintf(message, sizeof message, "SetupModel 0x%08X declared negative placement count %d",
                      static_cast<unsigned>(id), static_cast<int>(count));
        return std::unexpected(error::ReadError::check(message, reader.position()));
    }
    std::map<std::uint32_t, PlacementType> out;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t key = QM_TRY(reader.read_u32());
        out.insert_or_assign(key, QM_TRY(PlacementType::read(reader, part_count)));
    }
    return out;
}

// 0 on the wire means no link; every other value is kept. pack writes an empty optional as 0, so
// an optional holding 0 also reads back empty.
ReadResult<std::optional<std::uint32_t>> read_linked_id(ByteReader& reader) {
    const std::uint32_t word = QM_TRY(reader.read_u32());
    if (word == 0) return std::optional<std::uint32_t>();
    return std::optional<std::uint32_t>(word);
}

}  // namespace

ReadResult<SetupModel> SetupModel::unpack(ByteReader& reader) {
    SetupModel setup;
    setup.id = QM_TRY(reader.read_u32());
    setup.flags = QM_TRY(reader.read_u32());
    setup.num_parts = QM_TRY(reader.read_u32());
    // num_parts comes straight from the wire. It sizes parts, the flagged per-part lists and every
    // placement's frames.
    setup.parts = QM_TRY(utils::read_u32_list(reader, setup.num_parts));
    if ((setup.flags & has_parent_indices) != 0) {
        setup.parent_indices = QM_TRY(utils::read_u32_list(reader, setup.num_parts));
    }
    if ((setup.flags & has_default_scales) != 0) {
        // 12 is the byte size of each Vector3 passed to the list reader.
        setup.default_scales = QM_TRY(utils::read_list<Vector3>(reader, setup.num_parts, 12, utils::read_vector3));
    }
    setup.locations_a = QM_TRY(read_keyed<LocationType>(reader));
    setup.locations_b = QM_TRY(read_keyed<LocationType>(reader));
    setup.placements = QM_TRY(read_placements(reader, setup.id, setup.num_parts));
    // 20 and 16 are the per-record sizes passed for cylinder spheres and spheres.
    setup.cyl_spheres = QM_TRY(utils::read_counted_list<CylSphere>(reader, 20, CylSphere::unpack));
    setup.spheres = QM_TRY(utils::read_counted_list<Sphere>(reader, 16, utils::read_sphere));
    setup.scalar_a = QM_TRY(reader.read_u32());
    setup.scalar_b = QM_TRY(reader.read_u32());
    setup.scalar_c = QM_TRY(reader.read_u32());
    setup.scalar_d = QM_TRY(reader.read_u32());
    setup.sphere_a = QM_TRY(utils::read_sphere(reader));
    setup.sphere_b = QM_TRY(utils::read_sphere(reader));
    setup.lights = QM_TRY(read_keyed<LightInfo>(reader));
    setup.linked_id_a = QM_TRY(read_linked_id(reader));
    setup.linked_id_b = QM_TRY(read_linked_id(reader));
    setup.linked_id_c = QM_TRY(read_linked_id(reader));
    setup.linked_id_d = QM_TRY(read_linked_id(reader));
    setup.linked_id_e = QM_TRY(read_linked_id(reader));
    return setup;
}

void SetupModel::pack(ByteWriter& writer) const {
    using utils::detail::refuse_to_write;
    using utils::detail::stored_count;
    // The reader sizes every per-part list by the part count and the flags.
    const std::size_t part_count = parts.size();
    // For example, with 3 parts and has_parent_indices set, parent_indices must hold 3 entries;
    // with the flag clear it must be empty.
    const auto per_part = [part_count](bool flagged) { return flagged ? part_count : 0; };
    if (parent_indices.size() != per_part((flags & has_parent_indices) != 0)) {
        refuse_to_write("SetupModel", "parent_indices must hold one entry per part when flagged, none otherwise");
    }
    if (default_scales.size() != per_part((flags & has_default_scales) != 0)) {
        refuse_to_write("SetupModel", "default_scales must hold one entry per part when flagged, none otherwise");
    }
    // Placement frames are written without a count, and the reader takes exactly part_count of
    // them. A mismatch would shift every later field.
    for (const auto& [key, placement] : placements) {
        if (placement.frames.size() != part_count) {
            refuse_to_write("SetupModel", "every placement must hold one frame per part");
        }
    }

    writer.write_u32(id);
    writer.write_u32(flags);
    writer.write_u32(stored_count<std::uint32_t>(part_count, "SetupModel", "parts"));
    for (const std::uint32_t part : parts) writer.write_u32(part);
    // Both loops write nothing when their flag is clear, since the checks above require those
    // lists to be empty then.
    for (const std::uint32_t index : parent_indices) writer.write_u32(index);
    for (const Vector3& scale : default_scales) utils::pack(writer, scale);
    write_keyed(writer, locations_a, "locations_a");
    write_keyed(writer, locations_b, "locations_b");
    // A signed count on the wire: the reader refuses a negative one.
    writer.write_i32(stored_count<std::int32_t>(placements.size(), "SetupModel", "placements"));
    for (const auto& [key, placement] : placements) {
        writer.write_u32(key);
        placement.pack(writer);
    }
    writer.write_u32(stored_count<std::uint32_t>(cyl_spheres.size(), "SetupModel", "cyl_spheres"));
    for (const CylSphere& shape : cyl_spheres) shape.pack(writer);
    writer.write_u32(stored_count<std::uint32_t>(spheres.size(), "SetupModel", "spheres"));
    for (const Sphere& sphere : spheres) utils::pack(writer, sphere);
    writer.write_u32(scalar_a);
    writer.write_u32(scalar_b);
    writer.write_u32(scalar_c);
    writer.write_u32(scalar_d);
    utils::pack(writer, sphere_a);
    utils::pack(writer, sphere_b);
    write_keyed(writer, lights, "lights");
    // Five words in the fixed order a to e that unpack reads them.
    for (const auto& linked : {linked_id_a, linked_id_b, linked_id_c, linked_id_d, linked_id_e}) {
        writer.write_u32(linked.value_or(0));
    }
}

}  // namespace quillmere_dat::file_type::setup_model
