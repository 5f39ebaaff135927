/*
 * Checks the CodePage byte tables. For five code pages, every byte must decode to one character,
 * agree with glibc's iconv where iconv defines that byte, and encode back to itself. Slovak text
 * must round-trip through CP852 and CP1250 while unmappable characters become '?', and language
 * driver bytes must select the expected page.
 */
#include "engine/dbase/CodePage.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// The character glibc's iconv gives for one byte, or -1 when the code page leaves it undefined.
int iconvChar(const char* codePage, unsigned char byte)
{
    // Converting to little-endian UTF-32 makes one character come out as exactly four bytes.
    iconv_t cd = iconv_open("UTF-32LE", codePage);
    EXPECT_NE(cd, iconv_t(-1)) << codePage;
    char in[1] = {char(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Fails when iconv rejects the byte or doesn't write exactly one character; outLeft dropping
    // from 8 to 4 means one was written.
    if (rc == size_t(-1) || outLeft != 4)
        return -1;
    // Rebuilds the code point from the three low bytes, least significant first.
    return int(quint8(out[0]) | quint8(out[1]) << 8 | quint8(out[2]) << 16);
}

class CodePageTable : public testing::TestWithParam<std::pair<CodePage::Id, const char*>>
{
};

TEST_P(CodePageTable, MatchesIconvAndRoundTrips)
{
    const CodePage cp(GetParam().first);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString decoded = cp.decode(&byte, 1);
        // Each of the 256 bytes must decode to exactly one character.
        ASSERT_EQ(decoded.size(), 1);
        const int expected = iconvChar(GetParam().second, uchar(b));
        // Bytes iconv leaves undefined skip the comparison but must still round-trip below.
        if (expected >= 0)
            EXPECT_EQ(int(decoded.at(0).unicode()), expected) << GetParam().second << " byte " << b;
        EXPECT_EQ(cp.encode(decoded), QByteArray(1, byte)) << GetParam().second << " byte " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, CodePageTable,
                         testing::Values(std::make_pair(CodePage::Cp852, "CP852"),
                                         std::make_pair(CodePage::Cp1250, "CP1250"),
                                         std::make_pair(CodePage::Cp437, "CP437"),
                                         std::make_pair(CodePage::Cp850, "CP850"),
                                         std::make_pair(CodePage::Cp1252, "CP1252")));

TEST(CodePage, SlovakTextRoundTripsAndUnmappableBecomesQuestionMark)
{
    const QString slovak = QStringLiteral("ľščťžýáíéúäôňďĺŕó ĽŠČŤŽÝÁÍÉÚÄÔŇĎĹŔÓ");
    for (const CodePage::Id id : {CodePage::Cp852, CodePage::Cp1250}) {
        const CodePage cp(id);
        EXPECT_EQ(cp.decode(cp.encode(slovak)), slovak) << cp.name().toStdString();
        // Euro sign (not in CP852), a CJK letter, and a character outside the BMP.
        const QByteArray bytes = cp.encode(QStringLiteral("a漢b😀c"));
        EXPECT_EQ(bytes, QByteArray("a?b?c")) << cp.name().toStdString();
        // Unmappable text must not produce the bytes 0x1A or 0x7F.
        EXPECT_FALSE(cp.encode(QStringLiteral("€✓")).contains('\x1A'));
        EXPECT_FALSE(cp.encode(QStringLiteral("€✓")).contains('\x7F'));
    }
    EXPECT_EQ(CodePage(CodePage::Cp852).encode(QStringLiteral("€")), QByteArray("?"));
}

TEST(CodePage, LanguageDriverByteSelectsCodePage)
{
    const struct
    {
        quint8 driver;
        CodePage::Id id;
    } cases[] = {{0x00, CodePage::Cp852},  {0x64, CodePage::Cp852},  {0x1F, CodePage::Cp852},
                 {0xC8, CodePage::Cp1250}, {0x01, CodePage::Cp437},  {0x02, CodePage::Cp850},
                 {0x03, CodePage::Cp1252}, {0x57, CodePage::Cp1252}, {0x65, CodePage::Cp852}};
    // Besides 0x64, the bytes 0x00, 0x1F and 0x65 also select Cp852, so several bytes lead to one
    // page.
    for (const auto& c : cases)
        EXPECT_EQ(CodePage::forLanguageDriver(c.driver).id(), c.id) << int(c.driver);
    // In the other direction each page gives back a single byte: 0x64 for Cp852 and 0xC8 for
    // Cp1250.
    EXPECT_EQ(CodePage(CodePage::Cp852).languageDriver(), 0x64);
    EXPECT_EQ(CodePage(CodePage::Cp1250).languageDriver(), 0xC8);
}

} // namespace
