#pragma once

#include <string>
#include <vector>

namespace quillmere_bench {

// Runs a program to its end with its standard output and error thrown away,
// `extra_environment` ("NAME=value") before the inherited variables; its exit
// status (128 + the signal when a signal ended it). A program that cannot be
// started stops the benchmark program.
int run_process(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment = {});

}  // namespace quillmere_bench
