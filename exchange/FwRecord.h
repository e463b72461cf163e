// The FW9 and FW13 fire-weather record: fixed columns, one observation a line. Reading turns a
// record into a staged row; writing turns a WXObs row back into a line.
#pragma once

#include "exchange/WxRow.h"

#include <string>

class CWxSet;

namespace fwrecord
{

// The 8-point code of a wind direction in whole degrees (0 to 360): 1 north-east .. 8 north.
int DirectionCode(int degrees);
// The azimuth written for a code: the centre of the code's sector, so that reading it back gives
// the same code (1 gives 45, 8 gives 360). Other values stay as they are.
int CodeToDegrees(int code);

// Column a..b (1-based, inclusive) of a record; columns past its end read as blanks.
std::string Field(const std::string& record, int first, int last);
bool IsBlank(const std::string& field);

// Fills the data columns of a staged row (everything after station, date and type) from a record
// by the reading rules of the layout.
void ReadDataFields(const std::string& record, WxRow& row);

// The record of the current row of a weather set: "W13" and 75 columns (fw13) or "W98" and 68
// columns, without the line feed.
std::string FormatRecord(CWxSet& set, bool fw13);

} // namespace fwrecord
