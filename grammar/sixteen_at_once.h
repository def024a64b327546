// Sixteen characters of a rewrite read at once, with SSE2: the depth they
// leave, and for each the word it puts in its place, where none of them is
// sent on to the full step and no branch closes among them.
//
//     sixteenKeys keys;                  // filled by rulePieces
//     sixteenChars block = readSixteen(at, depth, keys);
//     if (block.fails == 0) { ... block.index<k>() for k in 0..15 ... }
//
// The characters sent on are named, at most `mostSent` of them; so are the
// keys of two characters taken here, at most `mostPairs`, whose characters
// become the word of their rule and an empty word. Where more would be
// needed, `usable` is false and no block is read. Reads 17 characters.
// Without SSE2, `readable` is false and every block fails.
//
// A rewrite that keeps most characters as they are, and only asks of each
// whether it may be kept, reads them sixteen at once too:
//
//     keptSixteen block = readKeptSixteen(at, depth, kinds); // kinds: see keptKind
#pragma once

#if defined(__SSE2__)
#define SPROUT_SIXTEEN_AT_ONCE 1
#include <emmintrin.h>
#else
#define SPROUT_SIXTEEN_AT_ONCE 0
#endif

#include <cstddef>

struct sixteenKeys {
    static constexpr bool readable = SPROUT_SIXTEEN_AT_ONCE;
    static constexpr int mostSent = 4;
    static constexpr int mostPairs = 4;
    // The word indices past the characters': the value of pair j, then an
    // empty word for the second character of a pair.
    static constexpr unsigned pairWord = 256;
    static constexpr unsigned emptyWord = pairWord + mostPairs;
    static constexpr std::size_t words = emptyWord + 1;

    bool usable = false;
    int sent = 0;
    int pairs = 0;
#if SPROUT_SIXTEEN_AT_ONCE
    // Each character sixteen times over, as the block compares them.
    __m128i sentChars[mostSent];
    __m128i firsts[mostPairs];
    __m128i seconds[mostPairs];
#endif

    void addSent([[maybe_unused]] unsigned char c) {
#if SPROUT_SIXTEEN_AT_ONCE
        sentChars[sent] = _mm_set1_epi8(static_cast<char>(c));
#endif
        ++sent;
    }
    void addPair([[maybe_unused]] unsigned char first, [[maybe_unused]] unsigned char second) {
#if SPROUT_SIXTEEN_AT_ONCE
        firsts[pairs] = _mm_set1_epi8(static_cast<char>(first));
        seconds[pairs] = _mm_set1_epi8(static_cast<char>(second));
#endif
        ++pairs;
    }
};

#if SPROUT_SIXTEEN_AT_ONCE
struct sixteenChars {
    __m128i low;    // the word indices of the first eight, as 16-bit lanes
    __m128i high;   // and of the last eight
    unsigned fails; // a bit for each character that must take the long way
    long long depthAfter;
    bool carry; // the last one begins a pair, so the character after it is taken too

    template <int k> unsigned index() const {
        return static_cast<unsigned>(k < 8 ? _mm_extract_epi16(low, k & 7)
                                           : _mm_extract_epi16(high, k & 7));
    }
};

// The depth after each character, relative to the depth before the first.
inline __m128i depthPrefix(__m128i changes) {
    changes = _mm_add_epi8(changes, _mm_slli_si128(changes, 1));
    changes = _mm_add_epi8(changes, _mm_slli_si128(changes, 2));
    changes = _mm_add_epi8(changes, _mm_slli_si128(changes, 4));
    return _mm_add_epi8(changes, _mm_slli_si128(changes, 8));
}

// Each character's depth change: 1 for "[", -1 for "]".
inline __m128i bracketChanges(__m128i chars) {
    return _mm_sub_epi8(_mm_cmpeq_epi8(chars, _mm_set1_epi8(']')),
                        _mm_cmpeq_epi8(chars, _mm_set1_epi8('[')));
}

// Where the branch closes among sixteen depth changes, as bits, and the
// depth they leave.
struct sixteenDepths {
    unsigned closes;
    long long after;
};
inline sixteenDepths depthsOfSixteen(__m128i changes, long long depth) {
    const __m128i prefix = depthPrefix(changes);
    // No depth change of sixteen characters reaches below -16.
    const char room = static_cast<char>(depth < 16 ? -depth : -16);
    const __m128i closes = _mm_cmpgt_epi8(_mm_set1_epi8(room), prefix);
    const auto last = static_cast<signed char>(_mm_cvtsi128_si32(_mm_srli_si128(prefix, 15)));
    return {static_cast<unsigned>(_mm_movemask_epi8(closes)), depth + last};
}

inline __m128i sentAmong(__m128i chars, const sixteenKeys& keys) {
    __m128i sent = _mm_setzero_si128();
    for (int i = 0; i < keys.sent; ++i) {
        sent = _mm_or_si128(sent, _mm_cmpeq_epi8(chars, keys.sentChars[i]));
    }
    return sent;
}

