// A click that rewrites the whole string to draw of a large canonical text,
// beside copying the same amount of output with memcpy.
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

void rewriteWholeString(benchmark::State& state) {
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

// The output of the same rewrite copied into a buffer that is already there.
void memcpyOfOutput(benchmark::State& state) {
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
void copyOfOutputIntoNewString(benchmark::State& state) {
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
    // Long rewrites run on several threads: what counts is the time that
    // passes, not the time of the calling thread.
    bench->ArgNames({"chars", "rules"})->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(rewriteWholeString)->Apply(textSizes);
BENCHMARK(memcpyOfOutput)->Apply(textSizes);
BENCHMARK(copyOfOutputIntoNewString)->Apply(textSizes);

} // namespace
