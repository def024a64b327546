#include "grammar/live_rewrite.h"
#include "grammar/rewrite_loop.h"
#include "grammar/rule_pieces.h"
#include "grammar/sixteen_at_once.h"
#include "grammar/text_limit.h"

#include <algorithm>
#include <array>
#include <forward_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::string_view structural = "{}:;";
constexpr std::string_view endWord = "end";
// Beside its depth change, the mark of a character that takes itself but
// where a key of the automaton begins: far from any depth and from
// lookFurther, so that one test of the change tells the loop to ask.
constexpr std::int64_t betweenKeys = std::int64_t{1} << 58;

// Where one structural character stands, in increasing order.
using places = std::vector<std::size_t>;

std::array<std::int64_t, 256> allLookFurther() {
    std::array<std::int64_t, 256> changes;
    changes.fill(lookFurther);
    return changes;
}

std::array<signed char, 256> notSearchedYet() {
    std::array<signed char, 256> known;
    known.fill(-1);
    return known;
}

std::array<keptKind, 256> allNotKept() {
    std::array<keptKind, 256> kinds;
    kinds.fill(notKept);
    return kinds;
}

class liveText {
  public:
    liveText(std::string_view text, std::size_t start, std::size_t limit)
        : old_(text), front_(start), limit_(limit) {
        done_.reserve(text.size());
        done_.assign(text.substr(0, start));
        listBefore(text.substr(0, start));
        scannedTo_.fill(start);
    }

    std::size_t size() const { return done_.size() + (old_.size() - front_); }
    // Counts the replacements made so far: only they move structural
    // characters or change the length.
    std::size_t replacements() const { return replacements_; }

    // Characters that take themselves, whatever follows them, until the next
    // replacement: the loop then keeps them without asking, as plain
    // characters; the others are marked to be looked at.
    const characterStep& quietStep(unsigned char c) const { return quiet_[c]; }
    std::int64_t quietDepthChange(unsigned char c) const { return quietDepthChanges_[c]; }
    // The same, for blocks of sixteen.
    const keptKind* kinds() const { return kinds_.data(); }
    // A character that takes itself but where a key begins: plain for the
    // loop, which asks where the keys begin, but not alone.
    void markQuietBetweenKeys(unsigned char c) {
        if (quietDepthChanges_[c] == lookFurther) {
            setDepthChange(c, quiet_[c].depthChange + betweenKeys);
            quietChars_.push_back(c);
        }
    }
    void markQuiet(unsigned char c, const piece& itself) {
        if (!quiet_[c].alone) {
            quiet_[c].own = itself;
            quiet_[c].alone = true;
            setDepthChange(c, quiet_[c].depthChange);
            quietChars_.push_back(c);
        }
    }

    // The walks search for structural characters only.
    std::size_t find(char c, std::size_t from) const {
        const auto which = static_cast<std::size_t>(whichOf(c));
        const std::size_t split = done_.size();
        if (from < split) {
            const places& done = inDone_[which];
            const std::size_t found = firstFrom(done, doneHints_[which], from);
            if (found != done.size()) {
                return done[found];
            }
            from = split;
        }
        if (from - split >= old_.size() - front_) {
            return noPosition;
        }
        const std::size_t inOld = front_ + (from - split);
        const places& rest = inOld_[which];
        const std::size_t found = firstFrom(rest, oldHints_[which], inOld);
        if (found != rest.size()) {
            return split + (rest[found] - front_);
        }
        const std::size_t next = scanOldFor(which, inOld);
        return next == noPosition ? noPosition : split + (next - front_);
    }
    std::size_t findBefore(char c, std::size_t from, std::size_t limit) const {
        const std::size_t found = find(c, from);
        return found < limit ? found : noPosition;
    }

