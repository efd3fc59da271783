#pragma once

#include <quillmere/dat/describe/record.hpp>
#include <quillmere/dat/file_type/object_desc.hpp>

#include <cstdint>
#include <tuple>
#include <vector>

namespace quillmere_dat::file_type::scene {

// A reusable arrangement of scenery objects (a portal file named by the
// region's scene types): 8 + 76 n bytes. The order of `objects` matters:
// the baker numbers objects by their position.
struct Scene {
    std::uint32_t id = 0;
    std::vector<object_desc::ObjectDesc> objects;

    static constexpr auto fields() {
        using describe::field;
        using describe::file_id;
        return std::tuple(file_id("id", &Scene::id), field("objects", &Scene::objects));
    }

    QM_DAT_RECORD(Scene);
};

}  // namespace quillmere_dat::file_type::scene
