// The rules of one rewrite, read from the text as it is being rewritten
// (live_text.h) and kept while nothing they were read from changes.
//
// The walks of rules.h go on rule by rule, and each place they reach is kept
// with what they read to get there. After a replacement, the places that
// read only what lies before it stay; the others are walked again when they
// are next needed. A walk that searches on from past the position reads
// only the old text, so its steps from there are taken from the rules the
// old text holds (old_rules.h), which no replacement changes while the text
// has no "}". The keys whose walk and characters read nothing past the
// position are looked for through one automaton, built only when a
// character first needs it. Where many or long keys would be left to it,
// the keys that hold a pair of characters the rest of the old text lacks
// are left out first, after one pass over that text. Past its keys, in
// rule order: the keys that settled since, in automata that grow with them
// (growing_keys.h); the one or two walked up to the position, compared one
// by one; the rules of the old text past the position.
//
// What a replacement costs the rules: nothing while it stays past every
// place read; when its value brings a "{", "}", ":" or ";" that a walk
// looked for and did not find, those walks are made again and, if a key of
// the automaton was among them, the automaton is built again, in time
// proportional to the keys and values walked over.
#pragma once

#include "grammar/growing_keys.h"
#include "grammar/key_window.h"
#include "grammar/live_text.h"
#include "grammar/old_rules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Values are read and written copiedAtOnce characters at a time, past their
// end where they are shorter.
inline constexpr std::size_t copiedAtOnce = 32;
// The plain steps write values of up to twice this many characters, this
// many at a time.
inline constexpr std::size_t plainWidth = 16;
// Keys compared where a character stands, and keys past the automaton
// whose first characters are looked for, at most.
inline constexpr std::size_t comparedAtOnce = 4;

// A key compared where its first character stands, and what it writes.
struct tableRule {
    std::string_view key;
    const char* value;
    std::size_t length;
    bool alone; // false: the rules must see to it
    bool replaces;
    // The structuralBit of each character the value brings, none of which a
    // walk looked for and missed: the run tells the rules.
    unsigned brings = 0;
};

// What a character of the string becomes, for a loop that writes it
// without the rules' attention: the first of `rules` that stands there, or
// else `otherwise`.
struct tableStep {
    const tableRule* rules;
    std::size_t count;
    tableRule otherwise;
    int depthChange; // +1 for "[", -1 for "]"
    // The character is kept where no key compared one by one begins with it.
    bool keptUnlessCompared;
    // The automaton tells which rule is taken: the rule of that index in
    // the answers' rules, or `otherwise`.
    bool asksAutomaton;
    bool looksFurther; // some key of more than this character begins here
};
using wordTable = std::array<tableStep, 256>;

// What a character becomes where the loop needs no other look: `value`
// (copiedAtOnce characters can be read from it), and where a key of two
// characters begins with it, `pair` instead when `second` follows. A
// character the loop must leave to the table has a depth change of
// notPlain, which takes any depth below 0, so that one test stops at both.
inline constexpr long long notPlain = -(1LL << 62);
struct plainStep {
    const char* value;
    const char* pair;
    long long depthChange;
    std::uint32_t length;
    std::uint16_t pairLength;
    std::int16_t second; // -1: no such key
};
static_assert(sizeof(plainStep) == 32 || sizeof(void*) != 8, "one step, one shift");
using plainTable = std::array<plainStep, 256>;

class ruleBook {
  public:
    // `count`: the rule count of the text at the start of the rewrite.
    ruleBook(const liveText& text, int count);

    struct match {
        int rule = -1; // none
        std::size_t keyLength = 0;
    };
    // The first rule in index order whose key stands at the position.
    match firstMatch();
    // The value of a rule that matched, replacing its key.
    liveText::change replace(liveText& text, match matched);
    // After the text changed at `at`, bringing the structuralBit `brought`.
    void changedAt(std::size_t at, unsigned brought);

