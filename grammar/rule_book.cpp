#include "grammar/rule_book.h"

#include <algorithm>
#include <cassert>

namespace {

constexpr int noKey = -1;
constexpr int askAutomaton = -2;

unsigned pairOf(char first, char second) {
    return static_cast<unsigned>(static_cast<unsigned char>(first)) << 8 |
           static_cast<unsigned char>(second);
}

ruleSpan spanOf(walkPlace place) {
    return {place.start, place.end - place.start};
}

unsigned structuralBits(std::string_view piece) {
    unsigned bits = 0;
    for (char c : piece) {
        bits |= structuralBit(c);
    }
    return bits;
}

// The characters a kept character is written from, copiedAtOnce at a time.
const std::array<char, 256 + copiedAtOnce>& everyCharacter() {
    static const std::array<char, 256 + copiedAtOnce> all = [] {
        std::array<char, 256 + copiedAtOnce> made{};
        for (std::size_t c = 0; c < 256; ++c) {
            made[c] = static_cast<char>(c);
        }
        return made;
    }();
    return all;
}

} // namespace

ruleBook::ruleBook(const liveText& text, int count)
    : text_(text), count_(static_cast<std::size_t>(count)) {
    assert(count > 0);
}

// The step after `before` (or the first), with what its walk read on top of
// what the walks before it read.
template <template <class> class walk>
ruleBook::walked ruleBook::nextStep(const walked* before) const {
    text_.takeReads();
    walked next{};
    if (before == nullptr) {
        next.place = walk<liveText>(text_).place();
    } else {
        walk<liveText> going(text_, before->place);
        next.ended = !going.advance();
        next.place = going.place();
        next.reads = before->reads;
        // Past a wrap the walk gives again the steps it gave after rule 0.
        next.last = next.ended || going.wrapped();
    }
    next.reads.add(text_.takeReads());
    return next;
}

// Each step's reads take in those of the steps before it, so that the stale
// ones are always the last.
void ruleBook::keep(std::vector<walked>& steps, const walked& step) {
    assert(steps.empty() || step.reads.horizon >= steps.back().reads.horizon);
    assert(steps.empty() ||
           (step.reads.missing & steps.back().reads.missing) == steps.back().reads.missing);
    steps.push_back(step);
}

// Steps that search on from past the position read only the old text, and
// are taken from the rules it holds (old_rules.h) instead of kept: a
// replacement would make them stale.
bool ruleBook::walksOnInOldText(const walked& step) const {
    return !step.ended && step.place.close == noPosition && step.place.end != noPosition &&
           step.place.end >= text_.position();
}

// Whether the step of rule `index` is taken from the old text past the position.
bool ruleBook::keyIsInOldText(std::size_t index) const {
    return index >= keys_.size() && !keys_.empty() && !keys_.back().last &&
           walksOnInOldText(keys_.back());
}

// Where a place past the position stands in the old text.
std::size_t ruleBook::inOldTextAt(std::size_t place) const {
    assert(place >= text_.position());
    return place - text_.position() + text_.read();
}

oldRules& ruleBook::rulesInOldText() {
    if (!oldRules_) {
        oldRules_.emplace(text_.old(), text_.read());
    }
    return *oldRules_;
}

// With what the walks before it read, as a walked step has.
ruleBook::walked ruleBook::inOldText(const oldRules::piece& piece, const walked& before) const {
    const std::size_t shift = text_.position() - text_.read();
    const std::size_t end = piece.end + shift;
    return {{noPosition, piece.mark + shift + 1, end},
            {std::max(end + 1, before.reads.horizon), before.reads.missing},
            false,
            false};
}

const ruleBook::walked* ruleBook::keyStep(std::size_t index) {
    while (keys_.size() <= index) {
        if (!keys_.empty() && keys_.back().last) {
            return nullptr;
        }
        if (!keys_.empty() && walksOnInOldText(keys_.back())) {
            return keyInOldText(index);
        }
        walked next = nextStep<keyWalk>(keys_.empty() ? nullptr : &keys_.back());
        next.last = next.last || keys_.size() + 1 >= count_;
        keep(keys_, next);
    }
    return &keys_[index];
}

