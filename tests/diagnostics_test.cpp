// The diagnostics of likely mistakes: a table of mistake files against the
// lines they give, clean files (every bundled example) against none, and
// positions in lines of the file.
#include "diagnostics/diagnostics.h"
#include "diagnostics/findings.h"
#include "diagnostics/joined_lines.h"
#include "diagnostics/key_checks.h"
#include "grammar/key_automaton.h"
#include "tests/support/random_text.h"
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Formats each diagnostic of `contents` with "p" as the file name and keeps the order
// diagnoseProgram gives. An expected line therefore reads "p:line:column: message", and comparing
// whole vectors checks wording, position, order and count at once.
std::vector<std::string> linesFor(const std::string& contents) {
    std::vector<std::string> lines;
    for (const programDiagnostic& diagnostic : diagnoseProgram(contents)) {
        lines.push_back(formatDiagnostic("p", diagnostic));
    }
    return lines;
}

// Lines and columns count from 1 in the file as written, not in the joined text. In
// "{a:aa;c:d}\nx;c" the key "c" is at index 6, hence 1:7, and the ";" of the second line is at
// 2:2. A blank line and "\r\n" ends count too, which is why the string "xo" after two of them is
// reported at 3:1.
TEST(Diagnostics, CommonMistakesGiveOneLineEachAtTheirPosition) {
    const struct {
        const char* contents;
        std::vector<std::string> lines;
    } cases[] = {
        {"{a:a[+a]a}a", {"p:1:2: rule \"a:a[+a]a\" has no \";\": it is never applied"}},
        {"{a:aa;c:d}\nx;c",
         {"p:1:7: rule \"c:d\" has no \";\": its value runs on past \"}\"",
          "p:2:1: the string has no \"a\" or \"o\": it draws nothing, and nothing can be clicked",
          "p:2:2: \";\" in the string: rules belong between \"{\" and \"}\""}},
        {"{a -> a[+a]a;}a",
         {"p:1:2: rule \"a -> a[+a]a\" has no \":\": the rules from here on are misread; write "
          "it \"a:a[+a]a\""}},
        {"{a:a;;b:a;}ab",
         {"p:1:6: \";\" with no rule before it: the rules from here on are "
          "misread"}},
        {"{:a;a:aa;}a", {"p:1:2: rule \":a\" has an empty key: it never applies"}},
        {"a:a[+a]a;a",
         {"p:1:1: no rules block: without \"{\" and \"}\" the rules are drawn with the string, "
          "and a click on them rewrites the rules themselves",
          "p:1:1: rule \"a\" lies where clicks rewrite and its value holds its key: it grows "
          "with every click on it, without bound"}},
        {"a:aa;}a",
         {"p:1:6: \"}\" has no \"{\" before it: the rules in front of it are drawn "
          "as part of the string"}},
        {"{a:aa;\na", {"p:1:1: \"{\" is never closed by \"}\": nothing from here on is drawn"}},
        {"}{a:aa;}a",
         {"p:1:1: the first \"}\" comes before the first \"{\": a click can "
          "rewrite the rules themselves"}},
        {"{a:aa;}a[+a]{a",
         {"p:1:13: \"{\" is never closed by \"}\": nothing from here on is "
          "drawn"}},
        {"{F:FF;}\nF",
         {"p:1:2: \"F\" draws nothing here: a segment is \"a\"",
          "p:1:4: the value of rule \"F\" has no \"a\" or \"o\": what it writes draws nothing",
          "p:2:1: the string has no \"a\" or \"o\": it draws nothing, and nothing can be "
          "clicked"}},
        {"{a:aa;x:a[&x]f;}\nax",
         {"p:1:11: \"&\" does nothing here: the turtle turns only with \"+\" and \"-\"",
          "p:1:14: \"f\" does nothing here: there is no move without drawing"}},
        {"{a:a[+a]a;b:a;}a",
         {"p:1:11: key \"b\" occurs neither in the string nor in any "
          "value"}},
        {"{a:aa;ab:a;}ab",
         {"p:1:7: rule \"ab\" never applies: rule \"a\" before it matches "
          "first"}},
        {"{a:x;}a",
         {"p:1:4: the value of rule \"a\" has no \"a\" or \"o\": what it writes "
          "draws nothing"}},
        {"{x:ao;}\r\n\r\nxo", {"p:3:1: the string has no \"a\": there is no segment to click"}},
        {"{a:aa;}",
         {"p:1:7: the string has no \"a\" or \"o\": it draws nothing, and nothing "
          "can be clicked"}},
    };
    for (const auto& [contents, lines] : cases) {
        SCOPED_TRACE(contents);
        // The whole list must match, so a mistake that sets off a second, unexpected diagnostic
        // fails its row just as a missing one does.
        EXPECT_EQ(linesFor(contents), lines);
    }
}