    // Valid until the text next changes with a "{", "}", ":" or ";".
    const wordTable& table();
    // The same table cut down to its plain steps, valid as long.
    const plainTable& plainSteps() const { return plain_; }
    // The plain steps that keep their character as it is, with no depth
    // change and no key of two characters.
    const std::array<bool, 256>& copiedSteps() const { return copied_; }
    // Whether a plain value is longer than plainWidth.
    bool plainIsWide() const { return plainIsWide_; }
    // For each character the table keeps where no key compared one by one
    // begins with it, its depth change; notPlain for the others. Valid as
    // long as the table.
    const std::array<long long, 256>& keptSteps() const { return kept_; }
    // What is known of the keys compared one by one, valid until the text
    // next changes: the characters they begin with and, where they are
    // few, of each its first characters that lie before the position (up to
    // knownAtOnce), which it must have to stand there. Nothing when they are
    // not known.
    struct comparedKeys {
        std::array<bool, 256> firsts;
        bool few;
        std::vector<std::string> known;
    };
    static constexpr std::size_t knownAtOnce = 8;
    const comparedKeys* compared();
    // The automaton's first keys for the old text from `from` on, as far as
    // they are known; valid until the table next changes.
    struct answers {
        const int* first;
        std::size_t from;
        std::size_t count;
        const tableRule* rules;
    };
    answers automatonAnswers() const;

  private:
    struct walked {
        walkPlace place;
        textReads reads; // by the walk up to here
        bool ended;      // "end": this index and every later one
        bool last;       // no later index gives a rule of its own
    };

    // The walk up to rule `index`; nothing past the last rule of its own.
    // Valid until the next step is walked.
    template <template <class> class walk> walked nextStep(const walked* before) const;
    static void keep(std::vector<walked>& steps, const walked& step);
    const walked* keyStep(std::size_t index);
    std::optional<walked> valueStep(std::size_t index);
    bool walksOnInOldText(const walked& step) const;
    bool keyIsInOldText(std::size_t index) const;
    std::size_t inOldTextAt(std::size_t place) const;
    oldRules& rulesInOldText();
    walked inOldText(const oldRules::piece& piece, const walked& before) const;
    const walked* keyInOldText(std::size_t index);
    std::size_t keyInOldTextFrom();
    // Whether a step's walk, and also its characters, read nothing at or
    // past the position, so that they stay as they are until a "{", "}", ":"
    // or ";" comes in.
    bool walkSettled(const walked& step) const;
    bool settled(const walked& step) const;
    // The rule `index` when its key stands at the position; a match of no
    // rule past the last key.
    std::optional<match> compare(std::size_t index);
    void build();
    void settleLaterKeys();
    match laterMatch();
    match matchInOldText();
    void leaveOutKeysNotInText();
    void buildTable(bool everyKey);
    static plainStep plainStepFor(const tableStep& step);
    // The steps of table_, from the rules that begin with each character.
    void fillTable(const std::array<std::vector<std::size_t>, 256>& beginning, std::size_t certain,
                   bool everyKey);
    // The value goes into tableValues_ at `valueAt`, where one is written.
    tableRule tableRuleFor(std::size_t rule, bool certain, std::size_t& valueAt);
    bool findComparedFirsts();
    int automatonAt();

    const liveText& text_;
    std::size_t count_;
    std::vector<walked> keys_;
    std::vector<walked> values_;

    // Built over the first keys that were settled when it was built.
    std::vector<std::string> settledKeys_; // empty where unsettled
    std::vector<std::size_t> unsettledKeys_;
    std::optional<keyWindow> automaton_;
    std::string tableValues_; // each followed by copiedAtOnce characters of room
    std::vector<tableRule> tableRules_;
    std::size_t valuesUsed_ = 0;
    wordTable table_;
    plainTable plain_;
    bool plainIsWide_ = false;
    unsigned missedByWalks_ = 0; // when the table was built
    std::array<bool, 256> copied_;
    std::array<long long, 256> kept_;
    // Which pairs of characters the old text holds from where it was first
    // needed on, by their two bytes; empty until then.
    std::vector<unsigned char> pairsInText_;
    // For each first character: -1 when no key of the automaton begins
    // with it, -2 when the automaton must tell, else the rule it takes.
    std::array<int, 256> byFirst_;
    bool built_ = false;
    bool everyKey_ = false; // the automaton was built over every key
    comparedKeys compared_{};
    std::vector<unsigned char> firstsSet_;
    bool firstsSetAll_ = false;
    bool comparedKnown_ = false;
    bool comparedFirsts_ = false;
    // The keys past the automaton's that have settled since it was built.
    growingKeys behind_;
    // The rules of the old text past the position, once a walk reaches there.
    std::optional<oldRules> oldRules_;
    walked stepInOldText_{};
};