// Valid until the next step is asked for.
const ruleBook::walked* ruleBook::keyInOldText(std::size_t index) {
    if (index >= count_) {
        return nullptr;
    }
    const oldRules& rules = rulesInOldText();
    const std::size_t first = keyInOldTextFrom();
    const std::size_t rule = first + (index - keys_.size());
    if (rule < rules.keys().size()) {
        stepInOldText_ = inOldText(rules.keys()[rule], keys_.back());
        stepInOldText_.last = index + 1 >= count_;
        return &stepInOldText_;
    }
    if (rule > rules.keys().size()) {
        return nullptr;
    }
    // Past the old text's last whole rule, the walk goes on as in the text,
    // and ends or wraps.
    const walked before =
        rule == first ? keys_.back() : inOldText(rules.keys()[rule - 1], keys_.back());
    stepInOldText_ = nextStep<keyWalk>(&before);
    assert(stepInOldText_.last);
    return &stepInOldText_;
}

std::size_t ruleBook::keyInOldTextFrom() {
    return rulesInOldText().keyFrom(inOldTextAt(keys_.back().place.end));
}

std::optional<ruleBook::walked> ruleBook::valueStep(std::size_t index) {
    while (values_.size() <= index) {
        if (!values_.empty() && values_.back().ended) {
            return values_.back();
        }
        if (!values_.empty() && walksOnInOldText(values_.back())) {
            const oldRules& rules = rulesInOldText();
            const std::size_t first = rules.valueFrom(inOldTextAt(values_.back().place.end));
            const std::size_t rule = first + (index - values_.size());
            if (rule < rules.values().size()) {
                return inOldText(rules.values()[rule], values_.back());
            }
            // Past the old text's last whole rule, on as in the text; these
            // steps are stale after the next replacement.
            for (std::size_t at = first; at < rules.values().size(); ++at) {
                keep(values_, inOldText(rules.values()[at], values_.back()));
            }
        }
        keep(values_, nextStep<valueWalk>(values_.empty() ? nullptr : &values_.back()));
    }
    return values_[index];
}

bool ruleBook::walkSettled(const walked& step) const {
    return step.reads.horizon <= text_.position();
}

bool ruleBook::settled(const walked& step) const {
    const std::size_t end = text_.endOf(spanOf(step.place));
    return walkSettled(step) && (step.ended || (end != noPosition && end <= text_.position()));
}

// Keys whose walk is settled but whose characters are not (they reach past
// the position) stand in the automaton as empty keys, and are compared one
// by one like the keys after them.
void ruleBook::build() {
    comparedKnown_ = false;
    settledKeys_.clear();
    unsettledKeys_.clear();
    everyKey_ = false;
    for (std::size_t index = 0;; ++index) {
        const walked* step = keyStep(index);
        if (step == nullptr || !walkSettled(*step)) {
            everyKey_ = step == nullptr;
            break;
        }
        if (!settled(*step)) {
            unsettledKeys_.push_back(index);
            settledKeys_.emplace_back();
        } else {
            settledKeys_.push_back(step->ended ? std::string(endWord)
                                               : text_.copy(spanOf(step->place)));
        }
    }
    leaveOutKeysNotInText();
    // Built when first asked: many texts never reach a character that needs it.
    automaton_.reset();
    behind_.clear();
    buildTable(everyKey_ && unsettledKeys_.empty());
    built_ = true;
}

// guarded by bench/grammar_families_bench.cpp: BM_manyLongKeys, BM_eightLongKeys
// The text from the position on is the old text, so a key with a pair of
// characters that the old text does not hold from there on never matches,
// and is left out. Worth a pass over that text only where many or long
// keys would otherwise be left to the automaton.
void ruleBook::leaveOutKeysNotInText() {
    std::size_t longer = 0;
    bool long_ = false;
    for (const std::string& key : settledKeys_) {
        longer += key.size() > 1 ? 1 : 0;
        long_ = long_ || key.size() > copiedAtOnce;
    }
    if (longer <= comparedAtOnce && !long_) {
        return;
    }
    const std::string_view old = text_.old();
    if (pairsInText_.empty()) {
        // Plain stores: a bit set in place would wait on the one before.
        pairsInText_.assign(65536, 0);
        for (std::size_t i = text_.read(); i + 1 < old.size(); ++i) {
            pairsInText_[pairOf(old[i], old[i + 1])] = 1;
        }
    }
    for (std::string& key : settledKeys_) {
        for (std::size_t i = 0; i + 1 < key.size(); ++i) {
            if (pairsInText_[pairOf(key[i], key[i + 1])] == 0) {
                key.clear();
                break;
            }
        }
    }
}

