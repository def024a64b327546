#include "grammar/grammar.h"
#include "grammar/text_limit.h"
#include "tests/support/literal_grammar.h"
#include "tests/support/random_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Program texts for comparing against the reference. Malformed texts are
// kept short: when a value reaches into the string being rewritten, each
// step of a rewrite can double the text.
class textGenerator {
  public:
    explicit textGenerator(unsigned seed) : random_(seed) {}

    std::string canonical() {
        std::string text = "{";
        int rules = random_.number(0, 4);
        for (int i = 0; i < rules; ++i) {
            text += random_.pick("aab+-[]", 1, 3) + ":" + random_.pick("ab+-[]", 0, 5) + ";";
        }
        return text + "}" + random_.pick("aaab+-[]", 0, 12);
    }

    // Values longer than any short copy, and longer strings to draw.
    std::string canonicalWithLongValues() {
        std::string text = "{";
        int rules = random_.number(1, 6);
        for (int i = 0; i < rules; ++i) {
            text += random_.pick("aab+-[]", 1, 4) + ":" + random_.pick("ab+-[]", 0, 40) + ";";
        }
        return text + "}" + random_.pick("aaab+-[]", 0, 60);
    }

    // Many keys of repeated characters, too many to compare one by one: the
    // first of them in index order must still win.
    std::string canonicalWithLongKeys() {
        std::string text = "{";
        for (int rules = random_.number(2, 8); rules > 0; --rules) {
            text += random_.pick("aaab[", 1, 1) + random_.pick("aaab]", 0, 14) + ":" +
                    random_.pick("ab+[]", 0, 4) + ";";
        }
        return text + "}" + random_.pick("aaaab[]", 0, 40);
    }

    // Long keys with characters that the rest of the text may lack, or
    // longer than it, among keys that can match.
    std::string longKeysTheTextMayLack() {
        std::string text = "{";
        for (int rules = random_.number(3, 8); rules > 0; --rules) {
            text += "a" + random_.pick("aaabc", 4, 16) + ":" + random_.pick("ab[]", 0, 3) + ";";
        }
        return text + "}" + random_.pick("aaaaab[]", 0, 30) + random_.pick("aac", 0, 3);
    }

    // Strings long enough to be read sixteen characters at once: keys of
    // one or two characters, with brackets, that may run into each other,
    // values on either side of a word, and branches deeper than sixteen.
    std::string sixteenAtOnce() {
        std::string text = "{";
        for (int rules = random_.number(1, 6); rules > 0; --rules) {
            text += random_.pick("ab+-[]", 1, 2) + ":" + random_.pick("ab+-[]", 0, 8) + ";";
        }
        text += "}";
        text += sometimesDeeperThanSixteen();
        return text + random_.pick("aab+-[[]]", 17, 70);
    }

    // Strings rewritten on the text as it stands, long enough for the
    // characters kept as they are to be read sixteen at once: rules whose
    // values are read past a block, or keys read from a text without one,
    // with brackets and branches deeper than sixteen.
    std::string keptSixteenAtOnce() {
        std::string text;
        const bool block = random_.number(0, 1) == 0;
        text += block ? "{" : "";
        for (int rules = random_.number(block ? 1 : 8, block ? 3 : 12); rules > 0; --rules) {
            text +=
                random_.pick(block ? "ab[" : "aab", 1, 2) + ":" + random_.pick("ab[]", 0, 3) + ";";
        }
        text += block ? "}" : "";
        text += sometimesDeeperThanSixteen();
        return text + random_.pick("xxxxxxxxab[]e", 17, 50) + random_.pick(";end", 1, 4) +
               random_.pick("axxb[]", 0, 20);
    }

    // No rules block: every key is read from the text as it is being
    // rewritten, enough of them to be looked for all at once.
    std::string manyRulesWithoutBlock() {
        std::string text;
        for (int rules = random_.number(8, 14); rules > 0; --rules) {
            text += random_.pick("aab", 1, 3) + ":" + random_.pick("ab", 0, 3) + ";";
        }
        text += random_.pick("aabe", 0, 20);
        if (random_.number(0, 2) == 0) {
            text += random_.pick(";end}", 1, 4) + random_.pick("aab", 0, 6);
        }
        return text;
    }

    // Enough rules in the string that the rewrite passes dozens of them,
    // which settle one by one behind it, while dozens more stand ahead; keys
    // of few characters, so that a rule passed stands again where one ahead
    // does. Now and then a value brings a ";", ":", "{" or "}", or one stands
    // between two rules.
    std::string manyRulesInTheString() {
        std::string text;
        for (int rules = random_.number(20, 70); rules > 0; --rules) {
            const bool structural = random_.number(0, 15) == 0;
            text += random_.pick("aab", 1, 3) + ":" +
                    random_.pick(structural ? "ab{}:;" : "ab", 0, 3) + ";";
            if (random_.number(0, 7) == 0) {
                text += random_.pick("ab[]{:;", 1, 3);
            }
        }
        return text + random_.pick("ab[]", 0, 10);
    }