    // How many characters the key at `key` takes at the position: 0 when it
    // does not stand there or is empty.
    std::size_t matchAtPosition(ruleSpan key) const {
        const std::string_view rest = old_.substr(front_ + kept_);
        const std::size_t length = std::min(key.length, size() - key.start);
        if (length == 0 || length > rest.size()) {
            return 0;
        }
        const std::size_t split = done_.size();
        std::size_t compared = 0;
        if (key.start < split) {
            compared = std::min(length, split - key.start);
            if (done_.compare(key.start, compared, rest.data(), compared) != 0) {
                return 0;
            }
        }
        if (compared < length) {
            std::string_view later =
                old_.substr(front_ + (key.start + compared - split), length - compared);
            if (later != rest.substr(compared, length - compared)) {
                return 0;
            }
        }
        return length;
    }
    // The first character of the key at `key`, or -1 for a key cut to
    // nothing, which never matches.
    int firstOf(ruleSpan key) const {
        if (std::min(key.length, size() - key.start) == 0) {
            return -1;
        }
        const std::size_t split = done_.size();
        const char c = key.start < split ? done_[key.start] : old_[front_ + (key.start - split)];
        return static_cast<unsigned char>(c);
    }
    int here() const { return static_cast<unsigned char>(old_[front_ + kept_]); }
    // What is left to be examined, which every match lies in.
    std::string_view rest() const { return old_.substr(front_ + kept_); }

    bool restBeginsWith(std::string_view word) const {
        return old_.substr(front_ + kept_, word.size()) == word;
    }

    // The characters of `span` where they stand, while the text does not
    // change; a span across the position of the last change is copied into
    // `copies`, whose strings do not move.
    std::string_view view(ruleSpan span, std::forward_list<std::string>& copies) const {
        const std::size_t length = std::min(span.length, size() - span.start);
        const std::size_t split = done_.size();
        if (span.start >= split) {
            return old_.substr(front_ + (span.start - split), length);
        }
        if (length <= split - span.start) {
            return std::string_view(done_).substr(span.start, length);
        }
        copies.push_front(read(span));
        return copies.front();
    }

    std::string read(ruleSpan span) const {
        std::string piece;
        piece.reserve(std::min(span.length, size() - span.start));
        readInto(piece, span);
        return piece;
    }
    void readInto(std::string& piece, ruleSpan span) const {
        const std::size_t length = std::min(span.length, size() - span.start);
        const std::size_t split = done_.size();
        if (span.start < split) {
            const std::size_t fromDone = std::min(length, split - span.start);
            piece.append(done_, span.start, fromDone);
            piece.append(old_.substr(front_, length - fromDone));
        } else {
            piece.append(old_.substr(front_ + (span.start - split), length));
        }
    }

    // A value that is the very key it replaces leaves the text as it was:
    // the key is kept, so nothing found in the text so far need be found
    // again.
    [[gnu::noinline]] void replace(std::size_t keyLength, std::string_view value) {
        if (value.size() == keyLength && old_.compare(front_ + kept_, keyLength, value) == 0) {
            keep(keyLength);
            return;
        }
        catchUp();
        const std::size_t rest = old_.size() - front_ - keyLength;
        refuseLongerThan(limit_, checkedSum(done_.size(), value.size(), rest));
        makeRoom(done_.size() + value.size());
        for (std::size_t at = 0; at < value.size(); ++at) {
            if (const int which = whichOf(value[at]); which != none) {
                inDone_[static_cast<std::size_t>(which)].push_back(done_.size() + at);
            }
        }
        done_.append(value);
        front_ += keyLength;
        ++replacements_;
        for (unsigned char c : quietChars_) {
            quiet_[c].alone = false;
            setDepthChange(c, lookFurther);
        }
        quietChars_.clear();
    }
    // Kept characters are moved over in one piece before the text next
    // changes: until then the text reads the same, whether they are moved
    // or not. The loop tells where it stands only where it asks, so that
    // most characters cost it no store.
    void keep(std::size_t count) { kept_ += count; }
    void standAt(std::size_t position) { kept_ = position - front_; }