// The keys that begin with a character, in rule order up to the first that
// is that character alone, which always matches: a few short ones are
// compared where the character stands, more are left to the automaton. A
// rule is taken there without the rules' attention only when no key that
// is compared one by one comes before it, and its value is settled and
// brings no "{", "}", ":" or ";".
void ruleBook::buildTable(bool everyKey) {
    byFirst_.fill(noKey);
    std::array<std::vector<std::size_t>, 256> beginning;
    for (std::size_t rule = 0; rule < settledKeys_.size(); ++rule) {
        const std::string& key = settledKeys_[rule];
        if (key.empty()) {
            continue;
        }
        const auto first = static_cast<unsigned char>(key[0]);
        std::vector<std::size_t>& rules = beginning[first];
        if (rules.empty() || settledKeys_[rules.back()].size() > 1) {
            rules.push_back(rule);
        }
    }
    const std::size_t certain = unsettledKeys_.empty() ? settledKeys_.size() : unsettledKeys_[0];
    tableValues_.clear();
    // Each value holds copiedAtOnce characters of room past it; most are short.
    tableValues_.reserve(certain * (copiedAtOnce + 4));
    // Every walk the table's values need, so that what they missed is known.
    if (certain > 0) {
        valueStep(certain - 1);
    }
    missedByWalks_ = 0;
    for (const std::vector<walked>* steps : {&keys_, &values_}) {
        for (const walked& step : *steps) {
            missedByWalks_ |= step.reads.missing;
        }
    }
    tableRules_.clear();
    // The steps of the table add at most comparedAtOnce rules for each character.
    std::size_t inSteps = 0;
    for (const std::vector<std::size_t>& rules : beginning) {
        inSteps += std::min(rules.size(), comparedAtOnce);
    }
    tableRules_.reserve(settledKeys_.size() + inSteps);
    valuesUsed_ = 0;
    // Every rule of the automaton, for the answers it gives; the steps of the
    // table copy theirs from here.
    std::vector<std::size_t> valueAt(settledKeys_.size(), noPosition);
    for (std::size_t rule = 0; rule < settledKeys_.size(); ++rule) {
        tableRules_.push_back(tableRuleFor(rule, rule < certain, valueAt[rule]));
    }
    // The values point into one string once it has stopped growing.
    for (std::size_t rule = 0; rule < settledKeys_.size(); ++rule) {
        if (valueAt[rule] != noPosition) {
            tableRules_[rule].value = tableValues_.data() + valueAt[rule];
        }
    }
    fillTable(beginning, certain, everyKey);
    plainIsWide_ = false;
    for (std::size_t c = 0; c < table_.size(); ++c) {
        const tableStep& kept = table_[c];
        const bool keeps = !kept.looksFurther && !kept.otherwise.replaces &&
                           (kept.otherwise.alone || kept.keptUnlessCompared);
        kept_[c] = keeps ? kept.depthChange : notPlain;
        plain_[c] = plainStepFor(table_[c]);
        const plainStep& step = plain_[c];
        copied_[c] = step.depthChange == 0 && step.second < 0 && step.length == 1 &&
                     step.value[0] == static_cast<char>(c);
        plainIsWide_ =
            plainIsWide_ || (step.depthChange != notPlain &&
                             std::max<std::uint32_t>(step.length, step.pairLength) > plainWidth);
    }
}

namespace {

bool writesPlainly(const tableRule& rule) {
    return rule.alone && rule.brings == 0 && rule.length <= 2 * plainWidth;
}

std::uint32_t lengthOf(const tableRule& rule) {
    return static_cast<std::uint32_t>(rule.length);
}

} // namespace

