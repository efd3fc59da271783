#pragma once

#include <cstdio>

// The console the tools write to.
namespace quillmere_system {

// Readies standard output and standard error for the tools: every byte
// written reaches them unchanged (no line-feed translation on Windows), text
// is shown as UTF-8, and a Windows console is asked to follow the terminal
// sequences the progress bar uses. Safe to call more than once.
void prepare_standard_streams();

// Whether `stream` is a terminal (a console on Windows).
[[nodiscard]] bool is_terminal(std::FILE* stream);

// Whether `stream` takes ANSI sequences (moving the cursor, clearing a line,
// bold text) as sequences or passes them on: false only for a Windows
// console that refused them.
[[nodiscard]] bool follows_terminal_sequences(std::FILE* stream);

}  // namespace quillmere_system
