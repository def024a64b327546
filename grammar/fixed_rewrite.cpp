#include "grammar/fixed_rewrite.h"
#include "grammar/rule_dispatch.h"

#include <cstring>

namespace {

class lengthCounter {
  public:
    void copy(const char*, std::size_t length) { written_ += length; }
    void put(char) { ++written_; }
    std::size_t written() const { return written_; }

  private:
    std::size_t written_ = 0;
};

class bufferWriter {
  public:
    explicit bufferWriter(char* at) : at_(at) {}
    void copy(const char* from, std::size_t length) {
        std::memcpy(at_, from, length);
        at_ += length;
    }
    void put(char c) { *at_++ = c; }

  private:
    char* at_;
};

// Rewrites `text` from `position` into `out` up to the "]" that closes the
// branch or the end of `text`, and returns where it stopped.
template <class sink>
std::size_t rewriteRun(std::string_view text, std::size_t position, const ruleDispatch& rules,
                       sink& out) {
    const char* chars = text.data();
    const std::size_t end = text.size();
    long depth = 0;
    while (position < end) {
        std::size_t plain = position;
        while (plain < end && rules.kind(chars[plain]) == 0) {
            ++plain;
        }
        out.copy(chars + position, plain - position);
        position = plain;
        if (position == end) {
            break;
        }
        std::uint8_t kind = rules.kind(chars[position]);
        if ((kind & ruleDispatch::opensBranch) != 0) {
            ++depth;
        } else if ((kind & ruleDispatch::closesBranch) != 0 && --depth < 0) {
            break;
        }
        const fixedRule* rule = (kind & ruleDispatch::startsKey) != 0
                                    ? rules.match(chars + position, end - position)
                                    : nullptr;
        if (rule != nullptr) {
            out.copy(rule->value.data(), rule->value.size());
            position += rule->key.size();
        } else {
            out.put(chars[position]);
            ++position;
        }
    }
    return position;
}

} // namespace

std::string rewriteWithFixedRules(std::string_view text, std::size_t start,
                                  const std::vector<fixedRule>& rules) {
    ruleDispatch dispatch(rules);
    lengthCounter counter;
    std::size_t stop = rewriteRun(text, start, dispatch, counter);

    std::string result;
    result.resize(start + counter.written() + (text.size() - stop));
    char* at = result.data();
    std::memcpy(at, text.data(), start);
    bufferWriter writer(at + start);
    // The second pass ends where the first one stopped, so it meets no
    // closing "]" and needs no depth of its own.
    rewriteRun(text.substr(0, stop), start, dispatch, writer);
    std::memcpy(at + start + counter.written(), text.data() + stop, text.size() - stop);
    return result;
}