// A step is plain when the table takes the character alone, or one key of
// two characters and else the character alone.
plainStep ruleBook::plainStepFor(const tableStep& step) {
    const plainStep none{nullptr, nullptr, notPlain, 0, 0, -1};
    if (!step.looksFurther) {
        if (!writesPlainly(step.otherwise)) {
            return none;
        }
        return {step.otherwise.value, nullptr, step.depthChange, lengthOf(step.otherwise), 0, -1};
    }
    if (step.asksAutomaton || step.count == 0 || step.count > 2) {
        return none;
    }
    const tableRule& pair = step.rules[0];
    const tableRule& single = step.count == 1 ? step.otherwise : step.rules[1];
    if (pair.key.size() != 2 || single.key.size() != 1 || !writesPlainly(pair) ||
        !writesPlainly(single)) {
        return none;
    }
    return {single.value,
            pair.value,
            step.depthChange,
            lengthOf(single),
            static_cast<std::uint16_t>(pair.length),
            static_cast<unsigned char>(pair.key[1])};
}

void ruleBook::fillTable(const std::array<std::vector<std::size_t>, 256>& beginning,
                         std::size_t certain, bool everyKey) {
    for (std::size_t c = 0; c < table_.size(); ++c) {
        const char symbol = static_cast<char>(c);
        const std::vector<std::size_t>& rules = beginning[c];
        tableStep& step = table_[c];
        const char* itself = &everyCharacter()[c];
        const int depthChange = symbol == '[' ? 1 : symbol == ']' ? -1 : 0;
        // A "{", "}", ":" or ";" is kept like any other character, but by the
        // rules where the text counts, which lists it as it comes.
        const bool keepable = structuralBit(symbol) == 0 || !text_.counts();
        const bool keptUnlessCompared =
            keepable && (rules.empty() || settledKeys_[rules.back()].size() > 1);
        step = {nullptr,
                0,
                {std::string_view(itself, 1), itself, 1, keptUnlessCompared && everyKey, false},
                depthChange,
                keptUnlessCompared,
                false,
                false};
        if (rules.empty()) {
            continue;
        }
        const bool alone = settledKeys_[rules[0]].size() == 1;
        byFirst_[c] = alone && rules[0] < certain ? static_cast<int>(rules[0]) : askAutomaton;
        const bool few = rules.size() <= comparedAtOnce &&
                         std::all_of(rules.begin(), rules.end(), [&](std::size_t rule) {
                             return settledKeys_[rule].size() <= copiedAtOnce;
                         });
        step.looksFurther = true;
        if (!few) {
            step.asksAutomaton = true;
            step.otherwise.alone = keepable && everyKey;
            step.keptUnlessCompared = keepable;
            continue;
        }
        // One key of this character alone always matches.
        if (rules.size() == 1 && alone) {
            step.looksFurther = false;
            step.otherwise = tableRules_[rules[0]];
            continue;
        }
        step.rules = tableRules_.data() + tableRules_.size();
        step.count = rules.size();
        for (std::size_t rule : rules) {
            // The steps point into tableRules_, which must not move.
            assert(tableRules_.size() < tableRules_.capacity());
            tableRules_.push_back(tableRules_[rule]);
        }
    }
}

tableRule ruleBook::tableRuleFor(std::size_t rule, bool certain, std::size_t& valueAt) {
    const std::string& key = settledKeys_[rule];
    tableRule made{key, nullptr, 0, false, true};
    if (!certain || structuralBits(key) != 0) {
        return made;
    }
    const std::optional<walked> value = valueStep(rule);
    if (!value || !settled(*value)) {
        return made;
    }
    // A value still to be settled is the rules' to write, whatever becomes of it.
    valuesUsed_ = std::max(valuesUsed_, std::min(values_.size(), rule + 1));
    const std::string written =
        value->ended ? std::string(endWord) : text_.copy(spanOf(value->place));
    const unsigned brings = structuralBits(written);
    if ((brings & missedByWalks_) != 0) {
        return made;
    }
    valueAt = tableValues_.size();
    tableValues_ += written;
    tableValues_.append(copiedAtOnce, '\0');
    return {key, nullptr, written.size(), true, true, brings};
}

const wordTable& ruleBook::table() {
    if (!built_) {
        build();
    }
    return table_;
}

