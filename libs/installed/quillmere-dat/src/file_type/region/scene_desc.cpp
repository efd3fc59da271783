#include <quillmere/common/try.hpp>
#include <quillmere/dat/file_type/region.hpp>

#include "../../utils/primitives.hpp"
#include "words.hpp"

namespace quillmere_dat::file_type::region {

namespace {

using namespace detail;

// Smallest wire size of a scene type (its word and an empty id list), used
// only to bound what a declared count may reserve.
constexpr std::uint64_t min_scene_type_size = 4 + 4;

utils::ReadResult<SceneType> read_scene_type(utils::ByteReader& reader) {
    SceneType type;
    type.type_word = QM_TRY(reader.read_u32());
    type.scenes = QM_TRY(read_counted_words(reader));
    return type;
}

}  // namespace

utils::ReadResult<SceneDesc> SceneDesc::unpack(utils::ByteReader& reader) {
    return SceneDesc{QM_TRY(utils::read_counted_list<SceneType>(reader, min_scene_type_size, read_scene_type))};
}

void SceneDesc::pack(utils::ByteWriter& writer) const {
    write_count(writer, scene_types, "SceneDesc", "scene_types");
    for (const SceneType& type : scene_types) {
        writer.write_u32(type.type_word);
        write_counted_words(writer, type.scenes, "SceneType", "scenes");
    }
}

}  // namespace quillmere_dat::file_type::region
