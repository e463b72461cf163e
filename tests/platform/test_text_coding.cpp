// Text read from files as UTF-8: what is UTF-8 stays as it is, anything else is read in the
// Windows Western code page (the bytes and characters below are those of the code page's
// published table), and cuts never split a character.
#include "platform/TextCoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace textcoding;

TEST(TextCoding, Utf8StaysAndOtherTextIsReadInTheWesternCodePage)
{
    const struct
    {
        const char* what;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"plain ASCII", "TANBARK 045421", "TANBARK 045421"},
        {"UTF-8 already", "CA\xC3\x91ON", "CA\xC3\x91ON"},
        {"UTF-8 of four bytes", "\xF0\x9F\x94\xA5", "\xF0\x9F\x94\xA5"},
        {"Latin-1 N with tilde", "CA\xD1ON", "CA\xC3\x91ON"},
        {"Latin-1 at the end", "JOS\xC9", "JOS\xC3\x89"},
        {"a lead byte without its tail", "ABC\xC3", "ABC\xC3\x83"},
        {"the code page's additions",
         "\x93"
         "Big\x94 \x80 \x96",
         "\xE2\x80\x9C"
         "Big\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\x93"},
        {"an unassigned byte", "a\x81z", "a\xC2\x81z"},
        {"an overlong form is no UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"a surrogate is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsUtf8(c.bytes), c.bytes == c.utf8);
        EXPECT_EQ(Utf8Text(c.bytes), c.utf8);
        EXPECT_TRUE(IsUtf8(Utf8Text(c.bytes)));
        std::string inPlace = c.bytes;
        EXPECT_EQ(ToUtf8(inPlace), c.bytes != c.utf8);
        EXPECT_EQ(inPlace, c.utf8);
    }
}