    // The kept characters go with the rest: where structural characters
    // stand no longer matters.
    std::string finish() && {
        makeRoom(size());
        done_.append(old_.substr(front_));
        return std::move(done_);
    }

  private:
    // The kind a block reads goes with the change the loop reads.
    void setDepthChange(unsigned char c, std::int64_t change) {
        quietDepthChanges_[c] = change;
        kinds_[c] = change == lookFurther       ? notKept
                    : change >= betweenKeys / 2 ? keptUnlessKey
                                                : keptAsItIs;
    }

    // guarded by bench/grammar_families_bench.cpp: BM_manyKeysWithoutBlock
    // Sixteen characters at a time, each kind on its own: rules before the
    // start put one in nearly every few characters, where a search for each
    // would be a call for each. Counted first, so that each list is made
    // once and written without a test of its room.
    void listBefore(std::string_view before) {
        using counts = std::array<std::size_t, 4>;
        counts count{};
        const std::size_t blocks = countBlocks(before, count);
        for (std::size_t at = 16 * blocks; at < before.size(); ++at) {
            if (const int which = whichOf(before[at]); which != none) {
                ++count[static_cast<std::size_t>(which)];
            }
        }
        std::array<std::size_t*, 4> next{};
        for (std::size_t which = 0; which < 4; ++which) {
            inDone_[which].resize(count[which]);
            next[which] = inDone_[which].data();
        }
        listBlocks(before, blocks, next);
        for (std::size_t at = 16 * blocks; at < before.size(); ++at) {
            if (const int which = whichOf(before[at]); which != none) {
                *next[static_cast<std::size_t>(which)]++ = at;
            }
        }
    }
    // Adds what the whole blocks of sixteen hold, and tells how many there
    // are; the characters after them are left to the caller.
    static std::size_t countBlocks(std::string_view chars, std::array<std::size_t, 4>& count) {
#if defined(__SSE2__)
        const std::size_t blocks = chars.size() / 16;
        // Byte-wide counts, summed before any can pass 255.
        for (std::size_t done = 0; done < blocks;) {
            __m128i sums[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(),
                               _mm_setzero_si128()};
            for (const std::size_t last = std::min(blocks, done + 255); done < last; ++done) {
                const __m128i block =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars.data() + 16 * done));
                for (std::size_t which = 0; which < 4; ++which) {
                    sums[which] = _mm_sub_epi8(sums[which], _mm_cmpeq_epi8(block, kind(which)));
                }
            }
            for (std::size_t which = 0; which < 4; ++which) {
                const __m128i wide = _mm_sad_epu8(sums[which], _mm_setzero_si128());
                count[which] +=
                    static_cast<std::size_t>(_mm_cvtsi128_si32(wide)) +
                    static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(wide, 8)));
            }
        }
        return blocks;
#else
        static_cast<void>(chars);
        static_cast<void>(count);
        return 0;
#endif
    }
    static void listBlocks(std::string_view chars, std::size_t blocks,
                           std::array<std::size_t*, 4>& next) {
#if defined(__SSE2__)
        for (std::size_t at = 0; at < 16 * blocks; at += 16) {
            const __m128i block =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars.data() + at));
            for (std::size_t which = 0; which < 4; ++which) {
                for (auto mask = static_cast<unsigned>(
                         _mm_movemask_epi8(_mm_cmpeq_epi8(block, kind(which))));
                     mask != 0; mask &= mask - 1) {
                    *next[which]++ = at + static_cast<std::size_t>(__builtin_ctz(mask));
                }
            }
        }
#else
        static_cast<void>(chars);
        static_cast<void>(blocks);
        static_cast<void>(next);
#endif
    }
#if defined(__SSE2__)
    static __m128i kind(std::size_t which) {
        return _mm_set1_epi8(structural[which]);
    }
