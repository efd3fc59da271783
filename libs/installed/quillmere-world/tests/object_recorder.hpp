#pragma once

// An observer that keeps every object the baker considered, in order.

#include <quillmere/scenery_bake/baker.hpp>

#include <vector>

namespace world_test {

class ObjectRecorder final : public quillmere_scenery_bake::ObjectObserver {
public:
    void object_considered(const quillmere_scenery_bake::ConsideredObject& object) override { seen.push_back(object); }
    std::vector<quillmere_scenery_bake::ConsideredObject> seen;
};

}  // namespace world_test