TEST(TextCoding, CutsKeepWholeCharacters)
{
    const std::string canon = "CA\xC3\x91ON"; // 5 characters in 6 bytes
    EXPECT_EQ(FirstCharacters(canon, 3), "CA\xC3\x91");
    EXPECT_EQ(FirstCharacters(canon, 25), canon);
    EXPECT_EQ(FirstCharacters("CA\xD1ON", 3), "CA\xD1"); // not UTF-8: bytes
    EXPECT_EQ(FirstBytes(canon, 3), "CA");               // the N would not fit whole
    EXPECT_EQ(FirstBytes(canon, 4), "CA\xC3\x91");
    EXPECT_EQ(FirstBytes("452701 ", 6), "452701");

    // Lengths count characters: the id AAAAAÑ is six, in seven bytes.
    EXPECT_EQ(Characters("AAAAA\xC3\x91"), 6u);
    EXPECT_EQ(Characters(canon), 5u);
    EXPECT_EQ(Characters("CA\xD1ON"), 5u); // not UTF-8: bytes
    EXPECT_EQ(Characters(""), 0u);

    // Padded to a width and cut by characters, aligned right ("%6.6s") or left ("%-20.20s").
    struct Case
    {
        const char* text;
        std::size_t width;
        bool left;
        const char* padded;
    };
    const Case cases[] = {
        {"AAAAA\xC3\x91", 6, false, "AAAAA\xC3\x91"},  // six characters in seven bytes: whole
        {"AAAAA\xC3\x91Z", 6, false, "AAAAA\xC3\x91"}, // one too many: the Z goes
        {"\xC3\x91\xC3\x91", 6, false, "    \xC3\x91\xC3\x91"}, // two letters, four blanks
        {"\xC3\x91\xC3\x91", 6, true, "\xC3\x91\xC3\x91    "},
        {"CA\xC3\x91ON", 3, true, "CA\xC3\x91"},
        {"\xE2\x82\xACz", 3, false, " \xE2\x82\xACz"}, // a three-byte letter is one column
        {"452701", 6, false, "452701"},
        {"abc", 6, true, "abc   "},
        {"", 4, false, "    "},
        {"abc", 0, true, ""},
        {"CA\xD1ON", 4, false, "CA\xD1O"}, // not UTF-8: bytes
    };
    for (const Case& c : cases)
    {
        const std::string padded = Padded(c.text, c.width, c.left);
        EXPECT_EQ(padded, c.padded) << c.text << " in " << c.width;
        if (IsUtf8(c.text))
        {
            EXPECT_TRUE(IsUtf8(padded)) << c.text;
            EXPECT_EQ(Characters(padded), c.width) << c.text;
        }
    }

    // A fixed-column line in UTF-8 as one byte a column, in the Western code page.
    EXPECT_EQ(OneByteColumns("W1304542\xC3\x91 2019"), "W1304542\xD1 2019");
    EXPECT_EQ(OneByteColumns("\xE2\x82\xAC" "1"), "\x80" "1"); // the euro sign is 0x80
    EXPECT_EQ(OneByteColumns("W13452701 2019"), "W13452701 2019");
    EXPECT_EQ(OneByteColumns("CA\xD1ON"), "CA\xD1ON");                   // not UTF-8: as it stands
    EXPECT_EQ(OneByteColumns("A\xC5\x91" "B"), "A\xC5\x91" "B"); // no byte in the page
    EXPECT_EQ(Utf8Text(OneByteColumns("04542\xC3\x91")), "04542\xC3\x91");

    // A character the page lacks has no column of its own: named by its column.
    std::string foreign;
    EXPECT_EQ(ForeignColumn("W13CA\xC3\x91ON\xD0\x94 2019", &foreign), 8u);
    EXPECT_EQ(foreign, "\xD0\x94");
    EXPECT_EQ(ForeignColumn("W13CA\xC3\x91ON1 2019"), std::string::npos); // all in the page
    EXPECT_EQ(ForeignColumn("CA\xD1ON"), std::string::npos);              // read byte by byte
    EXPECT_EQ(ForeignColumn("x\xF0\x9F\x94\xA5"), 1u);                   // beyond U+FFFF

    // Letters and digits, beyond ASCII too, in either encoding.
    EXPECT_TRUE(LettersAndDigits("CA\xC3\x91ON1"));
    EXPECT_TRUE(LettersAndDigits("CA\xD1ON1"));
    EXPECT_FALSE(LettersAndDigits("12 345"));
    EXPECT_FALSE(LettersAndDigits(std::string("12\0" "345", 6)));
    EXPECT_FALSE(LettersAndDigits(""));

    // Columns of a fixed-column line: characters of a UTF-8 line, bytes of another.
    EXPECT_EQ(TextColumns("Name: CA\xC3\x91ON CREEK  X", 6, 10), "CA\xC3\x91ON CREE");
    EXPECT_EQ(TextColumns("Name: CA\xD1ON CREEK  X", 6, 10), "CA\xC3\x91ON CREE");
    EXPECT_EQ(TextColumns("short", 9, 4), "");
}

// Keys are kept composed: a letter written as its base and a combining mark is the one character
// of its composed twin, whatever reading gives it.
TEST(TextCoding, DecomposedLettersAreComposed)
{
    const std::string decomposed = "CAN\xCC\x83ON"; // N + U+0303
    const std::string composed = "CA\xC3\x91ON";
    EXPECT_EQ(Composed(decomposed), composed);
    EXPECT_EQ(Utf8Text(decomposed), composed);
    std::string line = decomposed;
    ToUtf8(line);
    EXPECT_EQ(line, composed);
    EXPECT_EQ(Characters(decomposed), 5u);
    EXPECT_EQ(OneByteColumns("W13" + decomposed), "W13CA\xD1ON");
    EXPECT_EQ(TextColumns("xx" + decomposed + "yy", 2, 5), composed);
    // Plain ASCII and text that is no UTF-8 stay as they are.
    EXPECT_EQ(Composed("045421"), "045421");
    EXPECT_EQ(Composed("CA\xD1ON"), "CA\xD1ON");
}