#endif

    // The first place in `list` at or after `from`, looked for from where
    // the last search there ended: a walk through many rules searches a
    // little further each time.
    static std::size_t firstFrom(const places& list, std::size_t& hint, std::size_t from) {
        // Mostly the next place after the last one found.
        for (std::size_t next = hint; next < list.size() && next <= hint + 1; ++next) {
            if (list[next] >= from && (next == 0 || list[next - 1] < from)) {
                return hint = next;
            }
        }
        std::size_t low = std::min(hint, list.size());
        std::size_t high = list.size();
        if (low > 0 && list[low - 1] >= from) {
            high = low;
            low = 0;
        } else if (low < list.size() && list[low] < from) {
            std::size_t stride = 1;
            while (list.size() - low > stride && list[low + stride] < from) {
                low += stride;
                stride *= 2;
            }
            high = std::min(list.size(), low + stride);
        } else {
            high = low;
        }
        hint = static_cast<std::size_t>(
            std::lower_bound(list.begin() + static_cast<std::ptrdiff_t>(low),
                             list.begin() + static_cast<std::ptrdiff_t>(high), from) -
            list.begin());
        return hint;
    }

    // Grows the new text by doubling, but never past the limit: the limit is
    // what may be asked for.
    void makeRoom(std::size_t needed) {
        if (needed > done_.capacity()) {
            done_.reserve(
                std::max(needed, std::min(limit_, checkedSum(done_.capacity(), done_.capacity()))));
        }
    }
    // The place of each structural character in `structural`, or none:
    // known when the walks compile, as they search for one at a time.
    static constexpr int none = -1;
    static constexpr int whichOf(char c) {
        switch (c) {
        case '{':
            return 0;
        case '}':
            return 1;
        case ':':
            return 2;
        case ';':
            return 3;
        default:
            return none;
        }
    }
    // The old text's structural characters are listed only as far as they
    // have been searched for: a walk that never looks far costs nothing
    // there. Scans on from the end of the list, so that it stays whole, to
    // the first at or after `least`.
    [[gnu::noinline]] std::size_t scanOldFor(std::size_t which, std::size_t least) const {
        std::size_t& scanned = scannedTo_[which];
        while (scanned < old_.size()) {
            const std::size_t next = old_.find(structural[which], scanned);
            if (next == std::string_view::npos) {
                scanned = old_.size();
                break;
            }
            inOld_[which].push_back(next);
            scanned = next + 1;
            if (next >= least) {
                return next;
            }
        }
        return noPosition;
    }
    void scanOldTo(std::size_t which, std::size_t end) const {
        if (scannedTo_[which] < end) {
            scanOldFor(which, end);
        }
    }

    [[gnu::noinline]] void catchUp() {
        if (kept_ == 0) {
            return;
        }
        makeRoom(done_.size() + kept_);
        for (std::size_t which = 0; which < structural.size(); ++which) {
            scanOldTo(which, front_ + kept_);
            const places& old = inOld_[which];
            std::size_t& next = nextInOld_[which];
            while (next < old.size() && old[next] < front_) {
                ++next;
            }
            for (; next < old.size() && old[next] < front_ + kept_; ++next) {
                inDone_[which].push_back(done_.size() + (old[next] - front_));
            }
        }
        done_.append(old_.substr(front_, kept_));
        front_ += kept_;
        kept_ = 0;
    }

    std::string done_;
    std::string_view old_;
    std::size_t front_;
    std::size_t limit_;
    std::size_t replacements_ = 0;
    std::size_t kept_ = 0;
    std::array<characterStep, 256> quiet_ = bracketSteps();
    std::array<std::int64_t, 256> quietDepthChanges_ = allLookFurther();
    std::array<keptKind, 256> kinds_ = allNotKept();
    std::vector<unsigned char> quietChars_;
    std::array<places, 4> inDone_;
    // Filled as far as the text is read: reading does not change it.
    mutable std::array<places, 4> inOld_;
    mutable std::array<std::size_t, 4> scannedTo_{};
    // The first place in each list of inOld_ that may still be kept.
    std::array<std::size_t, 4> nextInOld_{};
    // Where the last search in each list ended.
    mutable std::array<std::size_t, 4> doneHints_{};
    mutable std::array<std::size_t, 4> oldHints_{};
};

