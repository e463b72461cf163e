// The text lines of an import file, read through one buffer: a line ends at a line feed, a
// carriage return and line feed, or a carriage return alone, so files written on any system read
// alike. A line longer than the reader's limit keeps its first bytes and is marked over-long, so
// that the reader can log it and go on with the next line instead of taking its tail for a line
// of its own. Bytes are passed on as they stand (a NUL byte stays in the line); ControlByte finds
// them for the readers that refuse them. A UTF-8 byte-order mark is no part of any line: the one
// that begins the file (nor of its first unit or block), and one that begins a later line, where
// a file made of two exports joined one after the other carries the second export's mark.
// In a delimited file (Ends::DropBlanks) blanks and tabs at the end of a line are no part of it
// (LineLength still counts them); a fixed-column record keeps them, as its blank columns.
//
// Every reader of text files reads through it: the import readers and the term files alike.
#pragma once

// ControlByte and ControlByteName: the rule of the stored values, shared with the editors.
#include "platform/FieldText.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

class CLineInput
{
public:
    // What the end of a line keeps: all of it (fixed columns), or no blank or tab (delimited
    // fields, where a blank after the last field is padding, never part of the field).
    enum class Ends
    {
        Keep,
        DropBlanks,
    };

    // `maxLine` bytes of a line are kept; a longer line is marked over-long.
    explicit CLineInput(std::FILE* in, std::size_t maxLine = 4095, Ends ends = Ends::Keep);
    CLineInput(const CLineInput&) = delete;
    CLineInput& operator=(const CLineInput&) = delete;

    // The next line without its line end. False at the end of the file (a last line without a
    // line end is still a line) and after a read error (see Failed).
    bool NextLine(std::string& line);

    // The number (from 1) of the line NextLine gave last; 0 before the first.
    long LineNumber() const { return m_lineNumber; }
    // The line NextLine gave last was longer than the limit and holds its first bytes only.
    bool Overlong() const { return m_overlong; }
    // Bytes of the line NextLine gave last, line end not counted (the whole length of an
    // over-long line).
    std::size_t LineLength() const { return m_lineLength; }
    // The line NextLine gave last ended with a line end; false for a last line that the file
    // ends within (a file cut short, or one whose writer left out the last line end).
    bool Ended() const { return m_ended; }

    // The first two bytes as a little-endian number (they stay to be read); -1 when the file
    // holds fewer.
    int FirstUnit();
    // A whole block of `size` bytes (at most 64 KiB); false at the end (a shorter last block is
    // not read) or after a read error.
    bool NextBlock(unsigned char* block, std::size_t size);
    // After NextBlock gave false at the end: the bytes of the shorter last block (fewer than
    // `size`), taken; 0 when there are none.
    std::size_t TakeRest(unsigned char* block, std::size_t size);

    // A read failed; Error gives its errno.
    bool Failed() const { return m_failed; }
    int Error() const { return m_error; }

private:
    bool Fill();
    static void DropTrailingBlanks(std::string& line);
    // Passes over a byte-order mark at the start of the file, once.
    void SkipMark();
    // Passes over a byte-order mark at the start of the line that begins at m_pos.
    void SkipLineMark();

    std::FILE* m_in;
    std::size_t m_maxLine;
    char m_buf[65536];
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_eof = false;
    bool m_failed = false;
    bool m_dropBlanks;
    bool m_afterCr = false;
    bool m_started = false;
    bool m_atLineStart = true;
    int m_error = 0;
    long m_lineNumber = 0;
    bool m_overlong = false;
    bool m_ended = false;
    std::size_t m_lineLength = 0;
};
