/*
 * Starts a program with posix_spawn, which runs the path given as the first argument without
 * searching PATH. It sends the program's standard output and error to /dev/null, then waits for it
 * to end.
 */
#include "run_process.hpp"

#include "bench_data.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace quillmere_bench {

int run_process(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& variable : extra_environment) envp.push_back(const_cast<char*>(variable.c_str()));
    for (char** variable = environ; *variable != nullptr; ++variable) envp.push_back(*variable);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) setup_failure(std::string("cannot start ") + argv[0] + ": " + std::strerror(spawned));
    int status = 0;
    // Retried when a signal interrupts the wait; any other failure goes to setup_failure.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) setup_failure("waitpid failed");
    }
    // A child ended by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quillmere_bench