// Many keys read from the text, for an automaton over them. At namespace
// scope: the finder makes an optional of it while it is itself being defined.
struct manyKeys {
    // Views of the keys where they stand: made anew once the text
    // changes.
    std::vector<std::string_view> keys;
    std::vector<int> indices;
    std::forward_list<std::string> copies; // allocates nothing until a copy is made
    std::array<bool, 256> firsts{};
    std::unique_ptr<keyAutomaton> automaton;
    std::optional<keyWindow> window;
};

// Which rule matches at the position: the settled keys first, through the
// same pieces as a settled rewrite, then the keys read from the text.
class liveFinder {
  public:
    liveFinder(liveText& text, std::string_view old, const rulePieces& pieces,
               std::optional<keyWindow>& window, const settledRules& settled, int count)
        : text_(text), old_(old), settled_(settled), fixed_(pieces, old, window), count_(count) {}

    // Asking where keys begin for four characters at once costs the loop
    // more registers than it has; sixteen at once are asked in one call.
    static constexpr bool fourAtOnce = false;
    static constexpr bool sixteenAtOnce = true;
    static bool sixteenUsable() { return sixteenKeys::readable; }
    // guarded by bench/grammar_families_bench.cpp: BM_manyKeysWithoutBlockOfItsCharacters
    keptSixteen sixteen(std::size_t position, long long depth) const {
        keptSixteen block = readKeptSixteen(old_.data() + position, depth, text_.kinds());
        if (block.unlessKey != 0) {
            block.fails |= between_->beginningsOfSixteen(position) & block.unlessKey;
        }
        return block;
    }
    // Kept characters are written by none.
    static std::uint64_t word(unsigned) { return 0; }
    static std::size_t wordLength(unsigned) { return 0; }

    // A key or value read from the text may take any character that the
    // text has not shown to be quiet.
    const characterStep& step(unsigned char c) const { return text_.quietStep(c); }
    // guarded by bench/grammar_families_bench.cpp: BM_manyKeysWithoutBlock
    // Characters that only keys of the automaton begin with are quiet but
    // where one of those keys begins.
    std::int64_t depthChange(unsigned char c, std::size_t position) {
        std::int64_t change = text_.quietDepthChange(c);
        if (change >= betweenKeys / 2) {
            change -= betweenKeys;
            if (between_->keyBegins(position)) {
                change += lookFurther;
            }
        }
        return change;
    }
    std::uint64_t chars(unsigned char) const { return 0; }
    std::uint64_t length(unsigned char) const { return 0; }

    // The step given is that of the quiet characters, not of the rules.
    // Kept out of the loop, whose few registers hold the depth and the
    // position only if the lookups are not inlined there.
    [[gnu::noinline]] const piece& at(std::size_t position, const characterStep&) {
        text_.standAt(position);
        const piece& found = fixed_.at(position);
        if (found.rule >= 0) {
            return found.settled
                       ? found
                       : lookedUp(settled_.rules[static_cast<std::size_t>(found.rule)].index,
                                  found.keyLength);
        }
        const auto c = static_cast<unsigned char>(text_.here());
        if (!settled_.liveKeys) {
            quietIfAlone(c, found);
            return found;
        }
        bool mayStart = false;
        const piece& taken = liveKeyAt(found, mayStart, position);
        if (!mayStart) {
            quietIfAlone(c, found);
        } else if (many_ && fixed_.step(c).alone && found.rule < 0) {
            text_.markQuietBetweenKeys(c);
            between_ = &*many_->window;
        }
        return taken;
    }