TEST(Diagnostics, CleanProgramsGiveNothing) {
    // Forms that look odd but must stay silent: an empty value, an empty block, a string on the
    // line after the block with either line end, and symbols such as "|" and "_" that the drawing
    // checks must not complain about.
    std::vector<std::string> clean = {"{a:a[+a]a;}a", "{a:;x:a[+x]a;}\nax", "{}a",
                                      "{x:a[\\+/x]_o;}\r\nax|o"};
    // SPROUT_SOURCE_DIR has to be a string literal, since it is joined with "/examples" when
    // compiled. A new file in that directory is checked without any change here.
    for (const auto& entry : std::filesystem::directory_iterator(SPROUT_SOURCE_DIR "/examples")) {
        // Binary mode keeps "\r\n" as it stands in the file, so the diagnostics see the same bytes
        // on every platform.
        std::ifstream file(entry.path(), std::ios::binary);
        clean.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Four programs are written out above, so at least seven files must have been found. Without
    // this an empty directory would let the test pass while checking next to nothing.
    ASSERT_GT(clean.size(), 10u);
    for (const std::string& contents : clean) {
        SCOPED_TRACE(contents);
        EXPECT_EQ(linesFor(contents), std::vector<std::string>{});
    }
}

// Nothing is said about which diagnostics a random text should give, only what holds for them all:
// a position within bounds, file order and a message that is not empty.
TEST(Diagnostics, AnyBytesGiveOrderedPositionsInsideTheFile) {
    randomText random(13);
    for (int round = 0; round < 3000; ++round) {
        const std::string contents = random.pick("{}:;a[]+Fxo-> \r\n\xe2\x86\x92", 0, 40);
        SCOPED_TRACE(::testing::PrintToString(contents));
        // Starts at 1 because the text after the last line feed is a line too, even when empty:
        // "a\n" has two lines.
        std::size_t lineCount = 1;
        for (char c : contents) {
            lineCount += c == '\n';
        }
        // The position of the diagnostic before, starting at the smallest valid one so that the
        // first comparison holds for any position in the file.
        std::size_t line = 1;
        std::size_t column = 1;
        for (const programDiagnostic& diagnostic : diagnoseProgram(contents)) {
            ASSERT_GE(diagnostic.line, 1u);
            ASSERT_LE(diagnostic.line, lineCount);
            ASSERT_GE(diagnostic.column, 1u);
            // A loose bound: the size of the whole file, not of the line. The extra 1 admits a
            // position just past the last byte.
            ASSERT_LE(diagnostic.column, contents.size() + 1);
            // Equal positions are allowed, because one spot can have two findings: "a:a[+a]a;a" in
            // the table above gives two at 1:1.
            ASSERT_TRUE(diagnostic.line > line ||
                        (diagnostic.line == line && diagnostic.column >= column));
            ASSERT_FALSE(diagnostic.message.empty());
            line = diagnostic.line;
            column = diagnostic.column;
        }
    }
}

// The automaton that diagnostics asks which keys beat others and which occur.
TEST(Diagnostics, KeyAutomatonAgreesWithPlainSearches) {
    randomText random(7);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> keyStore(random.number(0, 8));
        std::vector<std::string> textStore(random.number(0, 4));
        for (std::string& key : keyStore) {
            key = random.pick("ab+[", 0, 4);
        }
        for (std::string& text : textStore) {
            text = random.pick("ab+[", 0, 12);
        }
        // The views point into keyStore and textStore, so neither store may be changed or resized
        // from here to the end of the round.
        const std::vector<std::string_view> keys(keyStore.begin(), keyStore.end());
        const std::vector<std::string_view> texts(textStore.begin(), textStore.end());
        SCOPED_TRACE(::testing::PrintToString(keyStore) + " in " +
                     ::testing::PrintToString(textStore));
        const keyAutomaton automaton(keys);
        const std::vector<bool> occurs = automaton.keysIn(texts);
        for (std::size_t rule = 0; rule < keys.size(); ++rule) {
            std::size_t earliest = std::string_view::npos;
            // Finds the lowest earlier rule whose key is a prefix of this one; an equal key
            // counts. With keys "ab", "a", "abb" the third gives 0, not 1. Empty keys neither beat
            // nor are beaten, so for an empty key the result stays npos.
            for (std::size_t before = 0; before < rule && !keys[rule].empty(); ++before) {
                if (!keys[before].empty() &&
                    keys[rule].substr(0, keys[before].size()) == keys[before]) {
                    earliest = before;
                    break;
                }
            }
            bool standing = false;
            for (std::string_view text : texts) {
                // The check for an empty key is needed because find("") succeeds in every text,
                // while an empty key must count as not occurring.
                standing = standing || (!keys[rule].empty() && text.find(keys[rule]) != text.npos);
            }
            // A key matches at its own start, so the automaton may answer with the rule itself.
            // Only an index below `rule` means that it is beaten; the rule itself, a later one or
            // a negative answer for no match all become npos, as in the plain search.
            const int first = automaton.firstKeyAt(keys[rule], 0);
            EXPECT_EQ(first >= 0 && static_cast<std::size_t>(first) < rule
                          ? static_cast<std::size_t>(first)
                          : std::string_view::npos,
                      earliest)
                << rule;
            EXPECT_EQ(occurs[rule], standing) << rule;
        }
    }
}

