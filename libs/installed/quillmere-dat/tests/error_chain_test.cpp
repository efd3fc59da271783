/*
 * Fixes the report text of ContextError::wrap for archive-layer errors. A report starts with
 * "Error: " and the context, then "Caused by:". A single cause is indented four spaces, while a
 * chain of several causes is numbered from 0. Each line of a multi-line cause is indented too.
 * without_backtrace reduces a backtrace display to the error's one_line text and leaves other text
 * alone.
 */
#include <quillmere/common/context_error.hpp>
#include <quillmere/dat/error/dat_error.hpp>

#include <gtest/gtest.h>

#include <cerrno>

using quillmere_common::ContextError;
using quillmere_dat::error::DatError;
using quillmere_dat::error::IoError;
using quillmere_dat::error::ReadError;

// The archive layer's errors under a context: their own text, then the
// error they wrap, as the tools print them on exit.
TEST(ArchiveErrorChain, ArchiveErrorsGiveTheirTextThenTheirSource) {
    // NotFound has no source, so the cause appears as one unnumbered line. The id is printed as
    // eight hex digits with no 0x.
    EXPECT_EQ(ContextError::wrap("fetch Region 0x13000000", DatError(DatError::NotFound{0x13000000})).report(),
              "Error: fetch Region 0x13000000\n\nCaused by:\n"
              "    File ID 13000000 not found in provider\n");
    // PathError wraps an IoError, so the chain has two numbered causes and the errno text shows up
    // in both.
    EXPECT_EQ(ContextError::wrap("open portal", DatError(DatError::PathError{"/nope", IoError::from_errno(ENOENT)}))
                  .report(),
              "Error: open portal\n\nCaused by:\n"
              "    0: Failed to open file at /nope: No such file or directory (os error 2)\n"
              "    1: No such file or directory (os error 2)\n");
}

TEST(ArchiveErrorChain, ReaderErrorsGiveTheirWholeText) {
    EXPECT_EQ(ContextError::wrap("parse Region", IoError::unexpected_eof()).report(),
              "Error: parse Region\n\nCaused by:\n    failed to fill whole buffer\n");
    // Every line of the multi-line check text, including the empty one, gets the four-space
    // indent. The offset is appended to the last line as " at 0x0".
    EXPECT_EQ(ContextError::wrap("parse Region", ReadError::check("a\n\nb\n", 0)).report(),
              "Error: parse Region\n\nCaused by:\n    a\n    \n    b\n     at 0x0\n");
}

// For people, a backtrace report becomes the one-line text, alone or after
// the archive error that carries it; other texts stay as they are.
TEST(ArchiveErrorChain, WithoutBacktraceTellsTheFieldsOnOneLine) {
    using quillmere_dat::error::FieldFrame;
    using quillmere_dat::error::without_backtrace;
    // Two frames are added, innermost first: field x of Vector3 inside field normal of Plane.
    ReadError framed = ReadError(IoError::unexpected_eof())
                           .with_frame(FieldFrame{"x", "Vector3", std::source_location::current()})
                           .with_frame(FieldFrame{"normal", "Plane", std::source_location::current()});
    EXPECT_EQ(without_backtrace(framed.display()), framed.one_line());
    // Wrapped in a DatError, the one-line text keeps that variant's "Binary read error: " prefix.
    EXPECT_EQ(without_backtrace(DatError(framed).display()), "Binary read error: " + framed.one_line());
    ReadError checked = ReadError::check("Unsupported PString length size", 0x1c)
                            .with_frame(FieldFrame{"name", "Scene", std::source_location::current()});
    EXPECT_EQ(without_backtrace(checked.display()), checked.one_line());
    // Texts without a backtrace pass through unchanged, including the empty string and one that
    // contains a numbered line.
    for (const std::string text : {"failed to fill whole buffer", "", "a: b\n 0: c"}) {
        EXPECT_EQ(without_backtrace(text), text);
    }
}
