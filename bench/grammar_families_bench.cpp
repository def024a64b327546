// Texts that once made a click cost far more than its size: structural
// characters far from the rules, many or long keys, a short branch in a long
// text. Each family at 10^4 to 10^7 characters; its cost per character is
// held to that of the canonical text of grammar_bench at the same size.
#include "grammar/grammar.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// The first "{" stands at the end, so every walk searches for it there.
std::string braceAtTheEnd(std::size_t n) {
    return "a:aa;}" + std::string(n, 'a') + "{";
}

// The first ":" stands at the end.
std::string colonAtTheEnd(std::size_t n) {
    return "{;}" + std::string(n, 'a') + ":";
}

// The first key runs from the "{" to the ":" at the end, through the whole
// string, and begins with the string's own character: it is compared at
// every position.
std::string keyReachingPastThePosition(std::size_t n) {
    return "{a;}" + std::string(n, 'a') + ":";
}

// Each "end" is replaced by a value that its own ";" moves past.
std::string endWords(std::size_t n) {
    return "{a:ab;}" + std::string(n / 2, 'x') + repeated("end;", n / 8);
}

// A bush whose last rule index gives "end", with a value read past the
// rules block.
std::string bushWithEndWord(std::size_t n) {
    const std::string block = "{a:a[+b]a;b:ba;+b:-b;-a:+a;[c:[dc;c:ca;d:dd;e:e[e];}";
    return block + repeated("a[+b]b[-a]c[cd]e[ad]b-a+be", n / 26) + ";end:";
}

// A thousand keys of a thousand characters that never match.
std::string manyLongKeys(std::size_t n) {
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) {
        text += std::string(990, 'a') + std::to_string(1000 + i) + ":b;";
    }
    return text + "}" + std::string(n, 'a');
}

// The same keys over a text that has every character of theirs, so that
// they must be looked for.
std::string manyLongKeysOfItsCharacters(std::size_t n) {
    std::string text = manyLongKeys(0);
    for (std::size_t i = 0; i < n; ++i) {
        text += i % 10 == 9 ? static_cast<char>('0' + i / 10 % 10) : 'a';
    }
    return text;
}

// The same keys over a text made of their characters in runs that lead
// deep into them, some far enough to match: a run reaches new states of
// the automaton at nearly every character.
std::string manyLongKeysInItsText(std::size_t n) {
    std::string text;
    for (std::size_t run = 0; text.size() < n; ++run) {
        text += std::string(985 + run % 7, 'a') + std::to_string(1000 + run * 7 % 1000);
    }
    text.resize(n);
    return manyLongKeys(0) + text;
}

// Eight keys of about 300 "a" and a "b".
std::string eightLongKeys(std::size_t n) {
    std::string text = "{";
    for (int i = 0; i < 8; ++i) {
        text += std::string(300 + i, 'a') + "b:c;";
    }
    return text + "}" + std::string(n, 'a');
}

// A thousand rules and no rules block: every key is read from the text as
// it is being rewritten.
std::string manyKeysWithoutBlock(std::size_t n) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "a" + std::to_string(1000 + i) + ":b;";
    }
    return text + std::string(n, 'a');
}

// The same rules over a text that has every character of their keys, so
// that they must be looked for.
std::string manyKeysWithoutBlockOfItsCharacters(std::size_t n) {
    std::string text = manyKeysWithoutBlock(0);
    for (std::size_t i = 0; i < n; ++i) {
        text += i % 10 == 9 ? static_cast<char>('0' + i / 10 % 10) : 'a';
    }
    return text;
}

// `rules` rules and no rules block, each key two characters that nothing
// else holds, over a string in which every fourth character begins one.
std::string rulesReadFromTheText(int rules, std::size_t n) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    std::vector<std::string> keys;
    for (int i = 0; i < rules; ++i) {
        keys.push_back({letters[static_cast<std::size_t>(i) / 32], letters[i % 32]});
        text += keys.back() + ":ba;";
    }
    for (std::size_t i = 0; i < n / 4; ++i) {
        text += "ab" + keys[i % keys.size()];
    }
    return text;
}

// The same with the rules in a block, and one value that brings a ":" after
// every third character: a replacement whose value changes what the walks
// look for.
std::string valuesBringingColons(std::size_t n) {
    return "{a:b;e:x:;}" + repeated("abe", n / 3);
}

// A value that brings the first "}" and "{" into a text without a block:
// every walk is made again once, and from then on reads the new ones.
std::string valuesBringingBraces(std::size_t n) {
    return rulesReadFromTheText(30, 0) + "e:}x{;" + repeated("abeAB", n / 5);
}

// No rules block and a string made of rules, rewritten from its first
// character: the rewrite passes every rule, each key replaced by its value,
// while the rules still ahead are read from the old text.
std::string rulesInTheString(std::size_t n) {
    std::string text;
    for (std::size_t rule = 0; text.size() < n; ++rule) {
        text += "a" + std::to_string(100000 + rule % 900000) + ":b;";
    }
    text.resize(n);
    return text;
}

