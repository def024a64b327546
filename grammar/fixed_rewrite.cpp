#include "grammar/fixed_rewrite.h"
#include "grammar/rule_dispatch.h"

#include <cstring>

namespace {

class lengthCounter {
  public:
    void put(const replacement& piece) { written_ += piece.length; }
    std::size_t written() const { return written_; }

  private:
    std::size_t written_ = 0;
};

class bufferWriter {
  public:
    bufferWriter(const char* pool, char* at, char* end) : pool_(pool), at_(at), end_(end) {}
    void put(const replacement& piece) {
        const char* from = pool_ + piece.offset;
        // Pieces in the pool are padded; one fixed move copies a short one.
        if (piece.length <= ruleDispatch::padding &&
            static_cast<std::size_t>(end_ - at_) >= ruleDispatch::padding) {
            std::memcpy(at_, from, ruleDispatch::padding);
        } else {
            std::memcpy(at_, from, piece.length);
        }
        at_ += piece.length;
    }

  private:
    const char* pool_;
    char* at_;
    char* end_;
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
        auto c = static_cast<unsigned char>(chars[position]);
        depth += rules.depthChange(c);
        if (depth < 0) {
            break;
        }
        // Most characters take exactly one position; keeping their step free
        // of the table lets the loads of the next characters start early.
        if (rules.needsSearch(c)) {
            const replacement& piece = rules.search(chars + position, end - position);
            out.put(piece);
            position += piece.keyLength;
        } else {
            out.put(rules.direct(c));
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
    // The writer may move whole padded pieces up to the end of the result;
    // the unchanged tail is written over them afterwards.
    bufferWriter writer(dispatch.pool(), at + start, at + result.size());
    // The second pass ends where the first one stopped, so it meets no
    // closing "]" and needs no depth of its own.
    rewriteRun(text.substr(0, stop), start, dispatch, writer);
    std::memcpy(at + start + counter.written(), text.data() + stop, text.size() - stop);
    return result;
}
