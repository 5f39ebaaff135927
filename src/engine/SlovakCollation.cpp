/*
 * Gives each character a three-level weight (letter position, accent, case) and compares texts
 * level by level. It works both on QString and on the UTF-8 bytes SQLite passes. Both paths read
 * "ch" or "Ch" as one letter between h and i. A shared table holds precomputed weights for the
 * lower code points. compareUtf8 first compares raw bytes, then compares primary weights one by
 * one, and weighs both texts fully only when those tie. Any tie that remains is broken by code
 * order, so only identical texts compare equal.
 */
#include "SlovakCollation.h"

#include <QVarLengthArray>
#include <array>
#include <cstring>

namespace {

struct Weight
{
    quint32 primary;
    quint16 secondary;
    quint8 tertiary;
};

// Letters get primaries from 1000 in steps of 10, which leaves room between neighbours: a is 1000,
// ä is 1010, h is 1090 and i is 1100.
constexpr quint32 LetterBase = 1000;
// Primary letters in order; "ch" is handled apart (it follows h).
const char16_t* const Alphabet = u"aäbcčdefghijklmnoôpqrsštuvwxyzž";
// 1000 + 90 + 5 = 1095, halfway between h at 1090 and i at 1100.
constexpr quint32 ChPrimary = LetterBase + 10 * 9 + 5; // between h (index 9) and i (index 10)

class WeightTable
{
public:
    // Built once, on first use through table(). Code points below the table's size are looked up;
    // higher ones are computed again on each call.
    WeightTable()
    {
        for (char32_t c = 0; c < m_table.size(); ++c)
            m_table[c] = compute(c);
    }

    Weight weight(char32_t c) const
    {
        if (c < m_table.size())
            return m_table[c];
        return compute(c);
    }

private:
    static int alphabetIndex(char16_t lower)
    {
        for (int i = 0; Alphabet[i]; ++i)
            if (Alphabet[i] == lower)
                return i;
        return -1;
    }

    // The order of the checks fixes the ranges. Code points above 0xFFFF sort after everything
    // (200000 + c). Non-letters keep their code up to 900, which puts them below digits. Digits 0
    // to 9 take 980 to 989, below the first letter at 1000. Alphabet letters take their own slot.
    // Other letters with a decomposable lower form take their base letter's slot, with the lower
    // form as secondary. The rest go at 100000 + code, after the alphabet.
    static Weight compute(char32_t c)
    {
        if (c > 0xFFFF)
            return {200000 + quint32(c), 0, 0};
        const QChar ch{char16_t(c)};
        if (!ch.isLetterOrNumber())
            return {quint32(c < 900 ? c : 900), 0, 0};
        if (ch.isDigit())
            return {LetterBase - 20 + quint32(ch.digitValue()), 0, 0};
        const char16_t lower = ch.toLower().unicode();
        // Upper case gets tertiary 1, so "a" sorts before "A" when everything else is equal.
        const quint8 tertiary = ch.isUpper() ? 1 : 0;
        int index = alphabetIndex(lower);
        if (index >= 0)
            return {LetterBase + 10 * quint32(index), 0, tertiary};
        // For example, á decomposes to a plus an accent: it gets primary 1000 like a and secondary
        // U+00E1, so "a" < "á" < "b".
        const QString decomposed = QChar(lower).decomposition();
        if (!decomposed.isEmpty()) {
            index = alphabetIndex(decomposed.at(0).toLower().unicode());
            if (index >= 0)
                return {LetterBase + 10 * quint32(index), quint16(lower), tertiary};
        }
        return {100000 + quint32(lower), 0, tertiary};
    }

    std::array<Weight, 0x250> m_table;
};

const WeightTable& table()
{
    static const WeightTable t;
    return t;
}

using Weights = QVarLengthArray<Weight, 64>;

// Reads one character ahead through next(), which returns 0xFFFFFFFF at the end. A c or C directly
// followed by h or H emits the ch weight and consumes both characters, keeping the case of the c.
template <typename Next> void weigh(Weights& out, Next next)
{
    const WeightTable& t = table();
    char32_t c = next();
    while (c != 0xFFFFFFFF) {
        char32_t following = next();
        if ((c == 'c' || c == 'C') && (following == 'h' || following == 'H')) {
            out.append({ChPrimary, 0, quint8(c == 'C' ? 1 : 0)});
            c = next();
            continue;
        }
        out.append(t.weight(c));
        c = following;
    }
}

// The weights of UTF-8 text one by one ("ch" is one weight), for comparisons that can stop at
// the first differing letter.
class Utf8Weights
{
public:
    Utf8Weights(const char* s, int len) : m_s(s), m_len(len) {}

