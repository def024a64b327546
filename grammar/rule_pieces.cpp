#include "grammar/rule_pieces.h"

#include <algorithm>

namespace {

// At most this many characters of keys are compared at one position; more
// are left to the automaton.
constexpr std::size_t mostCompared = 32;

unsigned char firstOf(std::string_view key) {
    return static_cast<unsigned char>(key[0]);
}

// The rules that may be taken at each first character, in index order; a
// one-character key always matches, so nothing after it is tried. Only the
// characters that begin keys have a group, in the order of the characters:
// a table of all 256 would cost a short branch more than its rewriting.
struct keyGroup {
    unsigned char first;
    std::vector<std::uint32_t> rules;
    std::size_t comparedLength;
};

struct keyGroups {
    std::vector<keyGroup> groups;
    bool needAutomaton = false;
};

// The characters of the keys, where reading them costs less than reading
// the text; else all.
std::array<bool, 256> charactersWanted(const std::vector<std::string_view>& keys,
                                       std::string_view text) {
    std::array<bool, 256> wanted{};
    std::size_t length = 0;
    for (std::string_view key : keys) {
        length += key.size();
    }
    if (length >= text.size()) {
        wanted.fill(true);
        return wanted;
    }
    for (std::string_view key : keys) {
        for (char c : key) {
            wanted[static_cast<unsigned char>(c)] = true;
        }
    }
    return wanted;
}

// With `present`, keys that cannot begin anywhere in `room` characters with
// only those characters are left out: they never match, so the first rule
// that does is the same.
keyGroups groupKeys(const std::vector<std::string_view>& keys, const std::array<bool, 256>* present,
                    std::size_t room = 0) {
    keyGroups groups;
    constexpr std::uint16_t none = 0xFFFF;
    std::array<std::uint16_t, 256> groupOf;
    groupOf.fill(none);
    std::array<bool, 256> closed{};
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const unsigned char c = firstOf(keys[i]);
        if (closed[c] || (present && !mayOccur(keys[i], *present, room))) {
            continue;
        }
        if (groupOf[c] == none) {
            groupOf[c] = static_cast<std::uint16_t>(groups.groups.size());
            groups.groups.push_back({c, {}, 0});
        }
        keyGroup& group = groups.groups[groupOf[c]];
        group.rules.push_back(i);
        group.comparedLength += keys[i].size();
        closed[c] = keys[i].size() == 1;
    }
    std::sort(groups.groups.begin(), groups.groups.end(),
              [](const keyGroup& a, const keyGroup& b) { return a.first < b.first; });
    for (const keyGroup& group : groups.groups) {
        groups.needAutomaton = groups.needAutomaton || (keys[group.rules.front()].size() > 1 &&
                                                        group.comparedLength > mostCompared);
    }
    return groups;
}

// Every character in order, followed by as many readable bytes as any
// piece: the pieces of the characters that take themselves.
constexpr std::array<char, 256 + rulePieces::padding> makeAlphabet() {
    std::array<char, 256 + rulePieces::padding> alphabet{};
    for (std::size_t c = 0; c < 256; ++c) {
        alphabet[c] = static_cast<char>(c);
    }
    return alphabet;
}
constexpr std::array<char, 256 + rulePieces::padding> alphabet = makeAlphabet();

// The tables where no rule takes any character, made when the program is
// built: a rewrite copies them and changes the few characters that begin
// keys, as writing them afresh costs a short branch more than its rewriting.
struct ownTables {
    std::array<characterStep, 256> steps;
    stepWords plainSteps;
};

constexpr ownTables makeOwnTables() {
    ownTables tables{};
    for (std::size_t c = 0; c < 256; ++c) {
        const signed char depthChange = c == '[' ? 1 : c == ']' ? -1 : 0;
        characterStep& step = tables.steps[c];
        step.own = {alphabet.data() + c, 1, 1, -1, true};
        step.depthChange = depthChange;
        step.alone = true;
        tables.plainSteps.words[c] = c | (std::uint64_t{1} << wordLengthShift);
        tables.plainSteps.depthChanges[c] = depthChange;
    }
    return tables;
}
constexpr ownTables takingThemselves = makeOwnTables();