// However small the batches of keys, down to one key each (which is searched
// for without the automaton), the keys tell the same as in one batch.
TEST(Diagnostics, BatchesOfAnySizeTellTheSame) {
    randomText random(29);
    for (int round = 0; round < 400; ++round) {
        // Keys of up to three letters from "ab" allow just 15 different ones, the empty key
        // included, so the large rounds consist mostly of copies, spread over many batches when
        // the budget is small.
        const int rules = round % 20 == 0 ? random.number(150, 300) : random.number(1, 40);
        std::string text = "{";
        for (int rule = 0; rule < rules; ++rule) {
            text += random.pick("ab", 0, 3) + ":" + random.pick("abx", 0, 4) + ";";
        }
        // Taken before "}" is added, so it is the index of that brace. For the single rule "ab:x;"
        // the text is "{ab:x;", `close` is 6, the rules span 1 to 6 and the string starts at 7.
        const std::size_t close = text.size();
        text += "}" + random.pick("abx", 0, 6);
        // Off in every third round, so that both settings are compared across the budgets.
        const bool unusedMatters = round % 3 != 0;
        // Each call fills its own `findings`, since inOrder is called on it as an rvalue and the
        // messages are moved out. Index and message are compared, so a finding at the wrong place
        // shows as well as a missing one.
        const auto told = [&](std::size_t budget) {
            findings found;
            checkKeysWithin(budget, text, 1, close, static_cast<std::size_t>(rules),
                            std::string_view(text).substr(close + 1), unusedMatters, found);
            std::vector<std::pair<std::size_t, std::string>> lines;
            for (finding& each : std::move(found).inOrder()) {
                lines.emplace_back(each.index, std::move(each.message));
            }
            return lines;
        };
        SCOPED_TRACE(text);
        // The reference answer, from a budget far above the few thousand characters that the
        // longest of these texts can have.
        const auto together = told(1 << 20);
        for (std::size_t budget : {1, 40, 100, 300}) {
            EXPECT_EQ(told(budget), together) << budget;
        }
    }
}

