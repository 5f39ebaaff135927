#pragma once

#include <QString>

// Slovak alphabetical order: ä after a, č after c, "ch" after h, ô after o, š after s, ž after z;
// other accents (á, ď, é, í, ľ, ĺ, ň, ó, ŕ, ť, ú, ý) sort with their base letter and decide only
// between words that are otherwise equal; then lower case before upper case. Digits come
// before letters, blanks and punctuation before digits.
class SlovakCollation
{
public:
    static int compare(const QString& a, const QString& b);
    static int compareUtf8(const char* a, int lenA, const char* b, int lenB);
};