// Where a pair begins, one more than its number; 0 elsewhere.
inline __m128i pairsAmong(__m128i chars, __m128i next, const sixteenKeys& keys) {
    __m128i numbers = _mm_setzero_si128();
    for (int j = 0; j < keys.pairs; ++j) {
        const __m128i pair = _mm_and_si128(_mm_cmpeq_epi8(chars, keys.firsts[j]),
                                           _mm_cmpeq_epi8(next, keys.seconds[j]));
        numbers = _mm_or_si128(numbers, _mm_and_si128(pair, _mm_set1_epi8(char(j + 1))));
    }
    return numbers;
}

// guarded by bench/grammar_bench.cpp: BM_rewriteWholeString
inline sixteenChars readSixteen(const char* at, long long depth, const sixteenKeys& keys) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i zero = _mm_setzero_si128();
    const __m128i numbers = pairsAmong(chars, next, keys);
    const __m128i matched = _mm_cmpgt_epi8(numbers, zero);
    // The second character of a pair is taken with the first: no word and
    // no depth of its own. One that begins a pair itself is left to the
    // long way, which reads them in order.
    const __m128i taken = _mm_slli_si128(matched, 1);
    const __m128i other = _mm_or_si128(matched, taken);
    const __m128i number = _mm_or_si128(
        numbers, _mm_and_si128(taken, _mm_set1_epi8(char(sixteenKeys::mostPairs + 1))));
    const __m128i chosen = _mm_or_si128(_mm_andnot_si128(other, chars), number);
    // Where a pair stands, 255 is added, which takes its number to its word.
    const __m128i low =
        _mm_add_epi16(_mm_unpacklo_epi8(chosen, zero), _mm_unpacklo_epi8(other, zero));
    const __m128i high =
        _mm_add_epi16(_mm_unpackhi_epi8(chosen, zero), _mm_unpackhi_epi8(other, zero));
    const sixteenDepths depths =
        depthsOfSixteen(_mm_andnot_si128(taken, bracketChanges(chars)), depth);
    const __m128i fails = _mm_or_si128(sentAmong(chars, keys), _mm_and_si128(matched, taken));
    return {low, high, static_cast<unsigned>(_mm_movemask_epi8(fails)) | depths.closes,
            depths.after, (_mm_movemask_epi8(matched) & 0x8000) != 0};
}
#endif

// What a rewrite that keeps characters knows of each, for a block of them.
enum keptKind : unsigned char {
    keptAsItIs = 0,    // kept whatever follows it
    keptUnlessKey = 1, // kept unless one of the keys asked of separately begins there
    notKept = 2,       // to be looked at on its own
};

struct keptSixteen {
    unsigned fails;     // a bit for each character not kept, or where the branch closes
    unsigned unlessKey; // a bit for each kept unless a key begins there
    long long depthAfter;
    bool carry = false; // as a block of sixteenChars, never
    template <int> unsigned index() const { return 0; }
};

#if SPROUT_SIXTEEN_AT_ONCE
// guarded by bench/grammar_families_bench.cpp: BM_manyKeysWithoutBlockOfItsCharacters
inline keptSixteen readKeptSixteen(const char* at, long long depth, const keptKind* kinds) {
    // The kinds gathered two at a time into a vector, so that they are told
    // apart by two compares rather than a shift for each.
    const auto* chars8 = reinterpret_cast<const unsigned char*>(at);
    __m128i kind = _mm_setzero_si128();
    kind = _mm_insert_epi16(kind, kinds[chars8[0]] | kinds[chars8[1]] << 8, 0);
    kind = _mm_insert_epi16(kind, kinds[chars8[2]] | kinds[chars8[3]] << 8, 1);
    kind = _mm_insert_epi16(kind, kinds[chars8[4]] | kinds[chars8[5]] << 8, 2);
    kind = _mm_insert_epi16(kind, kinds[chars8[6]] | kinds[chars8[7]] << 8, 3);
    kind = _mm_insert_epi16(kind, kinds[chars8[8]] | kinds[chars8[9]] << 8, 4);
    kind = _mm_insert_epi16(kind, kinds[chars8[10]] | kinds[chars8[11]] << 8, 5);
    kind = _mm_insert_epi16(kind, kinds[chars8[12]] | kinds[chars8[13]] << 8, 6);
    kind = _mm_insert_epi16(kind, kinds[chars8[14]] | kinds[chars8[15]] << 8, 7);
    const auto fails = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(kind, _mm_set1_epi8(char(notKept)))));
    const auto unlessKey = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(kind, _mm_set1_epi8(char(keptUnlessKey)))));
    const sixteenDepths depths = depthsOfSixteen(
        bracketChanges(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))), depth);
    return {fails | depths.closes, unlessKey, depths.after};
}
#else
// Without SSE2 no block is read.
inline keptSixteen readKeptSixteen(const char*, long long depth, const keptKind*) {
    return {~0U, 0, depth};
}

struct sixteenChars {
    unsigned fails = ~0U;
    long long depthAfter = 0;
    bool carry = false;

    template <int> unsigned index() const { return 0; }
};

inline sixteenChars readSixteen(const char*, long long, const sixteenKeys&) {
    return {};
}
#endif