  private:
    // Tries the keys that are read from the text, in index order. One key
    // walk serves all of them: the key of each index is one step further
    // than the one before. What the walk found holds until a replacement:
    // keeping a character moves no structural character.
    // `mayStart`: some key read from the text begins with the character here.
    const piece& liveKeyAt(const piece& itself, bool& mayStart, std::size_t position) {
        if (generation_ != text_.replacements()) {
            generation_ = text_.replacements();
            keys_.clear();
            many_.reset();
            manyTried_ = false;
            between_ = nullptr;
        }
        const int first = settled_.keys.reached;
        if (!manyTried_) {
            manyTried_ = true;
            if (count_ - first >= fewestForAutomaton) {
                findManyAtOnce();
            }
        }
        if (many_) {
            mayStart = many_->firsts[static_cast<unsigned char>(text_.here())];
            const int found = mayStart ? many_->window->firstKeyAt(position) : -1;
            return found < 0 ? itself
                             : lookedUp(many_->indices[static_cast<std::size_t>(found)],
                                        many_->keys[static_cast<std::size_t>(found)].size());
        }
        for (int index = first; index < count_; ++index) {
            const auto slot = static_cast<std::size_t>(index - first);
            if (slot == keys_.size()) {
                keys_.push_back(nextKey(index));
            }
            const liveKey& key = keys_[slot];
            if (key.ended) {
                // This index and all later ones give "end"; only this one can win.
                mayStart = mayStart || text_.here() == endWord[0];
                return text_.restBeginsWith(endWord) ? lookedUp(index, endWord.size()) : itself;
            }
            if (key.first == text_.here()) {
                mayStart = true;
                if (std::size_t length = text_.matchAtPosition(key.span)) {
                    return lookedUp(index, length);
                }
            }
            if (key.wrapped) {
                // The walk repeats from here on: every later key was tried already.
                return itself;
            }
        }
        return itself;
    }

    // Many keys read from the text: an automaton over all that can be tried,
    // in index order, made once between replacements. Not for keys so long
    // that making it each time would cost more than trying them.
    static constexpr int fewestForAutomaton = 8;
    static constexpr std::size_t mostForAutomaton = std::size_t{1} << 20;

    // One walk through the keys, as trying them would, written straight
    // into the lists. A text whose keys soon give "end" makes none.
    void findManyAtOnce() {
        manyKeys& many = many_.emplace();
        const int first = settled_.keys.reached;
        // Room for the keys of an ordinary block at once; more grow.
        constexpr int fewKeys = 4096;
        const auto room = static_cast<std::size_t>(std::min(count_ - first, fewKeys));
        many.keys.reserve(room);
        many.indices.reserve(room);
        keyWalk<liveText> walk = firstKeyWalk();
        std::size_t length = 0;
        for (int index = first; index < count_; ++index) {
            const bool ended = index > first && !walk.advance();
            if (ended || text_.firstOf(walk.span()) >= 0) {
                const std::string_view key = ended ? endWord : text_.view(walk.span(), many.copies);
                length += key.size();
                if (length > mostForAutomaton) {
                    many_.reset();
                    return;
                }
                // Pushed as its two words: a view read back whole from
                // where they were just written waits for both stores.
                many.keys.emplace_back(key.data(), key.size());
                many.indices.push_back(index);
            }
            if (ended || (index > 0 && walk.wrapped())) {
                break;
            }
        }
        if (many.keys.size() < static_cast<std::size_t>(fewestForAutomaton)) {
            many_.reset();
            return;
        }
        keepThoseThatMayOccur(many);
        if (!many.keys.empty()) {
            many.automaton = std::make_unique<keyAutomaton>(many.keys);
            many.window.emplace(*many.automaton, old_);
        }
    }

