// The FW9 and FW13 fire-weather record: fixed columns, one observation a line. Reading turns a
// record into a staged row; writing turns a WXObs row back into a line.
#pragma once

#include "exchange/WxRow.h"

#include <optional>
#include <string>
#include <vector>

class CWxSet;

namespace fwrecord
{

// The 8-point code of a wind direction in whole degrees (0 to 360): 1 north-east .. 8 north,
// the one mapping that the winds report, the roses and the fire-risk export read back
// (engine/WindCodes.h).
int DirectionCode(int degrees);
// The azimuth written for a code: the centre of the code's sector, so that reading it back gives
// the same code (1 gives 45, 8 gives 360). Other values stay as they are.
int CodeToDegrees(int code);

// Column a..b (1-based, inclusive) of a record; columns past its end read as blanks.
std::string Field(const std::string& record, int first, int last);

// A station id in its six columns, as the records and exports write it: its first six
// characters, a shorter id right-aligned. Characters, not bytes: "AAAAAÑ" fills the six columns
// whole (a byte cut would split its last letter).
std::string StationColumns(const std::string& id);
bool IsBlank(const std::string& field);

// The text that rejects a record for a numeric field holding something else, naming the field,
// its columns and what it holds: `not a number in the hour field (columns 18-19): "1a"`.
std::string NotANumberText(const char* field, int first, int last, const std::string& text);

// The record length of the layout: 75 columns for "W13", 68 for "W98".
int LayoutLength(const std::string& record);

// What reading the data fields of a record found.
struct ReadResult
{
    // Not empty: the record is rejected (a numeric field holds something else) and the row must
    // not be stored; the text names the field.
    std::string rejection;
    // One text per value left out of the row because it lies outside its physical bounds.
    std::vector<std::string> dropped;
    // 0 for a whole record; else the first column that the record lacks: every field that does
    // not lie wholly within the record is stored as missing.
    int shortAt = 0;
};

// Fills the data columns of a staged row (everything after station, date and type) from a record
// by the reading rules of the layout, checking that every numeric field holds a number and that
// every value lies within its physical bounds.
ReadResult ReadDataFields(const std::string& record, WxRow& row);

// The record of the current row of a weather set: "W13" and 75 columns (fw13) or "W98" and 68
// columns, without the line feed. A station id shorter than six characters is right-aligned in
// its six columns, a longer one cut to six.
// The amount field holds the row's PPTAMT, or `amount` (inches; nothing: blank) when given.
std::string FormatRecord(CWxSet& set, bool fw13);
std::string FormatRecord(CWxSet& set, bool fw13, const std::optional<double>& amount);
// The same with the record type given ('R' or 'O'): an observation of the day among a station's
// hours may go out as an hourly record, whose amount is the gauge's running total.
std::string FormatRecord(CWxSet& set, bool fw13, const std::optional<double>& amount, char type);

} // namespace fwrecord
