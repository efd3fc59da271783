#pragma once

// Running the real scenery-bake as a child process on the demo world.

#include <quillmere/test_support/test_world.hpp>

#include <string>

namespace scenery_bake_test {

inline test_world::Outcome bake(const std::string& arguments) {
    return test_world::run_command(test_world::quote(SCENERY_BAKE_EXE) + " " + arguments);
}

// --portal and --cell naming the demo world's archives.
inline std::string demo_archives() {
    return "--portal " + test_world::quote(test_world::demo().portal.string()) + " --cell " +
           test_world::quote(test_world::demo().cell.string());
}

}  // namespace scenery_bake_test
