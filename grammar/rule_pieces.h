// What a rewrite puts in place of the characters at a position, for rules
// whose keys are settled: the value of the first rule whose key begins the
// text there, or the character itself.
//
// Decided once per rewrite from the first characters of the keys: a
// character that no key longer than itself begins with is looked up in a
// table; at the others the few short keys are compared, and many or long
// keys are left to a keyAutomaton. Where some would be, keys too long for
// the rest of the text or with a character it lacks are dropped first:
// making the automaton costs as much as their length.
//
//     rulePieces pieces(settled.rules, text.substr(start));
//     std::optional<keyWindow> window;   // one for each thread
//     pieceFinder find(pieces, text, window);
//     const piece& found = find.at(position); // stays valid for the whole run
#pragma once

#include "grammar/key_automaton.h"
#include "grammar/settled_rules.h"
#include "grammar/sixteen_at_once.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct piece {
    const char* from; // followed by rulePieces::padding readable bytes
    std::size_t length;
    std::size_t keyLength; // 1 for a character that no rule takes
    int rule;              // in the settled list; -1 for the character itself
    bool settled;          // false: the value must be looked up
};

// What the loop needs to know of a character before it looks further: how
// it changes the bracket depth, and whether it takes a short piece of its
// own whatever follows it.
struct alignas(64) characterStep {
    piece own;
    signed char depthChange;
    bool alone;
    // How a pieceFinder looks further; for the one key of up to eight
    // characters that begins with the character, the key as a word, the
    // shift that leaves only its characters, and its piece.
    std::uint8_t kind;
    std::uint8_t keyShift;
    // Where that key has two characters and both pieces are short, so that
    // the loop takes it without a lookup: its second character.
    bool twoCharacterKey;
    unsigned char secondCharacter;
    std::uint64_t keyChars;
    const piece* taken;
};

// Most characters take a settled piece of at most seven characters of their
// own and cannot close the branch where they stand; for them the loop reads
// two words, each a load indexed by the character. Every other character
// has `lookFurther` added to its depth change, which takes any depth below 0
// and so sends it to the full step. A "]" in a run whose depth is real is
// looked at only once the depth falls below 0. Where keys are left to the
// automaton, their first characters are plain but for the positions where
// some key begins, which get the mark from the automaton (a second mark on a
// character marked already still leaves room for any depth).
inline constexpr long long lookFurther = -(1LL << 60);

struct stepWords {
    // The piece in the low bytes, its length in the top one: one load gives
    // both, and the top byte written past the piece is overwritten by the
    // next one or lies in the padding.
    // Past the characters', the words of sixteenKeys.
    std::array<std::uint64_t, sixteenKeys::words> words;
    std::array<std::int64_t, 256> depthChanges;
};

inline constexpr int wordLengthShift = 56;
// The longest piece a word holds beside its length.
inline constexpr std::size_t longestInWord = 7;

// The depth changes of "[" and "]", and no piece alone.
std::array<characterStep, 256> bracketSteps();

// Which of the `wanted` characters `text` holds; the others are not looked
// for, and the text is read only until all of those are found.
std::array<bool, 256> charactersIn(std::string_view text, const std::array<bool, 256>& wanted);
// Whether `key` can begin anywhere in `room` characters holding only the
// `present` ones.
bool mayOccur(std::string_view key, const std::array<bool, 256>& present, std::size_t room);

class rulePieces {
  public:
    // Pieces are padded with this many bytes, so that a short piece can be
    // copied with one fixed-size move.
    static constexpr std::size_t padding = 16;

    // `rest`: the text from the start of the rewrite on, which holds every
    // position and every character a key can match.
    rulePieces(const std::vector<settledRule>& rules, std::string_view rest);
    rulePieces(const rulePieces&) = delete;
    rulePieces& operator=(const rulePieces&) = delete;

    // No value needs to be looked up: every rule whose value would be
    // is one that can never match first.
    bool allSettled() const { return allSettled_; }
    // Some keys are found by the automaton: runs need an automatonFinder.
    bool usesAutomaton() const { return automaton_ != nullptr; }
    // The most characters one position can become.
    std::size_t longestPiece() const { return longestPiece_; }

  private:
    friend class pieceFinder;
    enum : std::uint8_t { compared = 1, automaton = 2, oneWord = 3 };

    void addRule(const settledRule& rule);
    void nameSentCharacters();

    // Reserved in full before the first piece, so that pieces never move.
    std::string pool_;
    std::vector<piece> ofRule_;
    std::vector<std::string_view> keys_;
    // Each key as the first characters of a word read from the text; a mask
    // of 0 for keys longer than a word.
    struct keyWord {
        std::uint64_t chars;
        std::uint64_t mask;
    };
    std::vector<keyWord> words_;
    // Written once in full by the constructor: a rewrite of a short branch
    // pays for every pass over them.
    std::array<characterStep, 256> steps_;
    stepWords plainSteps_;
    sixteenKeys sixteen_;
    // Rules compared at a character, in index order, grouped by their first
    // character.
    std::array<std::uint32_t, 257> firsts_;
    std::vector<std::uint32_t> compared_;
    // The rules of the automaton's keys, in its order.
    std::vector<std::uint32_t> automatonRules_;
    std::unique_ptr<keyAutomaton> automaton_;
    bool allSettled_ = true;
    std::size_t longestPiece_ = 1;
};

