// The one way a text read from a file becomes the UTF-8 that every window shows and every table
// stores. Files written by older tools and by desktops set to a Western language hold their
// accented letters as single bytes of the Windows Western code page (Latin-1 with its printable
// additions in 0x80-0x9F: "CA\xD1ON" for CAÑON); stored as they stand they would be no UTF-8
// text, and a window shows such a name blank. A text that is UTF-8 already (plain ASCII
// included) is taken as it stands; any other is read byte by byte in that code page. A reader
// converts each text it stores (or each line of a delimited file) before it cuts or checks it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textcoding
{

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF). An empty text is.
bool IsUtf8(std::string_view text);

// A UTF-8 text in its composed normal form (NFC): a letter written as its base and a combining
// mark ("N" + U+0303) becomes the one character of its composed twin ("Ñ"), so that the two are
// one key, compared, counted and stored alike. A text that is no UTF-8 is given back as it is.
std::string Composed(std::string_view text);

// The text as UTF-8, composed: itself when it is UTF-8, else every byte read in the Windows Western code
// page (0xA0-0xFF as Latin-1, 0x80-0x9F as that page's additions, its five unassigned bytes as
// the C1 characters of the same number).
std::string Utf8Text(std::string_view text);
// The same in place; true when the text was converted from the code page.
bool ToUtf8(std::string& text);

// The number of characters of a UTF-8 text in its composed form (of a text that is not UTF-8,
// its bytes): the length of a key or name against the characters its column holds.
std::size_t Characters(std::string_view text);

// The first `count` characters of a UTF-8 text (of a text that is not UTF-8, the first `count`
// bytes): a cut that never splits a character.
std::string FirstCharacters(std::string_view text, std::size_t count);

// The text in exactly `width` characters, as a report's heading prints an id or a name in its
// column: its first `width` characters, a shorter text padded with blanks on the left
// (`leftAligned` false, as "%6.6s" would) or on the right (`leftAligned` true, as "%-20.20s").
// Characters, not bytes: "AAAAAÑ" fills six columns whole, where a byte cut would split its last
// letter and leave no UTF-8 text, and the columns after it line up with an ASCII id's.
std::string Padded(std::string_view text, std::size_t width, bool leftAligned);

// At most `bytes` bytes of a UTF-8 text without splitting a character: a key cut to the width
// its lookups compare.
std::string FirstBytes(std::string_view text, std::size_t bytes);

// A line of fixed columns as one byte a column: a UTF-8 line beyond ASCII whose every character
// the Windows Western code page has is written in that page (its texts are read back with
// Utf8Text); any other line as it stands. A reader of byte columns then finds the columns of a
// line written in UTF-8 where the format puts them ("W13" + "04542Ñ" is a six-character id).
std::string OneByteColumns(std::string_view line);

// The first character of a UTF-8 line that the Western code page lacks (a Cyrillic letter, a
// character beyond U+FFFF ...), as its column when the line is read one character a column
// (from 0), with the character itself in `character`; npos when there is none (and for a line
// that is not UTF-8, which is read one byte a column). OneByteColumns leaves such a line as it
// stands: its fixed columns cannot be laid out one byte each.
std::size_t ForeignColumn(std::string_view line, std::string* character = nullptr);

// Whether a text is not empty and each of its characters (of a UTF-8 text, composed; of another,
// each byte read in the Western code page) is a letter or a digit: "CA\xC3\x91ON1" is.
bool LettersAndDigits(std::string_view text);

// The text of `count` columns of a fixed-column line from column `from` (from 0), as UTF-8: in a
// line written in UTF-8 a column is a character, in one written in the Western code page a byte.
std::string TextColumns(std::string_view line, std::size_t from, std::size_t count);

} // namespace textcoding
