// Texts stored where a number belongs. A database written by another program can hold a text in
// a number column (a latitude 'abc', an elevation "x'y", a start year 'nineteen'); every reader
// of such a column would take it as 0 (or as the digits at its front) without a word, and a
// report would print "Latitude: 0.00". The open of a database looks for them in one pass over the
// number columns of the tables the program reads, and names each one it finds by its table, row
// and column; the database is not opened with them (db/CorvathDoc.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

struct TextInNumberColumn
{
    std::string table;
    std::int64_t row = 0; // the row's id in its table
    std::string key;      // the row's key as a person finds it ("StationID 045421"); may be empty
    std::string column;
    std::string text; // the stored text (a binary value is shown as "<binary>")
};

struct TextsInNumberColumns
{
    std::vector<TextInNumberColumn> found; // the first few
    long long total = 0;                   // all of them
};

// The number columns of the tables the program reads: the columns the current layout declares as
// numbers (whole numbers, yes/no, decimals; not dates), in those tables every further column
// the database itself declares as a number (the values of the user variables), and the text
// columns the program reads as whole numbers (the period length of the working set and of the
// saved runs: a text there that is not blank and not one whole number is named too). A value of such a
// column is a text that is no number when it is stored as text and is not all one number by the
// rule of every field (platform/FieldText.h; a blank text is none either), or stored as binary.
// Reads only; at most `limit` are kept in `found`, all are counted.
TextsInNumberColumns FindTextsInNumberColumns(CDatabase& db, std::size_t limit = 10);

// One line per text found ("WxStation, row 3 (StationID 045421), column LatDegrees: 'abc'"),
// and a last line with the count of those not listed.
std::string DescribeTextsInNumberColumns(const TextsInNumberColumns& texts);
