/*
 * Builds lower errors with one or two messages, wraps them in ContextError directly and through
 * the macros, and checks the chain kept and the report text: a lone cause indented, several
 * numbered, lines inside a cause indented to match.
 */
#include <quillmere/common/context_error.hpp>

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <vector>

using quillmere_common::ContextError;

namespace {

// An error of some lower layer: its own text, then its cause's.
struct LowerError {
    std::string text;
    std::string cause;
};

// Found by argument-dependent lookup from ContextError::wrap, as it shares LowerError's namespace;
// an empty cause adds nothing, so the chain grows by one or two.
void append_error_chain(std::vector<std::string>& chain, const LowerError& error) {
    chain.push_back(error.text);
    if (!error.cause.empty()) chain.push_back(error.cause);
}

std::expected<int, LowerError> lower(bool fail) {
    if (fail) return std::unexpected(LowerError{"Failed to open file at /nope", "No such file or directory"});
    return 7;
}

// On failure the chain is "open portal", then the lower error's text and cause; on success 2 * 7 =
// 14.
std::expected<int, ContextError> twice(bool fail) {
    const int value = QM_TRY_CONTEXT(lower(fail), "open portal");
    return 2 * value;
}

// Wraps once more, so a failure carries four messages with "read the world" outermost.
std::expected<void, ContextError> outer(bool fail) {
    QM_TRY_CONTEXT_VOID(twice(fail), "read the world");
    return {};
}

}  // namespace

TEST(ContextErrorReport, WithoutCausesIsOneLine) {
    EXPECT_EQ(ContextError("client_portal.dat not found in any candidate location").report(),
              "Error: client_portal.dat not found in any candidate location\n");
}

TEST(ContextErrorReport, OneCauseIsIndentedByFourBlanks) {
    // The empty cause leaves a single cause, so the report takes the unnumbered four-blank form.
    const auto error = ContextError::wrap("fetch Region 0x13000000", LowerError{"File ID 13000000 not found", ""});
    EXPECT_EQ(error.report(), "Error: fetch Region 0x13000000\n\nCaused by:\n    File ID 13000000 not found\n");
}

TEST(ContextErrorReport, SeveralCausesAreNumberedInnermostLast) {
    // Text and cause make the chain three long, which selects the numbered form; "%5zu: " pads
    // index 0 to "    0: ".
    const auto error = ContextError::wrap("open portal", LowerError{"Failed to open file at /nope", "os error 2"});
    EXPECT_EQ(error.report(),
              "Error: open portal\n\nCaused by:\n"
              "    0: Failed to open file at /nope\n"
              "    1: os error 2\n");
}

TEST(ContextErrorReport, LinesInsideACauseAreIndentedToMatch) {
    // Every line break is followed by the indent, also before an empty line
    // and after a trailing line break.
    const auto single = ContextError::wrap("parse Region", LowerError{"a\n\nb\n", ""});
    EXPECT_EQ(single.report(), "Error: parse Region\n\nCaused by:\n    a\n    \n    b\n    \n");
    const auto numbered = ContextError::wrap("outer", LowerError{"a\nb", "c"});
    // The continuation "b" gets seven blanks, the width of "    0: ", so it lines up under "a".
    EXPECT_EQ(numbered.report(), "Error: outer\n\nCaused by:\n    0: a\n       b\n    1: c\n");
}

TEST(ContextErrorWrap, KeepsTheWholeChainOfAContextError) {
    const auto inner = ContextError::wrap("open portal", LowerError{"x", "y"});
    // Wrapping a ContextError uses its friend append_error_chain, which copies the inner chain
    // whole under the new context.
    const auto error = ContextError::wrap("open world", inner);
    EXPECT_EQ(error.chain(), (std::vector<std::string>{"open world", "open portal", "x", "y"}));
    EXPECT_EQ(error.message(), "open world");
}

TEST(ContextErrorTry, GivesTheValueOrReturnsTheErrorUnderItsContext) {
    EXPECT_EQ(twice(false), 14);
    EXPECT_TRUE(outer(false).has_value());

    const auto failed = outer(true);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().chain(), (std::vector<std::string>{"read the world", "open portal",
                                                                "Failed to open file at /nope",
                                                                "No such file or directory"}));
}