    // No rules block: the rules are read from the text while it is being
    // rewritten, over a string in which a key stands every few characters.
    // Some values bring a "{", "}", ":" or ";", which moves what the walks
    // find; the others leave the rules as they were.
    std::string rulesReadWhileRewritten() {
        std::string text;
        for (int rules = random_.number(2, 9); rules > 0; --rules) {
            const bool structural = random_.number(0, 3) == 0;
            text += random_.pick("abc", 1, 2) + ":" +
                    random_.pick(structural ? "ab{}:;" : "abx[]", 0, 3) + ";";
        }
        return text + random_.pick("xxabc[]", 8, 40);
    }

    std::string malformed() {
        if (random_.number(0, 2) == 0) {
            return random_.pick("ab[]{}:;+e", 0, 14);
        }
        std::string text = canonical();
        for (int edits = random_.number(1, 3); edits > 0 && text.size() < 24; --edits) {
            std::size_t at = random_.number(0, static_cast<int>(text.size()));
            switch (random_.number(0, 3)) {
            case 0:
                text.insert(at, "end");
                break;
            case 1:
                if (at < text.size()) {
                    text.erase(at, 1);
                }
                break;
            default:
                text.insert(at, random_.pick("{}:;[]", 1, 1));
                break;
            }
        }
        return text;
    }

  private:
    // A quarter of the time, a branch opened deeper than a block can count.
    std::string sometimesDeeperThanSixteen() {
        if (random_.number(0, 3) != 0) {
            return "";
        }
        return std::string(static_cast<std::size_t>(random_.number(12, 20)), '[');
    }

    randomText random_;
};

// The lookups at every index that a rewrite can ask for, and a few beyond.
void expectSameLookups(const std::string& text) {
    int count = literalGrammar::ruleCount(text);
    ASSERT_EQ(ruleCount(text), count) << text;
    for (int index = -1; index <= count + 3; ++index) {
        ASSERT_EQ(ruleKey(text, index), literalGrammar::ruleKey(text, index))
            << "text \"" << text << "\" index " << index;
        ASSERT_EQ(ruleValue(text, index), literalGrammar::ruleValue(text, index))
            << "text \"" << text << "\" index " << index;
    }
}

void expectSameRewrites(const std::string& text) {
    std::vector<std::size_t> starts = {std::string::npos};
    for (std::size_t start = 0; start <= text.size() + 1; ++start) {
        starts.push_back(start);
    }
    for (std::size_t start : starts) {
        ASSERT_EQ(rewriteBranch(text, start), literalGrammar::rewriteBranch(text, start))
            << "text \"" << text << "\" start " << start;
    }
}

// A limit one short of the new text refuses it with its length, and the
// limit of its length gives it: the rewrite that only counts, which a tight
// limit asks for first, must count what the rewrite writes.
void expectExactRefusals(const std::string& text) {
    for (std::size_t start = 0; start < text.size(); ++start) {
        const std::string whole = literalGrammar::rewriteBranch(text, start);
        if (whole == text || whole.empty() || whole.size() > 100'000) {
            continue;
        }
        try {
            rewriteBranchWithin(text, start, whole.size() - 1);
            ADD_FAILURE() << "not refused: text \"" << text << "\" start " << start;
        } catch (const rewriteTooLong& refusal) {
            ASSERT_EQ(refusal.needed(), whole.size()) << "text \"" << text << "\" start " << start;
        }
        ASSERT_EQ(rewriteBranchWithin(text, start, whole.size()), whole)
            << "text \"" << text << "\" start " << start;
    }
}