TEST(Diagnostics, AHundredThousandRulesAreAllChecked) {
    // Keys none of which is a prefix of another: comparing every key with
    // every other, and searching every value for each, would take minutes.
    // The last key stands in the string, so every rule must be looked at
    // for the count to come out right.
    std::string contents = "{";
    // The closing "k" is what keeps keys from being prefixes of each other: "k1" would begin
    // "k10", but "k1k" does not begin "k10k".
    for (int rule = 0; rule < 100000; ++rule) {
        contents += "k" + std::to_string(rule) + "k:a;";
    }
    // The "a" gives the string something to draw and click, so only unused keys are left to
    // report.
    contents += "}ak99999k";
    const std::vector<programDiagnostic> found = diagnoseProgram(contents);
    // Of the 100000 keys, 99999 are unused. The first hundred, "k0k" to "k99k", get a line each,
    // and one more line counts the other 99899.
    ASSERT_EQ(found.size(), 101u);
    EXPECT_EQ(found[99].message, "key \"k99k\" occurs neither in the string nor in any value");
    EXPECT_EQ(found.back().message,
              "and 99899 more keys that occur neither in the string nor in any value, from here "
              "on");
    // The counting line stands at the first key that got no line of its own; find counts from 0
    // and columns from 1.
    EXPECT_EQ(found.back().column, contents.find("k100k") + 1);
}

// Enough distinct keys that they are looked up in many batches: what beats a
// rule, and whether a key stands anywhere, must not depend on the batch a
// key falls in, nor on whether it is a copy of an earlier one.
TEST(Diagnostics, KeysFarApartAreCheckedAsIfTogether) {
    // A filler such as "f7x:af7x;" gives no finding: its key stands in its own value, the "a"
    // draws, and the closing "x" keeps "f1x" from being a prefix of "f10x".
    const auto fillers = [](int from, int to) {
        std::string rules;
        for (int i = from; i < to; ++i) {
            const std::string key = "f" + std::to_string(i) + "x";
            rules += key + ":a" + key + ";";
        }
        return rules;
    };
    // Rules that affect each other are set thousands of fillers apart. The string holds "m", "mm",
    // "mmz" and "dup" but neither "lone" nor "loner", so only those two can be reported as unused.
    const std::string contents = "{" + fillers(0, 5) + "lone:a;dup:a;" + fillers(5, 30000) +
                                 "m:a;" + fillers(30000, 40000) + "mm:a;" + fillers(40000, 60000) +
                                 "dup:a;dup:a;lone:a;loner:a;mmz:a;}admmzdup";
    std::vector<std::pair<std::size_t, std::string>> expected;
    // Turns an index into a column. The calls below must be in file order, since the lists are
    // compared element by element.
    const auto expect = [&](std::size_t at, const std::string& message) {
        expected.emplace_back(at + 1, message);
    };
    const auto neverApplies = [](const std::string& key, const std::string& by) {
        return "rule \"" + key + "\" never applies: rule \"" + by + "\" before it matches first";
    };
    const auto unused = [](const std::string& key) {
        return "key \"" + key + "\" occurs neither in the string nor in any value";
    };
    expect(contents.find("lone:"), unused("lone"));
    expect(contents.find("mm:"), neverApplies("mm", "m"));
    // Searching from "mm:" skips the first "dup", which is in use and unbeaten. The offsets below
    // add up the rules after it: "dup:a;" is 6 long, "lone:a;" 7 and "loner:a;" 8, which gives 6,
    // 12, 19 and 27.
    const std::size_t tail = contents.find("dup:", contents.find("mm:"));
    expect(tail, neverApplies("dup", "dup"));
    expect(tail + 6, neverApplies("dup", "dup"));
    // A rule with two findings at one position gives the beaten one first, then the unused key.
    expect(tail + 12, neverApplies("lone", "lone"));
    expect(tail + 12, unused("lone"));
    expect(tail + 19, neverApplies("loner", "lone"));
    expect(tail + 19, unused("loner"));
    // Both "m" and "mm" are prefixes of "mmz"; the message must name the earlier rule.
    expect(tail + 27, neverApplies("mmz", "m"));

    std::vector<std::pair<std::size_t, std::string>> found;
    for (const programDiagnostic& diagnostic : diagnoseProgram(contents)) {
        EXPECT_EQ(diagnostic.line, 1u);
        found.emplace_back(diagnostic.column, diagnostic.message);
    }
    EXPECT_EQ(found, expected);
}