// Small enough to be copied into the loop; the window it may need is kept
// by the caller.
class pieceFinder {
  public:
    static constexpr bool fourAtOnce = true;

    pieceFinder(const rulePieces& pieces, std::string_view text, std::optional<keyWindow>& window);

    const characterStep& step(unsigned char c) const { return pieces_.steps_[c]; }
    std::uint64_t chars(unsigned char c) const { return pieces_.plainSteps_.words[c]; }
    std::uint64_t length(unsigned char c) const {
        return pieces_.plainSteps_.words[c] >> wordLengthShift;
    }
    std::int64_t depthChange(unsigned char c, std::size_t) const { return depthChanges_[c]; }

    static constexpr bool sixteenAtOnce = sixteenKeys::readable;
    bool sixteenUsable() const { return pieces_.sixteen_.usable; }
    sixteenChars sixteen(std::size_t position, long long depth) const {
        return readSixteen(text_.data() + position, depth, pieces_.sixteen_);
    }
    std::uint64_t word(unsigned index) const { return pieces_.plainSteps_.words[index]; }
    std::uint64_t wordLength(unsigned index) const {
        return pieces_.plainSteps_.words[index] >> wordLengthShift;
    }

    // guarded by bench/grammar_bench.cpp: BM_rewriteWholeString
    // The step of the character at the position, as the loop has it already.
    // Inlined by force: some compilers leave it a call from the loop.
    [[gnu::always_inline]] const piece& at(std::size_t position, const characterStep& step) {
        if (step.kind == 0) {
            return step.own;
        }
        if (step.kind == rulePieces::oneWord && text_.size() - position >= 8) {
            std::uint64_t here;
            std::memcpy(&here, text_.data() + position, 8);
            return ((here ^ step.keyChars) << step.keyShift) == 0 ? *step.taken : step.own;
        }
        const auto c = static_cast<unsigned char>(text_[position]);
        if (step.kind != rulePieces::automaton) {
            return compare(pieces_, text_, c, position);
        }
        const int key = window_->firstKeyAt(position);
        if (key < 0) {
            return step.own;
        }
        return pieces_.ofRule_[pieces_.automatonRules_[static_cast<std::size_t>(key)]];
    }

    [[gnu::always_inline]] const piece& at(std::size_t position) {
        return at(position, pieces_.steps_[static_cast<unsigned char>(text_[position])]);
    }

  protected:
    keyWindow* window() const { return window_; }

  private:
    // The first character is known to match already. Keys of up to eight
    // characters are compared as one word where eight characters remain.
    static const piece& compare(const rulePieces& pieces, std::string_view text, unsigned char c,
                                std::size_t position) {
        const std::size_t available = text.size() - position;
        const char* at = text.data() + position;
        std::uint64_t here = 0;
        if (available >= 8) {
            std::memcpy(&here, at, 8);
        }
        for (std::uint32_t i = pieces.firsts_[c]; i != pieces.firsts_[c + 1]; ++i) {
            const std::uint32_t rule = pieces.compared_[i];
            const std::string_view key = pieces.keys_[rule];
            if (key.size() > available) {
                continue;
            }
            const auto& word = pieces.words_[rule];
            if (available >= 8 && word.mask != 0) {
                if (((here ^ word.chars) & word.mask) == 0) {
                    return pieces.ofRule_[rule];
                }
                continue;
            }
            std::size_t same = 1;
            while (same < key.size() && key[same] == at[same]) {
                ++same;
            }
            if (same == key.size()) {
                return pieces.ofRule_[rule];
            }
        }
        return pieces.steps_[c].own;
    }

    const rulePieces& pieces_;
    const std::int64_t* depthChanges_;
    std::string_view text_;
    keyWindow* window_; // when some character needs the automaton
};

// A pieceFinder whose marks for the automaton's keys come from its window.
class automatonFinder : public pieceFinder {
  public:
    using pieceFinder::pieceFinder;
    // Sixteen at once where the window holds them: where a key begins, the
    // long way.
    sixteenChars sixteen(std::size_t position, long long depth) const {
        sixteenChars block = pieceFinder::sixteen(position, depth);
        block.fails |= window()->beginningsOfSixteen(position);
        return block;
    }

    // guarded by bench/grammar_families_bench.cpp: BM_manyLongKeysOfItsCharacters
    std::int64_t depthChange(unsigned char c, std::size_t position) const {
        return pieceFinder::depthChange(c, position) +
               (window()->keyBegins(position) ? lookFurther : 0);
    }
};
