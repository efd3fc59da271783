#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace quillmere_common {

// An error with the context it happened in: a chain of messages, outermost
// first. Context is added where it is known and the wrapped error's own text
// and causes follow it unchanged ("open portal" -> the archive error -> the
// system error).
//
// Any error type can be wrapped that has, found beside it by argument-
// dependent lookup,
//     void append_error_chain(std::vector<std::string>& chain, const E& cause);
// which appends the cause's own text and then its causes' (the archive
// layer's errors have one each).
class ContextError {
public:
    explicit ContextError(std::string message) { chain_.push_back(std::move(message)); }

    // `context` over the whole chain of `cause`.
    template <typename Cause>
    [[nodiscard]] static ContextError wrap(std::string context, const Cause& cause) {
        ContextError error(std::move(context));
        append_error_chain(error.chain_, cause);
        return error;
    }

    [[nodiscard]] const std::vector<std::string>& chain() const noexcept { return chain_; }
    [[nodiscard]] const std::string& message() const noexcept { return chain_.front(); }

    // The report printed on exit: "Error: {message}", then, when there are
    // causes, a blank line, "Caused by:" and one line per cause, innermost
    // last (a single cause indented by four blanks, several numbered), with
    // the lines inside a cause indented to match. Ends with a line break.
    [[nodiscard]] std::string report() const;

    friend void append_error_chain(std::vector<std::string>& chain, const ContextError& cause) {
        chain.insert(chain.end(), cause.chain_.begin(), cause.chain_.end());
    }

private:
    std::vector<std::string> chain_;
};

}  // namespace quillmere_common

// Propagation with context: evaluates to the value of `expr` (a
// std::expected), or returns its error wrapped in a ContextError under
// `context`, which is evaluated only on failure.
//
//     auto portal = QM_TRY_CONTEXT(DatDatabase::open(path), "open portal");
//     QM_TRY_CONTEXT_VOID(write_file(path, text), "write manifest");
#define QM_TRY_CONTEXT(expr, context)                                                            \
    __extension__({                                                                              \
        auto&& qm_try_result_ = (expr);                                                          \
        if (!qm_try_result_.has_value()) [[unlikely]]                                            \
            return std::unexpected(::quillmere_common::ContextError::wrap((context), qm_try_result_.error())); \
        std::move(qm_try_result_).value();                                                       \
    })

#define QM_TRY_CONTEXT_VOID(expr, context)                                                       \
    do {                                                                                         \
        auto&& qm_try_result_ = (expr);                                                          \
        if (!qm_try_result_.has_value()) [[unlikely]]                                            \
            return std::unexpected(::quillmere_common::ContextError::wrap((context), qm_try_result_.error())); \
    } while (false)