ruleBook::answers ruleBook::automatonAnswers() const {
    if (!automaton_) {
        return {nullptr, 0, 0, tableRules_.data()};
    }
    const keyWindow::answers known = automaton_->known();
    return {known.first, known.from, known.count, tableRules_.data()};
}

int ruleBook::automatonAt() {
    if (!automaton_) {
        const std::vector<std::string_view> keys(settledKeys_.begin(), settledKeys_.end());
        automaton_.emplace(keys);
    }
    return automaton_->firstAt(text_.old(), text_.read());
}

std::optional<ruleBook::match> ruleBook::compare(std::size_t index) {
    const walked* step = keyStep(index);
    if (step == nullptr) {
        return match{};
    }
    const int rule = static_cast<int>(index);
    if (step->ended) {
        return text_.standsHere(endWord) ? match{rule, endWord.size()} : match{};
    }
    const ruleSpan key = spanOf(step->place);
    if (text_.standsHere(key)) {
        return match{rule, std::min(key.length, text_.size() - key.start)};
    }
    return std::nullopt;
}

ruleBook::match ruleBook::firstMatch() {
    if (!built_) {
        build();
    }
    const auto first = static_cast<unsigned char>(text_.here());
    int rule = byFirst_[first];
    if (rule == askAutomaton) {
        rule = automatonAt();
    }
    const std::size_t before = rule >= 0 ? static_cast<std::size_t>(rule) : noPosition;
    for (std::size_t index : unsettledKeys_) {
        if (index >= before) {
            break;
        }
        if (const std::optional<match> found = compare(index)) {
            return *found;
        }
    }
    if (rule >= 0) {
        return {rule, settledKeys_[before].size()};
    }
    return everyKey_ ? match{} : laterMatch();
}

// Keys past the table's settle as the position passes them, and go to the
// growing automata in their order.
void ruleBook::settleLaterKeys() {
    for (;;) {
        const walked* step = keyStep(settledKeys_.size() + behind_.size());
        if (step == nullptr || !settled(*step)) {
            return;
        }
        behind_.add(step->ended ? std::string(endWord) : text_.copy(spanOf(step->place)));
    }
}

// The first rule past the table's whose key stands at the position: those
// settled since, then the few walked up to the position, then the rules of
// the old text past it.
ruleBook::match ruleBook::laterMatch() {
    const comparedKeys* later = compared();
    if (later != nullptr && !later->firsts[static_cast<unsigned char>(text_.here())]) {
        return {};
    }
    settleLaterKeys();
    const std::string_view old = text_.old();
    const long settledSince = behind_.firstAt(old, text_.read());
    if (settledSince >= 0) {
        const auto index = static_cast<std::size_t>(settledSince);
        return {static_cast<int>(settledKeys_.size() + index), behind_.key(index).size()};
    }
    for (std::size_t index = settledKeys_.size() + behind_.size();; ++index) {
        if (keyIsInOldText(index)) {
            return matchInOldText();
        }
        if (const std::optional<match> found = compare(index)) {
            return *found;
        }
    }
}

ruleBook::match ruleBook::matchInOldText() {
    const std::size_t walked = keys_.size();
    if (walked >= count_) {
        return {};
    }
    oldRules& rules = rulesInOldText();
    const std::size_t first = keyInOldTextFrom();
    const std::size_t last = std::min(rules.keys().size(), first + (count_ - walked));
    const std::size_t rule = rules.firstKeyAt(text_.read(), first, last);
    if (rule != noPosition) {
        const oldRules::piece& key = rules.keys()[rule];
        return {static_cast<int>(walked + rule - first), key.end - key.mark - 1};
    }
    const std::optional<match> after = compare(walked + last - first);
    return after ? *after : match{};
}

liveText::change ruleBook::replace(liveText& text, match matched) {
    assert(&text == &text_ && matched.rule >= 0);
    const std::optional<walked> value = valueStep(static_cast<std::size_t>(matched.rule));
    assert(value);
    if (value->ended) {
        return text.replace(matched.keyLength, endWord);
    }
    return text.replace(matched.keyLength, spanOf(value->place));
}

