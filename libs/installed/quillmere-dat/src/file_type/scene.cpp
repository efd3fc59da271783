/*
 * Reads and writes a scene: a u32 id followed by a counted list of fixed-size object descriptors.
 * pack writes the count from the vector's size and then each descriptor in order.
 */
#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/scene.hpp>

#include "../utils/primitives.hpp"
#include "../utils/write_contract.hpp"

namespace quillmere_dat::file_type::scene {

// ObjectDesc::wire_size is passed as each descriptor's size, bounding what a declared count may
// reserve.
utils::ReadResult<Scene> Scene::unpack(utils::ByteReader& reader) {
    Scene scene;
    scene.id = QM_TRY(reader.read_u32());
    // A whole scene or nothing: the first short descriptor fails the scene.
    scene.objects = QM_TRY(utils::read_counted_list<object_desc::ObjectDesc>(reader, object_desc::ObjectDesc::wire_size,
                                                                             object_desc::ObjectDesc::unpack));
    return scene;
}

void Scene::pack(utils::ByteWriter& writer) const {
    writer.write_u32(id);
    writer.write_u32(utils::detail::stored_count<std::uint32_t>(objects.size(), "Scene", "objects"));
    for (const auto& object : objects) object.pack(writer);
}

}  // namespace quillmere_dat::file_type::scene