    // Keys with a character that the rest of the text lacks never match, so
    // the first that does is the same without them; often none is left.
    void keepThoseThatMayOccur(manyKeys& many) {
        if (!restRead_) {
            // Every later rest is a part of this one.
            rest_ = text_.rest();
            restRead_ = true;
        }
        dropThoseWithACharacterOfTheFirstMissing(many);
        std::array<bool, 256> wanted{};
        for (std::string_view key : many.keys) {
            for (char c : key) {
                wanted[static_cast<unsigned char>(c)] = true;
            }
        }
        std::array<bool, 256> unknown{};
        bool more = false;
        for (std::size_t c = 0; c < 256; ++c) {
            unknown[c] = wanted[c] && inRest_[c] < 0;
            more = more || unknown[c];
        }
        if (more) {
            const std::array<bool, 256> found = charactersIn(rest_, unknown);
            for (std::size_t c = 0; c < 256; ++c) {
                if (unknown[c]) {
                    inRest_[c] = found[c] ? 1 : 0;
                }
            }
        }
        // Where the rest has every character of the keys, only their
        // lengths can tell.
        std::array<bool, 256> present{};
        bool allPresent = true;
        for (std::size_t c = 0; c < 256; ++c) {
            present[c] = inRest_[c] > 0;
            allPresent = allPresent && (!wanted[c] || present[c]);
        }
        keepKeys(many, [&](std::string_view key) {
            return allPresent ? key.size() <= rest_.size() : mayOccur(key, present, rest_.size());
        });
        for (std::string_view key : many.keys) {
            many.firsts[static_cast<unsigned char>(key[0])] = true;
        }
    }

    // The keys for which `keeps` holds, with their indices, in their order.
    template <class keeping> static void keepKeys(manyKeys& many, keeping&& keeps) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < many.keys.size(); ++i) {
            if (keeps(many.keys[i])) {
                many.keys[kept] = many.keys[i];
                many.indices[kept++] = many.indices[i];
            }
        }
        many.keys.resize(kept);
        many.indices.resize(kept);
    }

    // Keys read from one rules block often share characters: one that the
    // rest lacks rules out every key that holds it, often all of them, and
    // then no other character need be searched for through the whole rest.
    void dropThoseWithACharacterOfTheFirstMissing(manyKeys& many) {
        if (many.keys.empty()) {
            return;
        }
        constexpr std::size_t fewTried = 8;
        const std::string_view first = many.keys[0];
        for (char c : first.substr(0, fewTried)) {
            if (!inRest(c)) {
                keepKeys(many, [c](std::string_view key) {
                    return key.find(c) == std::string_view::npos;
                });
            }
        }
    }
    bool inRest(char c) {
        signed char& known = inRest_[static_cast<unsigned char>(c)];
        if (known < 0) {
            known = rest_.find(c) != std::string_view::npos ? 1 : 0;
        }
        return known > 0;
    }

    // A character that no rule can take here can take none until the next
    // replacement, wherever it stands.
    void quietIfAlone(unsigned char c, const piece& itself) {
        if (fixed_.step(c).alone && itself.rule < 0) {
            text_.markQuiet(c, itself);
        }
    }

    struct liveKey {
        ruleSpan span;
        int first; // of the key, or -1
        bool ended;
        bool wrapped;
    };

    // At the first key read from the text.
    keyWalk<liveText> firstKeyWalk() const {
        const walkResume& resume = settled_.keys;
        return resume.place ? keyWalk<liveText>(text_, *resume.place) : keyWalk<liveText>(text_);
    }

    liveKey nextKey(int index) {
        const walkResume& resume = settled_.keys;
        keyWalk<liveText> keys =
            index > resume.reached ? keyWalk<liveText>(text_, lastKey_) : firstKeyWalk();
        if (index > resume.reached && !keys.advance()) {
            return {{}, -1, true, false};
        }
        lastKey_ = keys.place();
        return {keys.span(), text_.firstOf(keys.span()), false, index > 0 && keys.wrapped()};
    }

    // A value holds until a replacement, as the key walk does. A value that
    // is the very key it replaces leaves the text as it was: the key is then
    // kept as the characters themselves, so nothing found so far is lost.
    const piece& lookedUp(int index, std::size_t keyLength) {
        if (__builtin_expect(valueGeneration_ == text_.replacements() && lookedUp_.rule == index &&
                                 lookedUp_.keyLength == keyLength,
                             1)) {
            return keeps_ ? keptKey_ : lookedUp_;
        }
        return lookUp(index, keyLength);
    }
    // Kept out of the finder's lookups, which mostly meet a value they know.
    [[gnu::noinline]] const piece& lookUp(int index, std::size_t keyLength) {
        if (valueGeneration_ != text_.replacements() || lookedUp_.rule != index) {
            valueGeneration_ = text_.replacements();
            const walkResume& resume = settled_.values;
            const bool resumes = resume.place && resume.reached <= index;
            valueWalk<liveText> walk =
                resumes ? valueWalk<liveText>(text_, *resume.place) : valueWalk<liveText>(text_);
            value_ = walkTo(walk, index, resumes ? resume.reached : 0) ? text_.read(walk.span())
                                                                       : std::string(endWord);
            lookedUp_ = {value_.data(), value_.size(), 0, index, true};
            keptKey_ = {value_.data(), value_.size(), 0, -1, true};
        }
        // Within one generation, a rule's key is the same wherever it matches.
        if (lookedUp_.keyLength != keyLength) {
            lookedUp_.keyLength = keyLength;
            keptKey_.keyLength = keyLength;
            keeps_ = value_.size() == keyLength && text_.restBeginsWith(value_);
        }
        return keeps_ ? keptKey_ : lookedUp_;
    }

    liveText& text_;
    std::string_view old_;
    const settledRules& settled_;
    pieceFinder fixed_;
    int count_;
    std::string value_;
    piece lookedUp_{nullptr, 0, 0, -1, true};
    piece keptKey_{nullptr, 0, 0, -1, true};
    bool keeps_ = false;
    std::size_t valueGeneration_ = 0;
    std::size_t generation_ = 0;
    std::vector<liveKey> keys_;
    std::optional<manyKeys> many_;
    bool manyTried_ = false;
    // The rest of the text when keys were first read from it.
    std::string_view rest_;
    bool restRead_ = false;
    // Whether that rest holds each character: -1 until it is searched for.
    std::array<signed char, 256> inRest_ = notSearchedYet();
    // Where the keys of many_ begin, once some character is quiet between
    // them.
    keyWindow* between_ = nullptr;
    walkPlace lastKey_{};
};

