// Printing records as a plain fixed-pitch table: the printable fields of weather observations
// and of fire records, the heading line, one line per record, and the lines that fit a page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFireEditSet;
class CRecordset;
class CWxSet;

namespace refdata
{

enum class PrintKind
{
    Weather,
    Fire
};

struct PrintField
{
    const char* label; // list item and heading, trailing blanks kept
    int width;         // characters of the value
};

const std::vector<PrintField>& PrintFields(PrintKind kind);

struct PrintOptions
{
    bool headings = false;
    bool pageNumbers = false;
    bool recordNumbers = false;
    std::vector<int> fields; // indexes into PrintFields, in print order
};

// The characters of one line as the font is measured over: 7 for the record number, and each
// field's width (plus one blank for weather fields).
int MeasureChars(PrintKind kind, const PrintOptions& options);
// "Record " and each field's label, then "-" under it, as wide as the record lines' columns.
std::string HeadingLine(PrintKind kind, const PrintOptions& options);
// The line of the record on which the set stands; number counts from 1.
std::string WeatherLine(CWxSet& set, const PrintOptions& options, long number);
std::string FireLine(CFireEditSet& set, const PrintOptions& options, long number);

// The record lines that fit the text area of a page, `height` high: below the two heading lines
// with headings, above the last two lines (a blank one, then the number) with page numbers.
long LinesPerPage(int height, int lineHeight, const PrintOptions& options);

// The lines of a record set in its order, read by moving the set; it is returned to the record on
// which it stood at construction when this object goes.
class RecordLines
{
public:
    RecordLines(CWxSet* weather, CFireEditSet* fire, PrintOptions options);
    ~RecordLines();
    RecordLines(const RecordLines&) = delete;
    RecordLines& operator=(const RecordLines&) = delete;

    PrintKind Kind() const { return m_kind; }
    const PrintOptions& Options() const { return m_options; }
    long Count();
    // Line of record index (0-based); empty past the end.
    std::string Line(long index);

private:
    CRecordset* Set() const;
    PrintKind m_kind;
    CWxSet* m_weather;
    CFireEditSet* m_fire;
    PrintOptions m_options;
    long m_count = -1;
    long m_pos = -1;             // record on which the set stands (0-based), -1 before a move
    std::int64_t m_startRow = 0; // the row id of the record it stood on at construction
};

} // namespace refdata