// Past a hundred findings of one kind, one line at the first of the rest
// says how many more there are; other kinds are counted on their own.
TEST(Diagnostics, PastAHundredOfAKindOneLineCountsTheRest) {
    const auto repeated = [](std::size_t times, const std::string& rule) {
        std::string rules;
        for (std::size_t i = 0; i < times; ++i) {
            rules += rule;
        }
        return rules;
    };
    // The columns follow from the rule lengths. After "{", a hundred ":a;" take 300 characters, so
    // the 101st starts at index 301, column 302. After "{a:a;", a hundred rules of four end at
    // index 405, column 406, and the value of the next one is two further on, at 408.
    const struct {
        std::string contents;
        std::string more; // the last line, empty when there is none
        // Zero leaves the number of lines unchecked, for a row where other kinds of finding may
        // add their own.
        std::size_t lines;
    } cases[] = {
        {"{" + repeated(100, ":a;") + "}a", "", 100},
        {"{" + repeated(101, ":a;") + "}a",
         "p:1:302: and 1 more rules with an empty key, from here on", 101},
        {"{a:a;" + repeated(300, "a:a;") + "}a",
         "p:1:406: and 200 more rules that never apply, from here on", 101},
        {"{a:a;" + repeated(150, "a:+;") + "}a",
         // Each rule both never applies and draws nothing: a hundred of each.
         "p:1:408: and 50 more values that draw nothing, from here on", 202},
        // Without a block, clicks rewrite the rules themselves.
        {repeated(1000, "a:aa;"),
         "p:1:501: and 900 more rules that grow with every click on them, from here on", 0},
    };
    for (const auto& row : cases) {
        // The contents run to thousands of characters; the start is enough to tell the rows apart.
        SCOPED_TRACE(row.contents.substr(0, 20));
        const std::vector<std::string> lines = linesFor(row.contents);
        if (row.lines != 0) {
            EXPECT_EQ(lines.size(), row.lines);
        }
        if (row.more.empty()) {
            EXPECT_EQ(lines.back().find(" more "), std::string::npos) << lines.back();
        } else {
            // Searched for among all lines, since findings of another kind can stand after the
            // counting line.
            EXPECT_NE(std::find(lines.begin(), lines.end(), row.more), lines.end())
                << testing::PrintToString(lines);
        }
    }
}

TEST(Diagnostics, JoinsLinesExactlyAsLoadingDoes) {
    // The expected text is not written out but taken from readProgramText, so the two ways of
    // joining cannot drift apart. The cases include a carriage return without a line feed and two
    // in front of one.
    for (const std::string contents :
         {"ab\ncd", "ab\r\ncd\r\n", "\n\nab\n\n", "a\rb\r", "\r\n", "", "x\r\r\ny"}) {
        SCOPED_TRACE(contents);
        std::istringstream stream(contents);
        std::string line;
        std::string buff;
        std::string reason;
        ASSERT_TRUE(readProgramText(stream, line, buff, reason));
        EXPECT_EQ(joinedLines(contents).text(), line);
    }
    // An index per spot: in the line, on an empty line's next line, past the
    // end (on the last line that holds a character) and far past it.
    const std::string contents = "ab\r\n\ncd\n\n";
    const std::vector<fileSpot> spots = joinedLines(contents).spotsOf({0, 1, 2, 3, 4, 9});
    const std::vector<std::pair<std::size_t, std::size_t>> expected = {{1, 1}, {1, 2}, {3, 1},
                                                                       {3, 2}, {3, 3}, {3, 3}};
    // Stops here on a wrong count, as the loop indexes `expected` by the positions in `spots`.
    ASSERT_EQ(spots.size(), expected.size());
    for (std::size_t at = 0; at < spots.size(); ++at) {
        EXPECT_EQ(std::make_pair(spots[at].line, spots[at].column), expected[at]) << at;
    }
    EXPECT_EQ(joinedLines("\n\n").spotsOf({0})[0].line, 1u) << "nothing to stand on";
}

} // namespace
