// The rules block of a program text and the rewriting of one branch.
//
// A program text is "{" key ":" value ";" ... "}" followed by the string to
// draw. The lookups read the rules straight from the text; no parsed copy is
// kept between calls.
//
//     std::string grown = rewriteBranch(text, selection);
//
// Failure: rewriteBranch throws std::bad_alloc when the new text cannot be
// had, and the caller's text is untouched (it is taken as a view). A new text
// longer than a quarter of the machine's memory, or longer than size_t can
// count, is refused, and no memory past that limit is asked for: the
// exception is then a rewriteTooLong, which tells both sizes. Where each
// "{", "}", ":" and ";" of the new text stands is kept while it is written,
// in up to about as many bytes as the limit: a text that needs more throws
// std::bad_alloc. The lookups never fail.
//
// Cost: a rewrite takes time in proportion to the text, the rules read and
// the new text, whether the rules stand in a block or are read from the
// text as it is being rewritten. A replacement whose value brings a "{",
// "}", ":" or ";" that a walk through the rules looked for and did not find
// makes those walks again, and the automaton over the keys too when a key
// was among them: one such replacement costs up to a pass over the rules
// and their keys. A string that holds rules of its own (no rules block,
// say) is rewritten in time in proportion to its length too, but each rule
// the rewrite passes costs about as much as a few hundred characters of a
// plain string: it is walked, its key joins the automata of the keys
// already passed, and the rules still ahead are looked for through
// automata over the old text, up to about log2 of their number at a
// position where a key already passed stands too.
//
// The rewrite runs on the calling thread.
#pragma once

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

// The number of ";" in the whole text.
int ruleCount(std::string_view text);

// The key of rule `index` (0 or less: rule 0), or "end" past the last rule.
std::string ruleKey(std::string_view text, int index);

// The value of rule `index` (0 or less: rule 0), or "end" past the rules block.
std::string ruleValue(std::string_view text, int index);

// Applies the rules once to every symbol from `start` (moved past the first
// "}") to the "]" that closes its branch, and returns the new text.
std::string rewriteBranch(std::string_view text, std::size_t start);

// A rewrite refused because its text would be longer than the limit.
class rewriteTooLong : public std::bad_alloc {
  public:
    rewriteTooLong(std::size_t needed, std::size_t limit) : needed_(needed), limit_(limit) {}

    // The length of the new text, in characters; the largest size_t when it
    // does not fit one.
    std::size_t needed() const { return needed_; }
    std::size_t limit() const { return limit_; }
    const char* what() const noexcept override { return "rewritten text longer than the limit"; }

  private:
    std::size_t needed_;
    std::size_t limit_;
};
