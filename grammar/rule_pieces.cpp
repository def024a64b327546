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
// one-character key always matches, so nothing after it is tried.
struct keyGroups {
    std::array<std::vector<std::uint32_t>, 256> ofFirst;
    std::array<std::size_t, 256> comparedLength{};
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
    std::array<bool, 256> closed{};
    for (std::uint32_t i = 0; i < keys.size(); ++i) {
        const unsigned char c = firstOf(keys[i]);
        if (closed[c] || (present && !mayOccur(keys[i], *present, room))) {
            continue;
        }
        groups.ofFirst[c].push_back(i);
        groups.comparedLength[c] += keys[i].size();
        closed[c] = keys[i].size() == 1;
    }
    for (std::size_t c = 0; c < 256; ++c) {
        const auto& group = groups.ofFirst[c];
        groups.needAutomaton =
            groups.needAutomaton || (!group.empty() && keys[group.front()].size() > 1 &&
                                     groups.comparedLength[c] > mostCompared);
    }
    return groups;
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
    for (std::size_t c = 0; c < 256; ++c) {
        alphabet_[c] = static_cast<char>(c);
        steps_[c].own = {alphabet_.data() + c, 1, 1, -1, true};
    }
    for (const settledRule& rule : rules) {
        addRule(rule);
    }
    keyGroups groups = groupKeys(keys_, nullptr);
    if (groups.needAutomaton) {
        const std::array<bool, 256> present = charactersIn(rest, charactersWanted(keys_, rest));
        groups = groupKeys(keys_, &present, rest.size());
    }
    bool anyAutomaton = false;
    for (std::size_t c = 0; c < 256; ++c) {
        firsts_[c + 1] = firsts_[c];
        const std::vector<std::uint32_t>& group = groups.ofFirst[c];
        if (group.empty()) {
            continue;
        }
        if (keys_[group.front()].size() == 1) {
            steps_[c].own = ofRule_[group.front()];
        } else if (groups.comparedLength[c] <= mostCompared) {
            const std::uint32_t first = group.front();
            const bool one = group.size() == 1 && words_[first].mask != 0;
            steps_[c].kind = one ? oneWord : compared;
            if (one) {
                steps_[c].keyChars = words_[first].chars;
                steps_[c].keyShift = static_cast<std::uint8_t>(64 - 8 * keys_[first].size());
                steps_[c].taken = &ofRule_[first];
            }
            compared_.insert(compared_.end(), group.begin(), group.end());
            firsts_[c + 1] = static_cast<std::uint32_t>(compared_.size());
        } else {
            steps_[c].kind = automaton;
            anyAutomaton = true;
            automatonRules_.insert(automatonRules_.end(), group.begin(), group.end());
        }
    }
    for (std::size_t c = 0; c < 256; ++c) {
        characterStep& step = steps_[c];
        step.alone = step.kind == 0 && step.own.length <= padding;
        const bool plain =
            (step.alone || step.kind == automaton) && step.own.settled && step.own.length <= 8;
        std::memcpy(&plainSteps_.chars[c], step.own.from, 8);
        plainSteps_.lengths[c] = step.own.length;
        plainSteps_.depthChanges[c] = step.depthChange + (plain ? 0 : lookFurther);
        openDepthChanges_[c] =
            step.depthChange + (plain && step.depthChange >= 0 ? 0 : lookFurther);
    }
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
    allSettled_ = allSettled_ && rule.valueSettled;
    longestPiece_ = std::max(longestPiece_, rule.value.size());
}

pieceFinder::pieceFinder(const rulePieces& pieces, std::string_view text,
                         std::optional<keyWindow>& window, bool openDepth)
    : pieces_(pieces), depthChanges_(openDepth ? pieces.openDepthChanges_.data()
                                               : pieces.plainSteps_.depthChanges.data()),
      text_(text), window_(nullptr) {
    if (pieces.automaton_) {
        window_ = &window.emplace(*pieces.automaton_, text);
    }
}
