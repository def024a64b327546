// Rewrites of texts of millions of characters, long enough to be measured
// and written in several parts at once, against the reference.
//
// The string to draw is a row of short balanced pieces, each ending in "x",
// which no key holds: no match runs from one piece into the next and every
// piece starts at depth 0, so each piece is rewritten as it would be alone
// and the reference only ever sees one piece at a time.
#include "grammar/grammar.h"
#include "grammar/text_limit.h"
#include "tests/support/literal_grammar.h"
#include "tests/support/random_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t longText = 6000000;

class pieceRow {
  public:
    explicit pieceRow(unsigned seed) : random_(seed) {}

    // Keys begin with any symbol; after that they hold no bracket, so every
    // bracket is examined and the pieces stay balanced. The last rule makes
    // sure that every "a" changes.
    std::string rules() {
        std::string block = "{";
        for (int i = random_.number(1, 6); i > 0; --i) {
            block += random_.pick("ab+-[]", 1, 1) + random_.pick("ab+-", 0, 2) + ":" +
                     random_.pick("ab+-[]", 0, 20) + ";";
        }
        return block + "a:b[-a];}";
    }

    std::string piece() {
        std::string chosen;
        for (int i = random_.number(0, 12); i > 0; --i) {
            chosen += random_.number(0, 5) == 0 ? "[" + random_.pick("ab+-", 0, 4) + "]"
                                                : random_.pick("aab+-", 1, 1);
        }
        return chosen + "x";
    }

  private:
    randomText random_;
};

// A long text from a few distinct pieces, and what a rewrite from the first
// symbol makes of it; `closeAfter` pieces in, a stray "]" ends the branch.
struct longCase {
    std::string text;
    std::string expected;
};

longCase rowOfPieces(unsigned seed, std::size_t closeAfter) {
    pieceRow row(seed);
    const std::string block = row.rules();
    std::vector<std::string> pieces;
    std::vector<std::string> rewritten;
    for (int i = 0; i < 16; ++i) {
        pieces.push_back(row.piece());
        rewritten.push_back(literalGrammar::rewriteBranch(block + pieces.back(), block.size())
                                .substr(block.size()));
    }
    longCase made{block, block};
    std::minstd_rand order(seed);
    for (std::size_t count = 0; made.text.size() < longText; ++count) {
        std::size_t which = order() % pieces.size();
        if (count == closeAfter) {
            made.text += "]";
            made.expected += "]";
        }
        made.text += pieces[which];
        made.expected += count < closeAfter ? rewritten[which] : pieces[which];
    }
    return made;
}

TEST(GrammarLongTextRewrite, AgreesWithTheReferencePieceByPiece) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        longCase made = rowOfPieces(seed, static_cast<std::size_t>(-1));
        std::string block = made.text.substr(0, made.text.find('}') + 1);
        ASSERT_EQ(rewriteBranch(made.text, 0), made.expected) << "rules " << block;
    }
}

// The "]" that closes the branch falls into different parts of the text.
TEST(GrammarLongTextRewrite, StopsAtTheClosingBracketWhereverItFalls) {
    for (std::size_t closeAfter : {0, 1, 90000, 300000, 512345, 550000}) {
        longCase made = rowOfPieces(7, closeAfter);
        ASSERT_EQ(rewriteBranch(made.text, 0), made.expected) << "closed after " << closeAfter;
    }
}

// Keys that could run across any place where the text might be split.
TEST(GrammarLongTextRewrite, KeysOfRepeatedCharacters) {
    const std::string block = "{aa:b;ab:[c];a:d;}";
    std::string text = block + std::string(2999999, 'a') + "b" + std::string(3000001, 'a');
    std::string expected =
        block + std::string(1499999, 'b') + "[c]" + std::string(1500000, 'b') + "d";
    EXPECT_EQ(rewriteBranch(text, 0), expected);
}

// Keys too long to compare one by one, over windows of the text: only the
// one place where the long key stands takes it.
TEST(GrammarLongTextRewrite, LongKeysFoundAtTheirOnePlace) {
    const std::string block = "{" + std::string(40, 'a') + "b:X;a:y;}";
    std::string text = block + std::string(3000000, 'a') + "b" + std::string(3000000, 'a');
    std::string expected = block + std::string(3000000 - 40, 'y') + "X" + std::string(3000000, 'y');
    EXPECT_EQ(rewriteBranch(text, 0), expected);
}

// Texts under a million characters after their first few hundred thousand
// are written in one pass into room guessed from how those grew: here the
// guess is far too small, far too large, or right until a late "]".
struct guessCase {
    const char* name;
    std::string text;
    std::string expected;
};

std::vector<guessCase> misleadingStarts() {
    const std::string block = "{a:aaaaaa;b:;}";
    const std::string plain(300000, 'x');
    return {
        {"growth only after the start", block + plain + std::string(600000, 'a'),
         block + plain + std::string(3600000, 'a')},
        {"growth only at the start", block + std::string(300000, 'a') + std::string(600000, 'x'),
         block + std::string(1800000, 'a') + std::string(600000, 'x')},
        {"shrinking after the start", block + plain + std::string(600000, 'b') + "a",
         block + plain + "aaaaaa"},
        {"closed late", block + plain + std::string(500000, 'a') + "]" + std::string(1000, 'a'),
         block + plain + std::string(3000000, 'a') + "]" + std::string(1000, 'a')},
    };
}

TEST(GrammarLongTextRewrite, RoomGuessedFromTheStartIsMadeExactWhereItMisses) {
    for (const guessCase& c : misleadingStarts()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(rewriteBranch(c.text, 0), c.expected);
        // Refused a character short, with the size it would have had.
        try {
            rewriteBranchWithin(c.text, 0, c.expected.size() - 1);
            ADD_FAILURE() << "not refused";
        } catch (const rewriteTooLong& refusal) {
            EXPECT_EQ(refusal.needed(), c.expected.size());
        }
    }
}

// The ";" after the branch makes rule 1 "end", whose value is read from the
// text as it stands: a long branch without "end" is still written straight,
// and one with "end" at its end is rewritten lookup by lookup.
TEST(GrammarLongTextRewrite, ValueReadPastTheBlockOnlyWhereItsKeyStands) {
    const std::string block = "{a:aa;}";
    const std::string many(300000, 'a');
    EXPECT_EQ(rewriteBranch(block + many + ";b", 0), block + many + many + ";b");
    EXPECT_EQ(rewriteBranch(block + many + ";end", 0), block + many + many + ";{a:aa");
}

} // namespace