// From `start`, or from the first of the n characters after the rules when
// there is no "}" to start after.
void rewriteFamily(benchmark::State& state, const std::function<std::string(std::size_t)>& make,
                   bool afterTheRules = false) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::string text = make(n);
    const std::size_t start = afterTheRules ? text.size() - n : 0;
    for (auto _ : state) {
        std::string rewritten = rewriteBranch(text, start);
        benchmark::DoNotOptimize(rewritten.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["ns/char"] = benchmark::Counter(
        static_cast<double>(text.size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_braceAtTheEnd(benchmark::State& state) {
    rewriteFamily(state, braceAtTheEnd);
}
void BM_colonAtTheEnd(benchmark::State& state) {
    rewriteFamily(state, colonAtTheEnd);
}
void BM_keyReachingPastThePosition(benchmark::State& state) {
    rewriteFamily(state, keyReachingPastThePosition);
}
void BM_endWords(benchmark::State& state) {
    rewriteFamily(state, endWords);
}
void BM_bushWithEndWord(benchmark::State& state) {
    rewriteFamily(state, bushWithEndWord);
}
void BM_manyLongKeys(benchmark::State& state) {
    rewriteFamily(state, manyLongKeys);
}
void BM_manyLongKeysOfItsCharacters(benchmark::State& state) {
    rewriteFamily(state, manyLongKeysOfItsCharacters);
}
void BM_manyLongKeysInItsText(benchmark::State& state) {
    rewriteFamily(state, manyLongKeysInItsText);
}
void BM_eightLongKeys(benchmark::State& state) {
    rewriteFamily(state, eightLongKeys);
}
void BM_manyKeysWithoutBlock(benchmark::State& state) {
    rewriteFamily(state, manyKeysWithoutBlock, true);
}
void BM_manyKeysWithoutBlockOfItsCharacters(benchmark::State& state) {
    rewriteFamily(state, manyKeysWithoutBlockOfItsCharacters, true);
}
void BM_8RulesReadFromTheText(benchmark::State& state) {
    rewriteFamily(
        state, [](std::size_t n) { return rulesReadFromTheText(8, n); }, true);
}
void BM_30RulesReadFromTheText(benchmark::State& state) {
    rewriteFamily(
        state, [](std::size_t n) { return rulesReadFromTheText(30, n); }, true);
}
void BM_1000RulesReadFromTheText(benchmark::State& state) {
    rewriteFamily(
        state, [](std::size_t n) { return rulesReadFromTheText(1000, n); }, true);
}
void BM_valuesBringingColons(benchmark::State& state) {
    rewriteFamily(state, valuesBringingColons);
}
void BM_valuesBringingBraces(benchmark::State& state) {
    rewriteFamily(state, valuesBringingBraces, true);
}

// A click on a 40-character branch at the front of a 10 M-character text:
// a copy of the text, not a measure of the rest.
std::string shortBranchText() {
    const std::string block = "{a:a[+b]a;b:ba;+b:-b;-a:+a;[c:[dc;c:ca;d:dd;e:e[e];}";
    return block + "[" + repeated("ab-a+b", 7) + "]" +
           repeated("a[+b]b[-a]c[cd]e[ad]b-a+be", 10000000 / 26);
}

void BM_rulesInTheString(benchmark::State& state) {
    rewriteFamily(state, rulesInTheString);
}

void BM_shortBranchClick(benchmark::State& state) {
    const std::string text = shortBranchText();
    const std::size_t start = text.find('}') + 2;
    for (auto _ : state) {
        std::string rewritten = rewriteBranch(text, start);
        benchmark::DoNotOptimize(rewritten.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Its floor: the same text copied into a new string.
void BM_shortBranchCopyOfText(benchmark::State& state) {
    const std::string text = shortBranchText();
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void familySizes(benchmark::internal::Benchmark* bench) {
    for (std::int64_t length = 10000; length <= 10000000; length *= 10) {
        bench->Args({length});
    }
    bench->ArgNames({"chars"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_braceAtTheEnd)->Apply(familySizes);
BENCHMARK(BM_colonAtTheEnd)->Apply(familySizes);
BENCHMARK(BM_keyReachingPastThePosition)->Apply(familySizes);
BENCHMARK(BM_endWords)->Apply(familySizes);
BENCHMARK(BM_bushWithEndWord)->Apply(familySizes);
BENCHMARK(BM_manyLongKeys)->Apply(familySizes);
BENCHMARK(BM_manyLongKeysOfItsCharacters)->Apply(familySizes);
BENCHMARK(BM_manyLongKeysInItsText)->Apply(familySizes);
BENCHMARK(BM_eightLongKeys)->Apply(familySizes);
BENCHMARK(BM_manyKeysWithoutBlock)->Apply(familySizes);
BENCHMARK(BM_manyKeysWithoutBlockOfItsCharacters)->Apply(familySizes);
BENCHMARK(BM_8RulesReadFromTheText)->Apply(familySizes);
BENCHMARK(BM_30RulesReadFromTheText)->Apply(familySizes);
BENCHMARK(BM_1000RulesReadFromTheText)->Apply(familySizes);
BENCHMARK(BM_valuesBringingColons)->Apply(familySizes);
BENCHMARK(BM_valuesBringingBraces)->Apply(familySizes);
BENCHMARK(BM_rulesInTheString)->Apply(familySizes);
BENCHMARK(BM_shortBranchClick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_shortBranchCopyOfText)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
