// A click that rewrites the whole string to draw of a large canonical text,
// beside the floor it is held to: a plain one-pass switch rewrite into a
// buffer that is already there, and a memcpy of the output.
#include "bench/support/grown_example.h"
#include "grammar/grammar.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct grammarShape {
    std::string block;
    std::string pattern;
};

// Balanced patterns in which every rule finds its key, so that about half
// of the symbols are rewritten.
grammarShape shapeWith(int rules) {
    if (rules == 2) {
        return {"{a:a[+a]a;+a:-a;}", "a[+a]a[-a]a"};
    }
    return {"{a:a[+b]a;b:ba;+b:-b;-a:+a;[c:[dc;c:ca;d:dd;e:e[e];}", "a[+b]b[-a]c[cd]e[ad]b-a+be"};
}

std::string canonicalText(int rules, std::size_t length) {
    grammarShape shape = shapeWith(rules);
    std::string text = shape.block;
    text.reserve(shape.block.size() + length + shape.pattern.size());
    while (text.size() - shape.block.size() < length) {
        text += shape.pattern;
    }
    return text;
}

std::size_t drawStart(int rules) {
    return shapeWith(rules).block.size();
}

void BM_rewriteWholeString(benchmark::State& state) {
    int rules = static_cast<int>(state.range(1));
    std::string text = canonicalText(rules, static_cast<std::size_t>(state.range(0)));
    std::size_t outputLength = 0;
    for (auto _ : state) {
        std::string rewritten = rewriteBranch(text, drawStart(rules));
        outputLength = rewritten.size();
        benchmark::DoNotOptimize(rewritten.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["output"] = static_cast<double>(outputLength);
}

// The rules of each shape written as a switch, in one pass, into a buffer
// sized and touched before the clock starts; the bracket depth is kept, as a
// rewrite must find the end of its branch. A key of two characters is taken
// when its second one follows.
char* put(char* out, const char* piece, std::size_t length) {
    std::memcpy(out, piece, length);
    return out + length;
}

bool followedBy(const std::string& text, std::size_t i, char next) {
    return i + 1 < text.size() && text[i + 1] == next;
}

char* twoRuleSwitch(const std::string& text, std::size_t start, char* out) {
    std::memcpy(out, text.data(), start);
    out += start;
    long depth = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        switch (text[i]) {
        case 'a':
            out = put(out, "a[+a]a", 6);
            continue;
        case '+':
            if (followedBy(text, i, 'a')) {
                out = put(out, "-a", 2);
                ++i;
                continue;
            }
            break;
        case '[':
            ++depth;
            break;
        case ']':
            if (--depth < 0) {
                return out;
            }
            break;
        default:
            break;
        }
        *out++ = text[i];
    }
    return out;
}

// a:a[+b]a; b:ba; +b:-b; -a:+a; [c:[dc; c:ca; d:dd; e:e[e]; each first
// character begins one key, so the order of the rules decides nothing here.
char* eightRuleSwitch(const std::string& text, std::size_t start, char* out) {
    std::memcpy(out, text.data(), start);
    out += start;
    long depth = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        switch (text[i]) {
        case 'a':
            out = put(out, "a[+b]a", 6);
            continue;
        case 'b':
            out = put(out, "ba", 2);
            continue;
        case 'c':
            out = put(out, "ca", 2);
            continue;
        case 'd':
            out = put(out, "dd", 2);
            continue;
        case 'e':
            out = put(out, "e[e]", 4);
            continue;
        case '+':
            if (followedBy(text, i, 'b')) {
                out = put(out, "-b", 2);
                ++i;
                continue;
            }
            break;
        case '-':
            if (followedBy(text, i, 'a')) {
                out = put(out, "+a", 2);
                ++i;
                continue;
            }
            break;
        case '[':
            ++depth;
            if (followedBy(text, i, 'c')) {
                out = put(out, "[dc", 3);
                ++i;
                continue;
            }
            break;
        case ']':
            if (--depth < 0) {
                return out;
            }
            break;
        default:
            break;
        }
        *out++ = text[i];
    }
    return out;
}

char* switchRewrite(int rules, const std::string& text, std::size_t start, char* out) {
    return rules == 2 ? twoRuleSwitch(text, start, out) : eightRuleSwitch(text, start, out);
}

void BM_plainSwitchRewrite(benchmark::State& state) {
    int rules = static_cast<int>(state.range(1));
    std::string text = canonicalText(rules, static_cast<std::size_t>(state.range(0)));
    const std::string expected = rewriteBranch(text, drawStart(rules));
    std::vector<char> target(expected.size() + 16, 1);
    for (auto _ : state) {
        char* end = switchRewrite(rules, text, drawStart(rules), target.data());
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
    char* end = switchRewrite(rules, text, drawStart(rules), target.data());
    if (std::string(target.data(), static_cast<std::size_t>(end - target.data())) != expected) {
        state.SkipWithError("the switch rewrite differs");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The output of the same rewrite copied into a buffer that is already there.
void BM_memcpyOfOutput(benchmark::State& state) {
    int rules = static_cast<int>(state.range(1));
    std::string output = rewriteBranch(
        canonicalText(rules, static_cast<std::size_t>(state.range(0))), drawStart(rules));
    std::vector<char> target(output.size(), 1);
    for (auto _ : state) {
        std::memcpy(target.data(), output.data(), output.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

// The same copy into a new string, as any function that returns the new
// text pays for it.
void BM_copyOfOutputIntoNewString(benchmark::State& state) {
    int rules = static_cast<int>(state.range(1));
    std::string output = rewriteBranch(
        canonicalText(rules, static_cast<std::size_t>(state.range(0))), drawStart(rules));
    for (auto _ : state) {
        std::string copy = output;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.size()));
}

void textSizes(benchmark::internal::Benchmark* bench) {
    for (int rules : {2, 8}) {
        for (std::int64_t length = 10000; length <= 100000000; length *= 10) {
            bench->Args({length, rules});
        }
    }
    bench->ArgNames({"chars", "rules"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A whole generation of an example, grown first to the symbols it is
// measured at: the click on the first symbol of a plant.
void BM_wholeGeneration(benchmark::State& state, const char* name, int generations) {
    const std::string text = grownExample(name, generations);
    const std::size_t start = text.find('}') + 1;
    std::size_t outputLength = 0;
    for (auto _ : state) {
        std::string rewritten = rewriteBranch(text, start);
        outputLength = rewritten.size();
        benchmark::DoNotOptimize(rewritten.data());
    }
    state.counters["symbols"] = static_cast<double>(text.size() - start);
    state.counters["output"] = static_cast<double>(outputLength);
}

BENCHMARK_CAPTURE(BM_wholeGeneration, fractalPlant8, "fractal-plant", 8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_wholeGeneration, fractalPlant9, "fractal-plant", 9)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_wholeGeneration, fractalPlant10, "fractal-plant", 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_wholeGeneration, bush5, "bush", 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_wholeGeneration, bush6, "bush", 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_wholeGeneration, bush7, "bush", 7)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_rewriteWholeString)->Apply(textSizes);
BENCHMARK(BM_plainSwitchRewrite)->Apply(textSizes);
BENCHMARK(BM_memcpyOfOutput)->Apply(textSizes);
BENCHMARK(BM_copyOfOutputIntoNewString)->Apply(textSizes);

} // namespace
