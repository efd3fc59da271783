/*
 * Prepares the standard streams, runs the check on the process environment with standard error as
 * its log, and exits 0, or prints the error's report and exits 1.
 */
#include "driver.hpp"

#include <quillmere/system/console.hpp>

#include <iostream>

int main() {
    quillmere_system::prepare_standard_streams();
    auto result = scenery_bake_determinism::run(scenery_bake_determinism::Environment::from_process(),
                                                std::cerr);
    if (result.has_value()) return 0;
    std::cerr << result.error().report() << std::flush;
    return 1;
}