// A piece as a stepWords word: its first characters, and its length, cut
// to what a word holds, in the top byte.
std::uint64_t wordOf(const piece& own) {
    std::uint64_t word;
    std::memcpy(&word, own.from, sizeof word);
    const std::uint64_t length = std::min(own.length, longestInWord);
    return (word & ~(std::uint64_t{0xFF} << wordLengthShift)) | (length << wordLengthShift);
}

} // namespace

std::array<bool, 256> charactersIn(std::string_view text, const std::array<bool, 256>& wanted) {
    std::array<bool, 256> present{};
    // A few characters are each searched for, which skips through the
    // text many bytes at a time, and stops at the first of each.
    constexpr int fewSearched = 16;
    if (std::count(wanted.begin(), wanted.end(), true) <= fewSearched) {
        for (std::size_t c = 0; c < 256; ++c) {
            present[c] = wanted[c] && text.find(static_cast<char>(c)) != std::string_view::npos;
        }
        return present;
    }
    // Otherwise a stretch at a time: looking for each character as it is
    // read would cost a branch for each.
    constexpr std::size_t stretch = 4096;
    for (std::size_t from = 0; from < text.size(); from += stretch) {
        for (char c : text.substr(from, stretch)) {
            present[static_cast<unsigned char>(c)] = true;
        }
        bool all = true;
        for (std::size_t c = 0; c < 256; ++c) {
            all = all && (present[c] || !wanted[c]);
        }
        if (all) {
            break;
        }
    }
    return present;
}

bool mayOccur(std::string_view key, const std::array<bool, 256>& present, std::size_t room) {
    return key.size() <= room && std::all_of(key.begin(), key.end(), [&](char c) {
               return present[static_cast<unsigned char>(c)];
           });
}

std::array<characterStep, 256> bracketSteps() {
    std::array<characterStep, 256> steps{};
    steps['['].depthChange = 1;
    steps[']'].depthChange = -1;
    return steps;
}

rulePieces::rulePieces(const std::vector<settledRule>& rules, std::string_view rest) {
    std::size_t poolSize = padding;
    for (const settledRule& rule : rules) {
        poolSize += rule.value.size() + padding;
    }
    pool_.reserve(poolSize);
    pool_.append(padding, '\0');
    steps_ = takingThemselves.steps;
    plainSteps_ = takingThemselves.plainSteps;
    firsts_[0] = 0;
    ofRule_.reserve(rules.size());
    keys_.reserve(rules.size());
    words_.reserve(rules.size());
    for (const settledRule& rule : rules) {
        addRule(rule);
    }
    keyGroups groups = groupKeys(keys_, nullptr);
    if (groups.needAutomaton) {
        const std::array<bool, 256> present = charactersIn(rest, charactersWanted(keys_, rest));
        groups = groupKeys(keys_, &present, rest.size());
    }
    bool anyAutomaton = false;
    std::size_t before = 0; // the characters whose firsts_ are written
    for (const keyGroup& keyGroup : groups.groups) {
        const std::size_t c = keyGroup.first;
        const std::vector<std::uint32_t>& group = keyGroup.rules;
        // The rules left out of the groups never match first.
        for (std::uint32_t rule : group) {
            allSettled_ = allSettled_ && ofRule_[rule].settled;
        }
        std::fill(firsts_.begin() + static_cast<std::ptrdiff_t>(before) + 1,
                  firsts_.begin() + static_cast<std::ptrdiff_t>(c) + 2,
                  static_cast<std::uint32_t>(compared_.size()));
        before = c + 1;
        characterStep& step = steps_[c];
        if (keys_[group.front()].size() == 1) {
            step.own = ofRule_[group.front()];
        } else if (keyGroup.comparedLength <= mostCompared) {
            const std::uint32_t first = group.front();
            const bool one = group.size() == 1 && words_[first].mask != 0;
            step.kind = one ? oneWord : compared;
            if (one) {
                step.keyChars = words_[first].chars;
                step.keyShift = static_cast<std::uint8_t>(64 - 8 * keys_[first].size());
                step.twoCharacterKey = keys_[first].size() == 2 && ofRule_[first].settled &&
                                       ofRule_[first].length <= padding && step.own.settled &&
                                       step.own.length <= padding;
                step.secondCharacter = static_cast<unsigned char>(keys_[first][1]);
                step.taken = &ofRule_[first];
            }
            compared_.insert(compared_.end(), group.begin(), group.end());
            firsts_[c + 1] = static_cast<std::uint32_t>(compared_.size());
        } else {
            step.kind = automaton;
            anyAutomaton = true;
            automatonRules_.insert(automatonRules_.end(), group.begin(), group.end());
        }
        step.alone = step.kind == 0 && step.own.length <= padding;
        const bool plain = (step.alone || step.kind == automaton) && step.own.settled &&
                           step.own.length <= longestInWord;
        plainSteps_.words[c] = wordOf(step.own);
        plainSteps_.depthChanges[c] = step.depthChange + (plain ? 0 : lookFurther);
    }
    std::fill(firsts_.begin() + static_cast<std::ptrdiff_t>(before) + 1, firsts_.end(),
              static_cast<std::uint32_t>(compared_.size()));
    nameSentCharacters();
    if (anyAutomaton) {
        // Only the keys of its own characters: the others never begin where
        // it is asked.
        std::sort(automatonRules_.begin(), automatonRules_.end());
        std::vector<std::string_view> keys;
        keys.reserve(automatonRules_.size());
        for (std::uint32_t rule : automatonRules_) {
            keys.push_back(keys_[rule]);
        }
        automaton_ = std::make_unique<keyAutomaton>(keys);
    }
}

