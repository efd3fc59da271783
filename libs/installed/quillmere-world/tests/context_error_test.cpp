/*
 * Checks the text ContextError::report produces. It starts with an "Error: " line, then a "Caused
 * by:" block with one cause indented four blanks, or several causes numbered from 0 outermost to
 * innermost. Every line inside a cause keeps the indent.
 */
#include <quillmere/world/context_error.hpp>

#include <quillmere/dat/error/dat_error.hpp>

#include <gtest/gtest.h>

#include <cerrno>

using quillmere_dat::error::DatError;
using quillmere_dat::error::IoError;
using quillmere_world::ContextError;

// With no cause there is no "Caused by:" block, only the message and a line break.
TEST(ContextErrorReport, WithoutCausesIsOneLine) {
    EXPECT_EQ(ContextError("client_portal.dat not found in any candidate location").report(),
              "Error: client_portal.dat not found in any candidate location\n");
}

TEST(ContextErrorReport, OneCauseIsIndentedByFourBlanks) {
    const auto error = ContextError::wrap("fetch Region 0x13000000", DatError(DatError::NotFound{0x13000000}));
    EXPECT_EQ(error.report(),
              "Error: fetch Region 0x13000000\n\nCaused by:\n"
              "    File ID 13000000 not found in provider\n");
}

// PathError carries its IoError as a cause of its own, which gives two numbered entries.
TEST(ContextErrorReport, SeveralCausesAreNumberedInnermostLast) {
    const auto error =
        ContextError::wrap("open portal", DatError(DatError::PathError{"/nope", IoError::from_errno(ENOENT)}));
    EXPECT_EQ(error.report(),
              "Error: open portal\n\nCaused by:\n"
              "    0: Failed to open file at /nope: No such file or directory (os error 2)\n"
              "    1: No such file or directory (os error 2)\n");
}

TEST(ContextErrorReport, LinesInsideACauseAreIndentedToMatch) {
    const auto single = ContextError::wrap("parse Region", IoError::unexpected_eof());
    EXPECT_EQ(single.report(), "Error: parse Region\n\nCaused by:\n    failed to fill whole buffer\n");

    // A multi-line cause: every line break is followed by the indent, also
    // before an empty line and after a trailing line break.
    ContextError numbered = ContextError::wrap("outer", DatError(DatError::PathError{"p", IoError::from_errno(EACCES)}));
    // The text "a\n\nb\n" gets the indent after each line break. The empty line becomes four
    // blanks, and the trailing break is followed by the indent plus " at 0x0".
    const auto framed = ContextError::wrap(
        "parse Region", quillmere_dat::error::ReadError::check("a\n\nb\n", 0));
    EXPECT_EQ(framed.report(), "Error: parse Region\n\nCaused by:\n    a\n    \n    b\n     at 0x0\n");
    // EACCES gives the same two-entry numbered shape as ENOENT, with its own message and code 13.
    EXPECT_EQ(numbered.report(),
              "Error: outer\n\nCaused by:\n"
              "    0: Failed to open file at p: Permission denied (os error 13)\n"
              "    1: Permission denied (os error 13)\n");
}