TEST(GrammarAgainstReference, CanonicalTexts) {
    textGenerator texts(1);
    for (int i = 0; i < 4000; ++i) {
        std::string text = texts.canonical();
        expectSameLookups(text);
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, CanonicalTextsWithLongValues) {
    textGenerator texts(3);
    for (int i = 0; i < 500; ++i) {
        std::string text = texts.canonicalWithLongValues();
        expectSameLookups(text);
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, CanonicalTextsWithLongKeys) {
    textGenerator texts(4);
    for (int i = 0; i < 1500; ++i) {
        std::string text = texts.canonicalWithLongKeys();
        expectSameLookups(text);
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, StringsReadSixteenCharactersAtOnce) {
    textGenerator texts(6);
    for (int i = 0; i < 1500; ++i) {
        expectSameRewrites(texts.sixteenAtOnce());
    }
}

TEST(GrammarAgainstReference, StringsKeptSixteenCharactersAtOnce) {
    textGenerator texts(8);
    for (int i = 0; i < 600; ++i) {
        expectSameRewrites(texts.keptSixteenAtOnce());
    }
}

// Keys enough to be looked for all at once, over strings longer than the
// stretch the automaton answers for at a time, so that sixteen characters
// read at once can reach past it.
TEST(GrammarAgainstReference, ManyKeysOverStringsLongerThanTheirWindow) {
    randomText random(7);
    for (int i = 0; i < 6; ++i) {
        std::string text = "{";
        for (int rules = 0; rules < 12; ++rules) {
            text += random.pick("aab", 2, 6) + ":" + random.pick("ab+", 0, 3) + ";";
        }
        text += "}";
        const std::size_t start = text.size();
        while (text.size() < start + 40000) {
            text += random.number(0, 9) == 0 ? "[" + random.pick("ab+", 0, 6) + "]"
                                             : random.pick("aab+", 1, 1);
        }
        for (std::size_t from : {start, start + 20000, text.size() - 100}) {
            ASSERT_EQ(rewriteBranch(text, from), literalGrammar::rewriteBranch(text, from))
                << "text " << i << " start " << from;
        }
    }
}

TEST(GrammarAgainstReference, LongKeysTheTextMayLack) {
    textGenerator texts(5);
    for (int i = 0; i < 1500; ++i) {
        std::string text = texts.longKeysTheTextMayLack();
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, ManyRulesWithoutBlock) {
    textGenerator texts(4);
    for (int i = 0; i < 600; ++i) {
        std::string text = texts.manyRulesWithoutBlock();
        expectSameLookups(text);
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, ManyRulesInTheString) {
    textGenerator texts(10);
    for (int i = 0; i < 150; ++i) {
        const std::string text = texts.manyRulesInTheString();
        for (std::size_t start : {std::size_t{0}, text.size() / 3, text.size() / 2}) {
            ASSERT_EQ(rewriteBranch(text, start), literalGrammar::rewriteBranch(text, start))
                << "text \"" << text << "\" start " << start;
        }
    }
}

TEST(GrammarAgainstReference, RulesReadWhileTheTextIsRewritten) {
    textGenerator texts(9);
    for (int i = 0; i < 1500; ++i) {
        const std::string text = texts.rulesReadWhileRewritten();
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, MalformedTexts) {
    textGenerator texts(2);
    for (int i = 0; i < 8000; ++i) {
        std::string text = texts.malformed();
        expectSameLookups(text);
        expectSameRewrites(text);
    }
}

TEST(GrammarAgainstReference, RefusalsTellTheLengthOfTheReferencesText) {
    textGenerator texts(12);
    for (int i = 0; i < 600; ++i) {
        expectExactRefusals(texts.malformed());
        expectExactRefusals(texts.rulesReadWhileRewritten());
    }
}

// Texts whose rewrites feed on themselves: values that reach past the "}"
// into the string being rewritten, and walks that wrap around.
TEST(GrammarAgainstReference, ValuesThatReachIntoTheRewrittenText) {
    for (const std::string text :
         {"{a:b}a;a", "{a:b}aa;", "{a:b;c:d}ccc", "{a:b;}a;end;end", "a:ab;aaa", "x:{a:b;}aa",
          "{a:b;c:d}x;a", "a;;{b:c}a;;{b", "{a:}a;b:c;a", "{end:;}end;end", "}a:b;a", "{a:b:c;}ab",
          // Structural characters far from the rules, and values
          // read past the block.
          "a:aa;}aaaa{", "{;}aaaa:", "{a:ab;}xxxxend;end;", "{a:b;}aend;end:a",
          "{a:a[b]a;b:;}a[b]aend;end:", "{a:b;c:d}aend;:x;end;",
          // Values that are the very key they replace, before and after
          // ones that change the text the later walks read.
          "{a:ab;}xend;end;aend;a;end;", "x}:x};}x}x}a", "{a:a;b:bb;}abab;aab",
          "{a:a;}a;end;a:end;",
          // A key whose value is read from the text, behind an earlier key
          // of its first character alone, which always matches first.
          "{a:a[+b]a;e:e[e];}a[+b]e;end:", "{e:f;}xeend;end:", "{en:x;e:y;}enend;end:",
          // Enough keys read from the text to be looked for at once, the
          // last of them across the place of the last replacement.
          "b1:x;b2:x;b3:x;b4:x;b5:x;b6:x;b7:x;a:c;ab:z;",
          // A first value whose walk reads past where its ";" stands: the
          // steps after it, found in the text ahead, read as far.
          "[:[[;:;{;:;[[:[["}) {
        expectSameLookups(text);
        expectSameRewrites(text);
    }
}

} // namespace
