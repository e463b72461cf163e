// The shared line reader of the text files read: every line end, over-long lines, a last line
// without its end, a byte-order mark before any line, NUL bytes kept in place, and the
// control-byte finder.
#include "platform/LineInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using fieldtext::ControlByte;
using fieldtext::ControlByteName;

namespace
{
struct Read
{
    std::vector<std::string> lines;
    std::vector<long> numbers;
    std::vector<bool> overlong;
};

Read ReadAll(const std::string& bytes, std::size_t maxLine,
             CLineInput::Ends ends = CLineInput::Ends::Keep)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    CLineInput input(f, maxLine, ends);
    Read r;
    std::string line;
    while (input.NextLine(line))
    {
        r.lines.push_back(line);
        r.numbers.push_back(input.LineNumber());
        r.overlong.push_back(input.Overlong());
    }
    EXPECT_FALSE(input.Failed());
    std::fclose(f);
    return r;
}
} // namespace

TEST(LineInput, EveryLineEndSplitsAlike)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF", "a\nbb\n\nc\n", {"a", "bb", "", "c"}},
        {"CR LF", "a\r\nbb\r\n\r\nc\r\n", {"a", "bb", "", "c"}},
        {"CR alone", "a\rbb\r\rc\r", {"a", "bb", "", "c"}},
        {"mixed", "a\rbb\r\n\nc", {"a", "bb", "", "c"}},
        {"no end on the last line", "a\nc", {"a", "c"}},
        {"empty file", "", {}},
        {"one line end", "\n", {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Read r = ReadAll(c.bytes, 100);
        EXPECT_EQ(r.lines, c.lines);
        for (std::size_t i = 0; i < r.numbers.size(); ++i)
            EXPECT_EQ(r.numbers[i], static_cast<long>(i + 1));
    }
}

// Two exports joined one after the other: the second one's byte-order mark begins a line, after
// any line end. A mark within a line is text of the line.
// A delimited file's lines end at their last field; fixed columns keep their blank columns.
TEST(LineInput, ADelimitedLineEndsAtItsLastField)
{
    const std::string bytes = "a,b  \r\nc,\t \t\n  \t\nd e\t";
    const Read dropped = ReadAll(bytes, 100, CLineInput::Ends::DropBlanks);
    EXPECT_EQ(dropped.lines, (std::vector<std::string>{"a,b", "c,", "", "d e"}));
    EXPECT_EQ(dropped.numbers, (std::vector<long>{1, 2, 3, 4}));
    const Read kept = ReadAll(bytes, 100);
    EXPECT_EQ(kept.lines, (std::vector<std::string>{"a,b  ", "c,\t \t", "  \t", "d e\t"}));
    // An over-long line is cut first: what it keeps loses its blanks at the cut too.
    const Read cut = ReadAll("abc   def\n", 5, CLineInput::Ends::DropBlanks);
    EXPECT_EQ(cut.lines, (std::vector<std::string>{"abc"}));
    EXPECT_TRUE(cut.overlong[0]);
}

TEST(LineInput, AByteOrderMarkBeginsNoLine)
{
    const std::string mark = "\xEF\xBB\xBF";
    const Read r = ReadAll(mark + "a\n" + mark + "b\r" + mark + "c\r\n" + mark + "\n" + mark + "d" +
                               mark + "e\n" + mark,
                           100);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"a", "b", "c", "", "d" + mark + "e"}));
    EXPECT_EQ(r.numbers, (std::vector<long>{1, 2, 3, 4, 5}));

    // Across a fill of the buffer: the mark's bytes split between two reads.
    const Read split = ReadAll(std::string(65534, 'y') + "\n" + mark + "z\n", 10);
    EXPECT_EQ(split.lines, (std::vector<std::string>{std::string(10, 'y'), "z"}));
}

TEST(LineInput, OverlongLineIsMarkedAndTheNextLineStandsAlone)
{
    // Across the 64 KiB buffer as well: 200,000 bytes of one line.
    const std::string longLine(200000, 'x');
    const Read r = ReadAll("abc\n" + longLine + "\r\ndef\n", 10);
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[1], std::string(10, 'x'));
    EXPECT_EQ(r.overlong, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(r.lines[2], "def");
    EXPECT_EQ(r.numbers[2], 3);

    // A carriage return that ends the buffer and the line feed that begins the next fill are one
    // line end.
    const Read split = ReadAll(std::string(65535, 'y') + "\r\nb\n", 10);
    EXPECT_EQ(split.lines, (std::vector<std::string>{std::string(10, 'y'), "b"}));
    EXPECT_EQ(split.numbers, (std::vector<long>{1, 2}));
}

TEST(LineInput, NulBytesStayInTheirLine)
{
    const Read r = ReadAll(std::string("ab\0cd\nef\n", 9), 100);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0], std::string("ab\0cd", 5));
    EXPECT_EQ(ControlByte(r.lines[0]), 2u);
    EXPECT_EQ(ControlByte("a\tb"), std::string_view::npos);
    EXPECT_EQ(ControlByte("a\x7f"), 1u);
    EXPECT_EQ(ControlByteName(0), "NUL");
    EXPECT_EQ(ControlByteName(0x1b), "0x1B");
}

TEST(LineInput, FirstUnitAndBlocksReadTheSameBytes)
{
    std::FILE* f = std::tmpfile();
    const unsigned char bytes[] = {0x34, 0x12, 'a', 'b', 'c'};
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::rewind(f);
    CLineInput input(f);
    EXPECT_EQ(input.FirstUnit(), 0x1234);
    unsigned char block[4];
    ASSERT_TRUE(input.NextBlock(block, 4));
    EXPECT_EQ(block[3], 'b');
    EXPECT_FALSE(input.NextBlock(block, 4)); // one byte left
    // The shorter last block is taken apart.
    EXPECT_EQ(input.TakeRest(block, 4), 1u);
    EXPECT_EQ(block[0], 'c');
    EXPECT_EQ(input.TakeRest(block, 4), 0u);
    std::fclose(f);
}