// Until the text next changes, the keys compared one by one begin with
// known characters, unless one of them is still to be walked far, or
// begins past the position.
const ruleBook::comparedKeys* ruleBook::compared() {
    if (everyKey_ && unsettledKeys_.empty()) {
        return nullptr; // the table knows every key
    }
    if (!comparedKnown_) {
        comparedKnown_ = true;
        comparedFirsts_ = findComparedFirsts();
    }
    return comparedFirsts_ ? &compared_ : nullptr;
}

bool ruleBook::findComparedFirsts() {
    // guarded by bench/grammar_families_bench.cpp: BM_valuesBringingBraces
    // Made again after every change: only what was set is cleared.
    if (firstsSetAll_) {
        compared_.firsts.fill(false);
        firstsSetAll_ = false;
    }
    for (unsigned char first : firstsSet_) {
        compared_.firsts[first] = false;
    }
    firstsSet_.clear();
    const auto setFirst = [&](char first) {
        compared_.firsts[static_cast<unsigned char>(first)] = true;
        firstsSet_.push_back(static_cast<unsigned char>(first));
    };
    compared_.known.clear();
    if (!everyKey_) {
        settleLaterKeys();
    }
    const std::size_t from = settledKeys_.size() + behind_.size();
    std::size_t reached = from;
    bool inOldText = false;
    for (; !everyKey_; ++reached) {
        if (keyIsInOldText(reached)) {
            inOldText = true;
            break;
        }
        if (keyStep(reached) == nullptr) {
            break;
        }
        if (reached >= from + comparedAtOnce) {
            return false;
        }
    }
    // A text that only counts cannot read back what it wrote.
    compared_.few = !inOldText && behind_.size() == 0 && !text_.counts() &&
                    unsettledKeys_.size() + (reached - from) <= comparedAtOnce;
    const auto firstOf = [&](const walked& step) {
        if (step.ended) {
            setFirst(endWord[0]);
            if (compared_.few) {
                compared_.known.emplace_back(endWord);
            }
            return;
        }
        const ruleSpan key = spanOf(step.place);
        if (key.start >= text_.size() || key.length == 0) {
            return; // never matches
        }
        // What lies past the position stays as it is while characters are kept.
        const std::size_t before = key.start < text_.position() ? text_.position() - key.start : 1;
        std::string known = text_.copy(
            {key.start, std::min({key.length, before, compared_.few ? knownAtOnce : 1})});
        setFirst(known[0]);
        if (compared_.few) {
            compared_.known.push_back(std::move(known));
        }
    };
    for (std::size_t index : unsettledKeys_) {
        firstOf(keys_[index]);
    }
    for (std::size_t index = from; index < reached; ++index) {
        firstOf(keys_[index]);
    }
    if (inOldText || behind_.size() > 0) {
        firstsSetAll_ = true;
        static constexpr std::array<bool, 256> none{};
        const std::array<bool, 256>& settledSince = behind_.firsts();
        const std::array<bool, 256>& old = inOldText ? rulesInOldText().firsts() : none;
        // Or of ints: short-circuit operators branch at every character, which
        // costs strings that hold their rules a fifth of their time.
        for (std::size_t c = 0; c < 256; ++c) {
            compared_.firsts[c] =
                (static_cast<int>(compared_.firsts[c]) | static_cast<int>(settledSince[c]) |
                 static_cast<int>(old[c])) != 0;
        }
    }
    if (inOldText) {
        // The step past the old text's last whole rule, if the walk gets there.
        const std::size_t after =
            keys_.size() + rulesInOldText().keys().size() - keyInOldTextFrom();
        if (const walked* step = keyStep(after)) {
            firstOf(*step);
        }
    }
    return true;
}

void ruleBook::changedAt(std::size_t at, unsigned brought) {
    comparedKnown_ = false;
    const auto stale = [&](const walked& step) {
        return step.reads.horizon > at || (step.reads.missing & brought) != 0;
    };
    while (!keys_.empty() && stale(keys_.back())) {
        keys_.pop_back();
    }
    while (!values_.empty() && stale(values_.back())) {
        values_.pop_back();
    }
    if (keys_.size() < settledKeys_.size() + behind_.size()) {
        behind_.cut(keys_.size() > settledKeys_.size() ? keys_.size() - settledKeys_.size() : 0);
    }
    if (keys_.size() < settledKeys_.size() || values_.size() < valuesUsed_) {
        built_ = false;
    }
}