class liveOutput {
  public:
    explicit liveOutput(liveText& text) : text_(&text) {}

    // Only replacements need be told: the text learns where the loop
    // stands from the finder, which is asked first.
    void put(const piece& found) {
        if (found.rule >= 0) {
            text_->replace(found.keyLength, std::string_view(found.from, found.length));
        }
    }
    void putShort(const piece&) {}
    void putWord(std::uint64_t, std::size_t) {}
    void putFour(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::size_t,
                 std::size_t, std::size_t, std::size_t) {}

  private:
    liveText* text_;
};

// guarded by bench/grammar_families_bench.cpp: BM_manyKeysWithoutBlock
// The loop on its own: inlined among the lookups, it keeps its depth in
// memory, and each character then waits for the last one's store.
[[gnu::noinline]] void runLive(std::string_view text, std::size_t start, liveFinder finder,
                               liveOutput& output) {
    rewriteRun(text, start, text.size(), 0, std::move(finder), output);
}

} // namespace

// guarded by bench/grammar_families_bench.cpp: BM_braceAtTheEnd, BM_colonAtTheEnd, BM_endWords
std::string rewriteLive(std::string_view text, std::size_t start, int count,
                        const settledRules& settled, std::size_t limit) {
    liveText current(text, start, limit);
    const rulePieces pieces(settled.rules, text.substr(start));
    std::optional<keyWindow> window;
    liveOutput output(current);
    runLive(text, start, liveFinder(current, text, pieces, window, settled, count), output);
    return std::move(current).finish();
}