// For sixteenKeys: the characters that the loop sends on, but for keys of
// two characters whose pieces fit a word, which are taken there.
void rulePieces::nameSentCharacters() {
    for (std::size_t c = 0; c < 256; ++c) {
        if (plainSteps_.depthChanges[c] > lookFurther / 2) {
            continue;
        }
        const characterStep& step = steps_[c];
        const bool pair = step.twoCharacterKey && step.taken->length <= longestInWord &&
                          step.own.length <= longestInWord;
        if (pair && sixteen_.pairs < sixteenKeys::mostPairs) {
            const auto j = static_cast<std::size_t>(sixteen_.pairs);
            sixteen_.addPair(static_cast<unsigned char>(c), step.secondCharacter);
            plainSteps_.words[sixteenKeys::pairWord + j] = wordOf(*step.taken);
        } else if (!pair && sixteen_.sent < sixteenKeys::mostSent) {
            sixteen_.addSent(static_cast<unsigned char>(c));
        } else {
            return;
        }
    }
    sixteen_.usable = true;
}

void rulePieces::addRule(const settledRule& rule) {
    const char* from = pool_.data() + pool_.size();
    pool_.append(rule.value);
    pool_.append(padding, '\0');
    ofRule_.push_back({from, rule.value.size(), rule.key.size(), static_cast<int>(ofRule_.size()),
                       rule.valueSettled});
    keys_.push_back(rule.key);
    keyWord word{0, 0};
    if (rule.key.size() <= 8) {
        char chars[8] = {};
        char mask[8] = {};
        std::memcpy(chars, rule.key.data(), rule.key.size());
        std::memset(mask, 0xFF, rule.key.size());
        std::memcpy(&word.chars, chars, 8);
        std::memcpy(&word.mask, mask, 8);
    }
    words_.push_back(word);
    longestPiece_ = std::max(longestPiece_, rule.value.size());
}

pieceFinder::pieceFinder(const rulePieces& pieces, std::string_view text,
                         std::optional<keyWindow>& window)
    : pieces_(pieces), depthChanges_(pieces.plainSteps_.depthChanges.data()), text_(text),
      window_(nullptr) {
    if (pieces.automaton_) {
        window_ = &window.emplace(*pieces.automaton_, text);
    }
}