    bool next(Weight& w)
    {
        char32_t c = m_hasPending ? m_pending : decode();
        m_hasPending = false;
        if (c == End)
            return false;
        // The character after a c must be read to spot "ch". When it is not h, it is kept in
        // m_pending and returned by the next call instead of being decoded again.
        if (c == 'c' || c == 'C') {
            const char32_t following = decode();
            if (following == 'h' || following == 'H') {
                w = {ChPrimary, 0, quint8(c == 'C' ? 1 : 0)};
                return true;
            }
            m_pending = following;
            m_hasPending = true;
        }
        w = table().weight(c);
        return true;
    }

private:
    static constexpr char32_t End = 0xFFFFFFFF;

    char32_t decode()
    {
        if (m_i >= m_len)
            return End;
        const auto b = static_cast<unsigned char>(m_s[m_i]);
        if (b < 0x80) {
            ++m_i;
            return b;
        }
        // The lead byte gives the count of continuation bytes and its own payload bits; each
        // continuation byte adds six bits. For č, the bytes C4 8D give (0x04 << 6) | 0x0D = 0x10D.
        // A sequence cut off by the end of the text yields what was read so far.
        const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra == 3 ? (b & 0x07) : extra == 2 ? (b & 0x0F) : (b & 0x1F);
        ++m_i;
        for (int k = 0; k < extra && m_i < m_len; ++k, ++m_i)
            c = (c << 6) | (static_cast<unsigned char>(m_s[m_i]) & 0x3F);
        return c;
    }

    const char* m_s;
    int m_len;
    int m_i = 0;
    char32_t m_pending = 0;
    bool m_hasPending = false;
};

void weighUtf8(Weights& out, const char* s, int len)
{
    Utf8Weights weights(s, len);
    Weight w;
    while (weights.next(w))
        out.append(w);
}

// The primary weights compared letter by letter: most texts differ early, and then the whole
// weighing of both is not needed. Returns 0 when the primary weights are all equal and of the
// same count (secondary and tertiary weights decide then).
int comparePrimaryUtf8(const char* a, int lenA, const char* b, int lenB)
{
    Utf8Weights wa(a, lenA), wb(b, lenB);
    Weight x, y;
    for (;;) {
        const bool hasA = wa.next(x);
        const bool hasB = wb.next(y);
        if (!hasA || !hasB)
            return hasA == hasB ? 0 : (hasA ? 1 : -1);
        if (x.primary != y.primary)
            return x.primary < y.primary ? -1 : 1;
    }
}

void weighString(Weights& out, const QString& s)
{
    int i = 0;
    weigh(out, [&]() -> char32_t {
        if (i >= s.size())
            return 0xFFFFFFFF;
        return s.at(i++).unicode();
    });
}

// Primaries over the common length decide first, then the count of weights. So "Ca" sorts before
// "cab" even though its C is upper case. Only texts of equal weight count reach the accent
// comparison and then the case comparison.
int compareWeights(const Weights& a, const Weights& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i].primary != b[i].primary)
            return a[i].primary < b[i].primary ? -1 : 1;
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < n; ++i)
        if (a[i].secondary != b[i].secondary)
            return a[i].secondary < b[i].secondary ? -1 : 1;
    for (qsizetype i = 0; i < n; ++i)
        if (a[i].tertiary != b[i].tertiary)
            return a[i].tertiary < b[i].tertiary ? -1 : 1;
    return 0;
}

} // namespace

int SlovakCollation::compare(const QString& a, const QString& b)
{
    Weights wa, wb;
    weighString(wa, a);
    weighString(wb, b);
    const int c = compareWeights(wa, wb);
    if (c != 0)
        return c;
    // Equal weights can still come from different texts, such as two punctuation marks both capped
    // at 900. Code-unit order then gives a stable answer.
    return a < b ? -1 : (b < a ? 1 : 0);
}

int SlovakCollation::compareUtf8(const char* a, int lenA, const char* b, int lenB)
{
    // Identical bytes compare equal without any weighing.
    if (lenA == lenB && std::memcmp(a, b, size_t(lenA)) == 0)
        return 0;
    // A difference in a primary weight or in length decides here, without building the weight
    // arrays.
    if (const int primary = comparePrimaryUtf8(a, lenA, b, lenB))
        return primary;
    Weights wa, wb;
    weighUtf8(wa, a, lenA);
    weighUtf8(wb, b, lenB);
    const int c = compareWeights(wa, wb);
    if (c != 0)
        return c;
    // Final tie break on bytes. UTF-8 byte order follows code point order, and on a shared prefix
    // the shorter text sorts first.
    const int n = std::min(lenA, lenB);
    const int m = std::memcmp(a, b, size_t(n));
    if (m != 0)
        return m < 0 ? -1 : 1;
    return lenA < lenB ? -1 : (lenA > lenB ? 1 : 0);
}
