// The FW9/FW13 reader: one line at a time into a fresh database, the log line it gives and the
// row it stores; the duplicate rules across two imports; station ids; the import run's totals.
#include "ExchangeFixture.h"

#include "db/OleDateTime.h"
#include "exchange/FwRecord.h"
#include "exchange/ImportRun.h"
#include "exchange/WxImport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace exchange_test;

namespace
{

// A good FW13 daily record of station 123456 for 15 July 2023, 13:00 (75 columns).
const std::string kGood =
    "W13123456202307151300O0 85 40225 10 8 90 55 80 20 2  120N    213 800230 20N";

// kGood with the columns from `column` (1-based) replaced by text.
std::string With(std::string line, int column, const std::string& text)
{
    if (line.size() < static_cast<std::size_t>(column - 1) + text.size())
        line.resize(static_cast<std::size_t>(column - 1) + text.size(), ' ');
    line.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return line;
}

const char* kColumns = "SELECT StationID, ObsDate, ObsType, Hour, SOW, Temp, RH, WDir, CORCT2, WS, "
                       "OMC10, TmpMax, TmpMin, RHMin, PPTDUR, PPTAMT, WetFlag, GreenHerb, Season, "
                       "SolarRadiation, GustDir, GustSpd, SnowFlag, DailyObs FROM WXObs ";

class FwImport : public DatabaseTest
{
protected:
    // Imports text as one file; returns the reader's result and leaves the log in `log`.
    long Import(const std::string& text, CWxImport* importer = nullptr)
    {
        const auto file = folder / "in.fw13";
        WriteText(file, text);
        const auto logFile = folder / "log.txt";
        std::FILE* f = std::fopen(logFile.string().c_str(), "w");
        CWxImport own(*db);
        CWxImport& imp = importer ? *importer : own;
        const long n = imp.ImportFw9Fw13File(file, f);
        std::fclose(f);
        log = ReadText(logFile);
        return n;
    }

    std::string log;
};

struct LineCase
{
    const char* name;
    std::string line;
    const char* logFragment; // "" when nothing particular is logged
    const char* row;         // the stored row, "" when none
    long errors;
};

TEST_F(FwImport, EachLineGivesItsLogLineAndRow)
{
    ASSERT_EQ(kGood.size(), 75u);
    const std::vector<LineCase> cases = {
        {"good FW13", kGood, "Added Station: 123456\n",
         "123456|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"good FW9 (68 columns)", "W98" + kGood.substr(3, 65), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|-|-|0|1",
         0},
        {"hourly R, minute 30 stays", With(With(kGood, 20, "30"), 22, "R"), "RAWS records",
         "123456|2023-07-15 "
         "13:00:00|R|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"minute 31 moves to the next hour", With(kGood, 20, "31"), "",
         "123456|2023-07-15 "
         "14:00:00|O|14|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"23:45 moves to the next day", With(kGood, 18, "2345"), "",
         "123456|2023-07-16 00:00:00|O|0|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"minute 60 accepted", With(kGood, 20, "60"), "",
         "123456|2023-07-15 "
         "14:00:00|O|14|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"-9999 anywhere", With(kGood, 24, "-9999"),
         "\tError: Line Number 1, -9999 found in record\n", "", 1},
        {"blank station id", With(kGood, 4, "      "), "\tError: Line Number 1, Blank station id\n",
         "", 1},
        {"month 13", With(kGood, 14, "13"), "\tError: Line Number 1, Invalid date: 13/15/2023\n",
         "", 1},
        {"30 February", With(kGood, 14, "0230"),
         "\tError: Line Number 1, Invalid date: 2/30/2023\n", "", 1},
        {"year before 1900", With(kGood, 10, "1899"),
         "\tError: Line Number 1, Invalid date: 7/15/1899\n", "", 1},
        {"future date", With(kGood, 10, "20240102"),
         "\tError: Line Number 1, Invalid date: 1/2/2024\n", "", 1},
        {"hour 24", With(kGood, 18, "24"),
         "\tError: Line Number 1, Invalid Hour in RAWS record : 24\n", "", 1},
        {"minute 61", With(kGood, 20, "61"),
         "\tError: Line Number 1, Invalid Minutes in RAWS record. : 61\n", "", 1},
        {"no weather record at all", "HEADER LINE", "is not an FW9/FW13 file", "", 1},
        {"station id holding a NUL byte", With(kGood, 6, std::string(1, '\0')),
         "\tError: Line Number 1, the station id holds a control byte (NUL) in column 6\n", "", 1},
        // Characters no id shows: the C1 control that the single-byte reading gives 0x81, and
        // a zero-width space (a line in UTF-8 that has no single-byte columns).
        {"station id holding the byte 0x81", With(kGood, 9, "\x81"),
         "\tError: Line Number 1, the station id '12345<U+0081>' holds a control character "
         "(U+0081)\n",
         "", 1},
        {"station id holding a zero-width space", With(kGood, 9, "\xE2\x80\x8B"),
         "\tError: Line Number 1, the record holds a control byte (U+200B) in column 9\n", "", 1},
        // A letter the Western code page lacks has no column of its own: the record is
        // refused by its line, whether the letter is in the id or further on.
        {"station id holding a Cyrillic letter", With(kGood, 9, "\xD0\x94"),
         "\tError: Line Number 1, the station id holds a character ('\xD0\x94', U+0414) that has "
         "no column of its own in an FW9/FW13 record: not read\n",
         "", 1},
        {"wind direction holding a Cyrillic letter", With(kGood, 30, "\xD0\x94"),
         "\tError: Line Number 1, column 30 holds a character ('\xD0\x94', U+0414) that has no "
         "column of its own in an FW9/FW13 record: not read\n",
         "", 1},
        // A 10-hour stick of 0, however written, was not weighed: it is missing, as "00" is.
        {"10-hour moisture ' 0'", With(kGood, 36, " 0"), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|-|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"10-hour moisture '0 '", With(kGood, 36, "0 "), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|-|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"line longer than 1023 characters", kGood + std::string(2000, ' '),
         "\tError: Line Number 1, the line is longer than 1023 characters (2075): not read\n", "",
         1},
        // Daily extremes that contradict the record's own observation are left out.
        {"maximum below the temperature, minimum humidity above the humidity",
         With(With(kGood, 38, " 80"), 47, " 45"),
         "\tWarning: Line Number 1, maximum temperature 80 is below the temperature 85: not "
         "stored\n\tWarning: Line Number 1, minimum relative humidity 45 is above the relative "
         "humidity 40: not stored\n",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|-|55|-|2|0.12|0|-|3|800|230|20|0|1",
         0},
        // Every line that stores nothing is named with its reason.
        {"forecast", With(kGood, 22, "F"),
         "\tLine Number 1, a forecast record (observation type F): not imported\n"
         "Processed 0 weather records for 0 stations:\n\tDisregarded 1 forecast records.\n",
         "", 0},
        {"other type (lower-case o)", With(kGood, 22, "o"),
         "\tLine Number 1, a weather record of observation type 'o', neither O, R nor F: not "
         "imported\n",
         "", 0},
        {"a fragment: the file cut after the station id", kGood.substr(0, 9),
         "\tError: Line Number 1, the record ends at column 9, before its observation type in "
         "column 22: a fragment of a record cut short, not read\n",
         "", 1},
        // An id written with a letter of two bytes, or decomposed, by a writer that counted its
        // bytes or code points: read one character a column, its fields are shifted.
        {"an id of five characters in six bytes", "W13caf\xC3\xA9 " + kGood.substr(9),
         "\tError: Line Number 1, the station id 'caf\xC3\xA9' is written in 6 bytes for its 5 "
         "characters (a letter in more than one byte or decomposed): read one character a "
         "column, the record's fields after it are shifted: not read\n",
         "", 1},
        {"an id with a decomposed letter in six code points", "W13CAN\xCC\x83O1" + kGood.substr(9),
         "\tError: Line Number 1, the station id 'CA\xC3\x91O1' is written in 6 code points for "
         "its 5 characters",
         "", 1},
        // The same ids laid out one character a column are read: an id of four letters is no
        // five-digit id (its length is its characters, not its bytes).
        {"an id of four letters in UTF-8", "W13  caf\xC3\xA9" + kGood.substr(9),
         "Added Station: caf\xC3\xA9\n",
         "caf\xC3\xA9|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"an id with a decomposed letter, one character a column",
         "W13 CAN\xCC\x83O1" + kGood.substr(9), "Added Station: 0ca\xC3\x91o1\n",
         "0ca\xC3\x91o1|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        // A blank is missing, never 0: a blank duration and amount are no "no rain".
        {"blank data columns", kGood.substr(0, 22) + std::string(53, ' '), "",
         "123456|2023-07-15 13:00:00|O|13|-|-|-|-|-|-|-|-|-|-|-|-|0|-|-|-|-|-|0|1", 0},
        {"record cut short after its type: the rest is missing, not 0", kGood.substr(0, 22),
         "\tWarning: Line Number 1, the record ends before column 23: its fields from there on "
         "are stored as missing\n",
         "123456|2023-07-15 13:00:00|O|13|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|1", 0},
        {"record cut inside the precipitation amount", kGood.substr(0, 54),
         "the record ends before column 55",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|-|-|-|-|-|-|-|-|1", 0},
        {"precip with a decimal point", With(With(kGood, 50, " 3"), 52, " 0.25"), "",
         "123456|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|3|0.25|0|-|3|800|230|20|0|1",
         0},
        {"precip blank with a duration", With(kGood, 52, "     "), "",
         "123456|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.005|0|-|3|800|230|20|0|1",
         0},
        {"daily amount blank with no duration is missing", With(kGood, 50, " 0     "), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|0|-|0|-|3|800|230|20|0|1",
         0},
        // An hourly record's amount is the gauge's running total: a blank one is no trace.
        {"hourly amount blank with a duration is missing", With(With(kGood, 22, "R"), 52, "     "),
         "",
         "123456|2023-07-15 13:00:00|R|13|0|85|40|5|225|10|8.0|90|55|20|2|-|0|-|3|800|230|20|0|1",
         0},
        // Missing-value markers in any number field are missing values; the values beside them
        // are kept (a temperature of -99 would have dropped the good minimum as above it).
        {"-99 temperature keeps the daily minimum", With(kGood, 24, "-99"), "",
         "123456|2023-07-15 13:00:00|O|13|0|-|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"markers in the other number fields",
         With(With(With(With(With(kGood, 23, "-"), 38, "-99"), 44, " **"), 50, "**"), 52, " -999"),
         "",
         "123456|2023-07-15 13:00:00|O|13|-|85|40|5|225|10|8.0|-|55|20|-|-|0|-|3|800|230|20|0|1",
         0},
        {"wind direction 400", With(kGood, 30, "400"), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|-|-|-|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"wind direction 22 and 360 give 8", With(kGood, 30, " 22"), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|8|22|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"gust 360 stored as 0", With(kGood, 69, "360 15"), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|0|15|0|1",
         0},
        {"gust direction 0 drops the gust", With(kGood, 69, "  0 15"), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|-|-|0|1",
         0},
        {"min temperature 000 is null, ' 00' is 0", With(With(kGood, 41, "000"), 47, " 00"), "",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|-|0|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"dew point moisture", With(With(kGood, 27, " 85"), 62, "3"), "",
         "123456|2023-07-15 "
         "13:00:00|O|13|0|85|100|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"season 5 is left null, flags Y", With(With(With(kGood, 64, "5"), 57, "Y"), 75, "y"), "",
         "123456|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|1|-|-|800|230|20|1|1",
         0},
        {"five-character id gets a leading 0", With(kGood, 4, " 12345"), "Added Station: 012345\n",
         "012345|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"upper-case id is stored lower-cased", With(kGood, 4, "AB12CD"), "",
         "ab12cd|2023-07-15 "
         "13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|0.12|0|-|3|800|230|20|0|1",
         0},
        {"precipitation above 2 inches warns", With(kGood, 52, " 2500"),
         "Warning: StationID 123456 Date: 07/15/2023 13:00 Precip Amount = 2.50 inches (> 2.00 "
         "inches)\n",
         "123456|2023-07-15 13:00:00|O|13|0|85|40|5|225|10|8.0|90|55|20|2|2.5|0|-|3|800|230|20|0|1",
         0},
    };
    for (const LineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        const long n = Import(c.line + "\n");
        EXPECT_EQ(n, c.errors);
        if (*c.logFragment)
        {
            EXPECT_NE(log.find(c.logFragment), std::string::npos) << log;
        }
        EXPECT_EQ(Rows(*db, std::string(kColumns) + "ORDER BY ObsDate"), c.row) << log;
    }
}

// A numeric field holding anything but a number rejects its record with the line and the field
// named: it is never read as 0 or as its leading digits, and nothing of the record is stored (not
// even its station).
TEST_F(FwImport, MalformedNumbersRejectTheirRecord)
{
    struct Case
    {
        std::string line;
        std::string logLine;
    };
    const std::string prefix = "\tError: Line Number 2, ";
    const std::vector<Case> cases = {
        {With(kGood, 24, "8X5"), "not a number in the temperature field (columns 24-26): \"8X5\""},
        {With(kGood, 27, "x40"), "not a number in the moisture field (columns 27-29): \"x40\""},
        {With(kGood, 52, "1.2.3"),
         "not a number in the precipitation amount field (columns 52-56): \"1.2.3\""},
        {With(kGood, 30, "NNE"),
         "not a number in the wind direction field (columns 30-32): \"NNE\""},
        {With(kGood, 33, "--5"), "not a number in the wind speed field (columns 33-35): \"--5\""},
        {With(kGood, 18, "1a"),
         "Invalid Hour in RAWS record : not a number in the hour field (columns 18-19): \"1a\""},
        {With(kGood, 18, "  "),
         "Invalid Hour in RAWS record : not a number in the hour field (columns 18-19): \"  \""},
        {With(kGood, 20, "3o"), "Invalid Minutes in RAWS record. : not a number in the minute "
                                "field (columns 20-21): \"3o\""},
        {With(kGood, 10, "2O23"),
         "Invalid date: not a number in the year field (columns 10-13): \"2O23\""},
        {With(kGood, 14, "7-"),
         "Invalid date: not a number in the month field (columns 14-15): \"7-\""},
        {With(kGood, 23, "?"), "not a number in the state of weather field (column 23): \"?\""},
        {With(kGood, 36, "8%"),
         "not a number in the 10-hour fuel moisture field (columns 36-37): \"8%\""},
        {With(kGood, 41, "5 5"),
         "not a number in the minimum temperature field (columns 41-43): \"5 5\""},
        {With(kGood, 50, "2h"),
         "not a number in the precipitation duration field (columns 50-51): \"2h\""},
        {With(kGood, 58, "1O"),
         "not a number in the herbaceous greenness field (columns 58-59): \"1O\""},
        {With(kGood, 62, "D"), "not a number in the moisture type field (column 62): \"D\""},
        {With(kGood, 64, "S"), "not a number in the season code field (column 64): \"S\""},
        {With(kGood, 65, "1e3 "),
         "not a number in the solar radiation field (columns 65-68): \"1e3 \""},
        {With(kGood, 72, "0x1"), "not a number in the gust speed field (columns 72-74): \"0x1\""},
        {With(kGood, 24, "nan"), "not a number in the temperature field (columns 24-26): \"nan\""},
        {With(kGood, 27, "N/A"), "not a number in the moisture field (columns 27-29): \"N/A\""},
        {With(kGood, 24,
              std::string("2\0"
                          "8",
                          3)),
         "the record holds a control byte (NUL) in column 25"},
        {With(kGood, 27, "9e9"), "not a number in the moisture field (columns 27-29): \"9e9\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logLine);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        EXPECT_EQ(Import("header\n" + c.line + "\n"), 1);
        EXPECT_NE(log.find(prefix + c.logLine + "\n"), std::string::npos) << log;
        EXPECT_EQ(Rows(*db, "SELECT (SELECT COUNT(*) FROM WXObs) || '/' || (SELECT COUNT(*) FROM "
                            "WxStation)"),
                  "0/0");
    }
}

// Values outside their physical bounds are logged and left out; the rest of the record is
// stored.
TEST_F(FwImport, ValuesOutsideTheirBoundsAreLoggedAndLeftOut)
{
    struct Case
    {
        std::string line;
        std::string logLine;
        const char* column; // the column left null
    };
    const std::vector<Case> cases = {
        {With(kGood, 27, "150"), "relative humidity 150 is outside 0 to 100 %: not stored", "RH"},
        {With(kGood, 47, "101"), "minimum relative humidity 101 is outside 0 to 100 %: not stored",
         "RHMin"},
        {With(kGood, 24, "999"), "temperature 999 is outside -130 to 140 F: not stored", "Temp"},
        {With(With(kGood, 27, "999"), 62, "3"),
         "dew point 999 is outside -130 to 140 F: not stored", "RH"},
        // A dew point above the temperature: a humidity above 100 %.
        {With(With(kGood, 27, " 90"), 62, "3"),
         "(from the dew point) is outside 0 to 100 %: not stored", "RH"},
        {With(With(With(kGood, 24, "   "), 27, " 40"), 62, "3"),
         "dew point 40 without a temperature to convert it with: not stored", "RH"},
        {With(kGood, 33, " -5"), "wind speed -5 is outside 0 to 999 mph: not stored", "WS"},
        {With(kGood, 52, "-0.50"),
         "precipitation amount -0.5 is outside 0 to 99.99 inches: not stored", "PPTAMT"},
        {With(kGood, 50, "-1"), "precipitation duration -1 is outside 0 to 24 hours: not stored",
         "PPTDUR"},
        {With(kGood, 64, "7"), "season code 7 is outside 1 to 4: not stored", "Season"},
        // The bounds the observation editor applies too.
        {With(kGood, 52, "99999"),
         "precipitation amount 99.999 is outside 0 to 99.99 inches: not stored", "PPTAMT"},
        {With(kGood, 58, "25"), "herbaceous greenness 25 is outside 0 to 20: not stored",
         "GreenHerb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.logLine);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        EXPECT_EQ(Import(c.line + "\n"), 0);
        EXPECT_NE(log.find(c.logLine + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("\tWarning: Line Number 1, "), std::string::npos) << log;
        EXPECT_NE(log.find("\tLeft out 1 values outside their physical bounds.\n"),
                  std::string::npos);
        EXPECT_EQ(Rows(*db, std::string("SELECT COUNT(*), ") + c.column + " IS NULL FROM WXObs"),
                  "1|1");
    }
}

// Lines end at a line feed, a carriage return and line feed, or a carriage return alone.
TEST_F(FwImport, EveryKindOfLineEnd)
{
    const std::string a = kGood, b = With(kGood, 18, "14"), c = With(kGood, 18, "15");
    for (const std::string& text : {a + "\r" + b + "\r" + c + "\r", a + "\r\n" + b + "\n" + c,
                                    a + "\r" + b + "\r\n" + c + "\n"})
    {
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        EXPECT_EQ(Import(text), 0) << log;
        EXPECT_EQ(Rows(*db, "SELECT group_concat(Hour || ':' || Temp || ':' || SnowFlag) FROM "
                            "(SELECT * FROM WXObs ORDER BY ObsDate)"),
                  "13:85:0,14:85:0,15:85:0");
        EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    }
    // A blank line between CR line ends is a line of its own.
    EXPECT_EQ(Import("x\r\r" + With(kGood, 24, "-9999") + "\r"), 1);
    EXPECT_NE(log.find("Line Number 3, -9999"), std::string::npos) << log;
}

// A file with no weather record at all is not an FW9/FW13 file: one error, nothing stored.
TEST_F(FwImport, FilesWithoutWeatherRecords)
{
    std::string binary;
    for (int i = 0; i < 3000; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 251 + 3);
    std::string utf16 = "\xFF\xFE";
    for (char ch : kGood + "\r\n")
        utf16 += std::string(1, ch) + '\0';
    const std::vector<std::pair<const char*, std::string>> files = {
        {"empty", ""},
        {"binary", binary},
        {"UTF-16 with a byte-order mark", utf16},
        {"random text", "Lorem ipsum dolor sit amet,\nconsectetur adipiscing elit\n"},
    };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(Import(bytes), 1);
        EXPECT_NE(log.find("is not an FW9/FW13 file: none of its"), std::string::npos) << log;
        EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "0");
    }
    CWxImport imp(*db);
    const auto logFile = folder / "log.txt";
    std::FILE* f = std::fopen(logFile.string().c_str(), "w");
    EXPECT_EQ(imp.ImportFw9Fw13File(folder, f), 1);
    std::fclose(f);
    EXPECT_NE(ReadText(logFile).find("is a folder, not an FW9/FW13 file.\n"), std::string::npos);
}

namespace
{
// A stream that gives its text and then fails with an input/output error.
struct FailingSource
{
    std::string text;
    std::size_t pos = 0;
};

ssize_t FailingRead(void* cookie, char* buf, std::size_t size)
{
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->pos >= source->text.size())
    {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, source->text.size() - source->pos);
    std::memcpy(buf, source->text.data() + source->pos, n);
    source->pos += n;
    return static_cast<ssize_t>(n);
}
} // namespace

// A read error is an error, not the end of the file: the whole lines before it are imported,
// the half line it cut is not.
TEST_F(FwImport, ReadErrorIsAnErrorAndTheHalfLineIsNotStored)
{
    FailingSource source{kGood + "\n" + With(kGood, 18, "14").substr(0, 40)};
    cookie_io_functions_t io{};
    io.read = FailingRead;
    std::FILE* in = fopencookie(&source, "r", io);
    ASSERT_NE(in, nullptr);
    const auto logFile = folder / "log.txt";
    std::FILE* f = std::fopen(logFile.string().c_str(), "w");
    CWxImport imp(*db);
    EXPECT_EQ(imp.ImportFw9Fw13Stream("broken.fw13", in, f), 1);
    std::fclose(f);
    std::fclose(in);
    log = ReadText(logFile);
    EXPECT_NE(log.find("\tError: the file could not be read after line 1 (Input/output error): "
                       "the rest of the file was not imported.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, "SELECT Hour FROM WXObs"), "13");
}

TEST_F(FwImport, LineNumbersCountEveryLineAndTheLastLineNeedsNoBreak)
{
    const std::string text = "header\n\n" + kGood + "\n" + With(kGood, 18, "14") + "\n\nx\n" +
                             With(kGood, 24, "-9999") + "\n" + With(kGood, 18, "15");
    EXPECT_EQ(Import(text), 1);
    EXPECT_NE(log.find("\tError: Line Number 7, -9999 found in record\n"), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "3");
    EXPECT_NE(log.find("Processed 3 weather records for 1 stations:\n"), std::string::npos);
    EXPECT_NE(log.find("\tDisregarded 4 non-weather records.\n"), std::string::npos);
}

TEST_F(FwImport, FutureDatesWhenEnabled)
{
    CWxImport imp(*db);
    imp.m_bEnableFuture = true;
    EXPECT_EQ(Import(With(kGood, 10, "20240102") + "\n", &imp), 0);
    EXPECT_EQ(Rows(*db, "SELECT ObsDate FROM WXObs"), "2024-01-02 13:00:00");
}

TEST_F(FwImport, DuplicateRules)
{
    // Time duplicate inside a file: 13:00 and 13:20 both give 13:00.
    EXPECT_EQ(Import(kGood + "\n" + With(kGood, 20, "20") + "\n"), 1);
    EXPECT_NE(log.find("ERROR: Line Number 2, StationID 123456 Date: 07/15/2023 13:00 duplicate "
                       "record rejected (time duplicate)\n"),
              std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "1");

    // A staged "O" over a stored "R": the row turns "O", takes every staged value and keeps its
    // own where the staged one is null.
    db->ExecuteDirect("DELETE FROM WXObs");
    const std::string hourly = With(With(With(kGood, 22, "R"), 24, " 70"), 58, "12");
    EXPECT_EQ(Import(hourly + "\n"), 0);
    EXPECT_EQ(Import(kGood + "\n"), 0);
    EXPECT_NE(log.find("\tMerged 1 records into stored observations of the same time.\n"),
              std::string::npos);
    EXPECT_NE(log.find("\tReplaced 1 existing records with updated type O observations.\n"),
              std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*), ObsType, Temp, GreenHerb FROM WXObs"), "1|O|85|12");

    // A staged "R" over a stored "O": only the stored nulls are filled.
    EXPECT_EQ(Import(With(With(hourly, 58, "  "), 60, " 7") + "\n"), 0);
    EXPECT_EQ(log.find("Replaced"), std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*), ObsType, Temp, GreenHerb, GreenShrub FROM WXObs"),
              "1|O|85|12|7");
}

// "Records imported" counts what the file stored: a record whose values the stored row of its
// time holds already is a duplicate, not an imported record; one that fills a stored gap is
// merged and counted. The totals account for each line.
TEST_F(FwImport, RecordsImportedCountOnlyWhatWasStored)
{
    CWxImport first(*db);
    EXPECT_EQ(Import(kGood + "\n", &first), 0);
    EXPECT_EQ(first.m_nRunStored, 1);

    CWxImport again(*db);
    EXPECT_EQ(Import(kGood + "\n", &again), 0);
    EXPECT_EQ(again.m_nRunStored, 0);
    EXPECT_NE(log.find("\tRejected 1 duplicate records.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Merged"), std::string::npos) << log;
    ImportRunResult run;
    EXPECT_EQ(Fw9Fw13Summary(run, again.m_nRunStored),
              "Import Complete.\n0 errors were encountered.\nRecords imported: 0\nCheck log file "
              "for Hourly Precip calculation notes.");

    // A stored gap filled: merged, and imported; a bad line and a non-weather line are counted.
    db->ExecuteDirect("UPDATE WXObs SET GreenHerb = NULL");
    CWxImport fill(*db);
    EXPECT_EQ(
        Import("header\n" + With(kGood, 58, "12") + "\n" + With(kGood, 24, "8X5") + "\n", &fill),
        1);
    EXPECT_EQ(fill.m_nRunStored, 1);
    EXPECT_NE(log.find("\tMerged 1 records into stored observations of the same time.\n"
                       "\tDisregarded 1 non-weather records.\n\tRejected 1 records for bad "
                       "data.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*), GreenHerb FROM WXObs"), "1|12");
}

// Two stations whose lines alternate: each station's rows are moved in time order under its own
// id, a repeat of an hour is found however far apart its lines are, and the same file imported
// again changes nothing.
TEST_F(FwImport, StationsWhoseLinesAlternate)
{
    const std::string a = kGood, b = With(kGood, 4, "654321");
    const std::string text = With(a, 18, "14") + "\n" + b + "\n" + a + "\n" + With(b, 18, "12") +
                             "\n" + With(a, 20, "20") + "\n" + With(With(b, 18, "15"), 24, " 90");
    const char* rows = "123456|13|85\n123456|14|85\n654321|12|85\n654321|13|85\n654321|15|90";
    const char* sql = "SELECT StationID, Hour, Temp FROM WXObs ORDER BY StationID, ObsDate";
    EXPECT_EQ(Import(text), 1);
    EXPECT_NE(log.find("ERROR: Line Number 5, StationID 123456 Date: 07/15/2023 13:00 duplicate "
                       "record rejected (time duplicate)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, sql), rows);
    EXPECT_EQ(Import(text), 1);
    EXPECT_NE(log.find("\tRejected 6 duplicate records.\n"), std::string::npos) << log;
    EXPECT_EQ(Rows(*db, sql), rows);

    // One station's lines out of time order: moved in time order, the first line of an hour
    // counts.
    db->ExecuteDirect("DELETE FROM WXObs");
    EXPECT_EQ(Import(With(With(a, 18, "14"), 24, " 80") + "\n" + a + "\n" +
                     With(With(a, 20, "20"), 24, " 90") + "\n"),
              1);
    EXPECT_NE(log.find("ERROR: Line Number 3, StationID 123456 Date: 07/15/2023 13:00 duplicate "
                       "record rejected (time duplicate)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, sql), "123456|13|85\n123456|14|80");
}

// Within a transaction of the caller the staging cannot have a database of its own; the import
// stages in a temporary table instead, and leaves nothing of it behind.
TEST_F(FwImport, ImportWithinACallersTransaction)
{
    db->BeginTrans();
    EXPECT_EQ(Import(kGood + "\n" + With(kGood, 18, "14") + "\n"), 0);
    db->CommitTrans();
    EXPECT_EQ(Rows(*db, "SELECT Hour FROM WXObs ORDER BY ObsDate"), "13\n14");
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM temp.sqlite_master"), "0");
}

TEST_F(FwImport, DailyMarkFollowsTheRegularObservationHour)
{
    db->ExecuteDirect(
        "INSERT INTO WxStation (StationID, Name, RegSchedObs) VALUES ('123456', 'A', 14)");
    const std::string r13 = With(kGood, 22, "R");
    const std::string r14 = With(With(kGood, 22, "R"), 18, "14");
    EXPECT_EQ(Import(r13 + "\n" + r14 + "\n"), 0);
    EXPECT_EQ(Rows(*db, "SELECT Hour, DailyObs FROM WXObs ORDER BY ObsDate"), "13|0\n14|1");
    EXPECT_EQ(log.find("Added Station"), std::string::npos);
}

// Ids of one to five characters are WRCC-style ids; their rows are moved under the whole id.
TEST_F(FwImport, ShortStationIdsKeepTheirRows)
{
    for (const char* id : {"     a", "   abc", "  abcd"})
    {
        SCOPED_TRACE(id);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        EXPECT_EQ(Import(With(kGood, 4, id) + "\n"), 0);
        std::string whole(id);
        whole.erase(0, whole.find_first_not_of(' '));
        EXPECT_NE(log.find("Using WRCC station ID: " + whole + "\n"), std::string::npos) << log;
        EXPECT_EQ(Rows(*db, "SELECT StationID, Temp FROM WXObs"), whole + "|85");
        EXPECT_EQ(Rows(*db, "SELECT StationID FROM WxStation"), whole);
    }
}

TEST_F(FwImport, WrccMatchAsksWhereTheRowsGo)
{
    db->ExecuteDirect("INSERT INTO WxStation (StationID, Name, WRCC_ID, Elevation, RegSchedObs) "
                      "VALUES ('123456', 'Ridge', 'abcd', 4200, 13)");
    const std::string line = With(kGood, 4, "  ABCD") + "\n";
    for (int choice : {-1, 0, 1})
    {
        SCOPED_TRACE(choice);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation WHERE StationID <> '123456'");
        CWxImport imp(*db);
        std::string asked;
        imp.SetWrccChoice(
            [&](const std::string& m, const std::string&, const std::string&)
            {
                asked = m;
                return choice;
            });
        EXPECT_EQ(Import(line, &imp), 0);
        EXPECT_EQ(
            asked,
            "WRCC stationID 'abcd' matches VEXA stationID '123456 - Ridge'.\n\nDo you want to: ");
        if (choice < 0)
        {
            EXPECT_NE(log.find("Skipping station ID: 123456\n"), std::string::npos);
            EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "0");
        }
        else if (choice == 0)
            EXPECT_EQ(Rows(*db, "SELECT StationID FROM WXObs"), "123456");
        else
        {
            EXPECT_EQ(Rows(*db, "SELECT StationID FROM WXObs"), "abcd");
            EXPECT_EQ(Rows(*db, "SELECT Name, Elevation FROM WxStation WHERE StationID = 'abcd'"),
                      "Ridge|4200");
            EXPECT_NE(log.find("\t*Note: New station ID abcd matched WRCC ID abcd\n"),
                      std::string::npos);
        }
    }

    // The WRCC id's rows sent to its station, and that station's own rows: one station.
    db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation WHERE StationID <> '123456'");
    CWxImport imp(*db);
    imp.SetWrccChoice([](const std::string&, const std::string&, const std::string&) { return 0; });
    EXPECT_EQ(Import(line + With(kGood, 18, "14") + "\n", &imp), 0);
    EXPECT_NE(log.find("Processed 2 weather records for 1 stations:\n"), std::string::npos) << log;
    EXPECT_EQ(Rows(*db, "SELECT StationID, Hour FROM WXObs ORDER BY ObsDate"),
              "123456|13\n123456|14");
}

TEST_F(FwImport, SixteenBitFilesAreReadInBlocks)
{
    // Two records of 16-bit text in blocks of 152 bytes: two units of lead-in, then the columns.
    std::string bytes;
    for (const std::string& rec : {kGood, With(kGood, 18, "14")})
    {
        std::string block(152, '\0');
        block[0] = 1; // the first unit is at most 256
        for (std::size_t i = 0; i < 74; ++i)
            block[4 + 2 * i] = rec[i];
        bytes += block;
    }
    EXPECT_EQ(Import(bytes), 0);
    EXPECT_EQ(Rows(*db, "SELECT Hour, Temp, GustSpd, SnowFlag FROM WXObs ORDER BY ObsDate"),
              "13|85|20|0\n14|85|20|0");

    // A file cut within its last block: a block of 102 bytes holds the record's first 49
    // columns, stored as a record cut short with its line named, as a short line of 8-bit text
    // is; one of 30 bytes holds 13 columns, no type: a fragment, named.
    std::string cut(152, '\0');
    cut[0] = 1;
    const std::string rec = With(kGood, 18, "15");
    for (std::size_t i = 0; i < 74; ++i)
        cut[4 + 2 * i] = rec[i];
    db->ExecuteDirect("DELETE FROM WXObs");
    EXPECT_EQ(Import(bytes + cut.substr(0, 102)), 0);
    EXPECT_NE(log.find("\tWarning: Line Number 3, the record ends before column 50: its fields "
                       "from there on are stored as missing\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tStored 1 records cut short with their missing fields left empty.\n"),
              std::string::npos);
    EXPECT_EQ(Rows(*db, "SELECT Hour, Temp, TmpMax, RHMin, PPTAMT FROM WXObs ORDER BY ObsDate"),
              "13|85|90|20|0.12\n14|85|90|20|0.12\n15|85|90|20|-");
    db->ExecuteDirect("DELETE FROM WXObs");
    EXPECT_EQ(Import(bytes + cut.substr(0, 30)), 1);
    EXPECT_NE(log.find("\tError: Line Number 3, the record ends at column 13, before its "
                       "observation type in column 22: a fragment of a record cut short, not "
                       "read\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs"), "2");

    // A unit beyond one byte is a character of its own, never its low byte: one the Western code
    // page has is read as that letter ("\u0160"), another refuses its record, named ("\u0141" is
    // no "A", "\u4E38" in the temperature no "8").
    auto wideRecord = [](const std::u16string& rec)
    {
        std::string block(152, '\0');
        block[0] = 1;
        for (std::size_t i = 0; i < 74; ++i)
        {
            block[4 + 2 * i] = static_cast<char>(rec[i] & 0xFF);
            block[5 + 2 * i] = static_cast<char>(rec[i] >> 8);
        }
        return block;
    };
    const std::u16string good(kGood.begin(), kGood.end());
    std::u16string euro = good, polish = good, digit = good;
    euro.replace(3, 6, u"\u016012345");
    polish.replace(3, 6, u"\u0141ODZ01");
    digit.replace(23, 3, u" \u4E385");
    db->ExecuteDirect("DELETE FROM WXObs");
    EXPECT_EQ(Import(wideRecord(euro) + wideRecord(polish) + wideRecord(digit)), 2);
    EXPECT_NE(log.find("\tError: Line Number 2, the station id holds a character ('\xC5\x81', "
                       "U+0141) that has no column of its own in an FW9/FW13 record: not read\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tError: Line Number 3, column 25 holds a character ("), std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, "SELECT StationID, Temp FROM WXObs"), "\u016012345|85");
}

// Records of stored hours: one that gives other values than those stored is named with them
// (they stay as stored), also when it fills a stored gap; one that gives what is stored is
// counted only. A file imported again logs only what it stored: no warning of its records, no
// hourly-precipitation notes, no "cut short" total.
TEST_F(FwImport, RecordsOfStoredHoursThatDifferAreNamed)
{
    const std::string h14 = With(kGood, 18, "14");
    const std::string first = kGood + "\n" + h14 + "\n" + With(kGood, 18, "15").substr(0, 60);
    EXPECT_EQ(Import(first + "\n"), 0);
    EXPECT_NE(log.find("the record ends before column 61"), std::string::npos) << log;

    EXPECT_EQ(Import(first + "\n"), 0);
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    EXPECT_EQ(log.find("Line Number"), std::string::npos) << log;
    EXPECT_EQ(log.find("hourly precip"), std::string::npos) << log;
    EXPECT_EQ(log.find("cut short"), std::string::npos) << log;
    EXPECT_NE(log.find("\tRejected 3 duplicate records.\n"), std::string::npos) << log;

    db->ExecuteDirect("UPDATE WXObs SET GreenHerb = NULL WHERE Hour = 14");
    EXPECT_EQ(Import(With(kGood, 24, " 99") + "\n" + With(With(h14, 24, " 80"), 58, "12") + "\n" +
                     With(kGood, 18, "15").substr(0, 60) + "\n"),
              0);
    EXPECT_NE(log.find("\tLine Number 1, StationID 123456 Date: 07/15/2023 13:00 duplicate record "
                       "rejected (the station holds this hour with other values: temperature 85, "
                       "not 99)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tLine Number 2, StationID 123456 Date: 07/15/2023 14:00 merged into the "
                       "stored observation of this hour, which keeps its other values: "
                       "temperature 85, not 80\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Line Number 3, StationID"), std::string::npos) << log;
    EXPECT_EQ(Rows(*db, "SELECT Hour, Temp, GreenHerb FROM WXObs ORDER BY ObsDate"),
              "13|85|-\n14|85|12\n15|85|-");
}

TEST_F(FwImport, UnreadableFileIsAnErrorAndChangesNothing)
{
    CWxImport imp(*db);
    const auto logFile = folder / "log.txt";
    std::FILE* f = std::fopen(logFile.string().c_str(), "w");
    EXPECT_EQ(imp.ImportFw9Fw13File(folder / "missing.fw13", f), 1);
    std::fclose(f);
    EXPECT_NE(ReadText(logFile).find("Unable to open"), std::string::npos);
    EXPECT_FALSE(db->TableExists("cvrTempWx"));
}

// The run: three files, errors summed, the records total of the whole run, the log's frame.
TEST_F(FwImport, RunSumsErrorsAndRecordsOverItsFiles)
{
    std::vector<std::filesystem::path> files;
    // The first file repeats a time: processed, but not stored.
    const std::string texts[] = {
        kGood + "\n" + With(kGood, 20, "20") + "\n" + With(kGood, 18, "24") + "\n",
        With(kGood, 10, "20230716") + "\n",
        With(kGood, 10, "20230717") + "\n" + With(kGood, 4, "      ") + "\n"};
    for (int i = 0; i < 3; ++i)
    {
        files.push_back(folder / ("f" + std::to_string(i) + ".fw13"));
        WriteText(files.back(), texts[i]);
    }
    CWxImport imp(*db);
    std::vector<std::filesystem::path> seen;
    const ImportRunResult r =
        RunImport(folder, "Corvath FW9/FW13 Weather File Import Log\nStarted: %s\n\n", files,
                  [&](const std::filesystem::path& p, std::FILE* log)
                  {
                      seen.push_back(p);
                      return imp.ImportFw9Fw13File(p, log);
                  });
    EXPECT_EQ(seen, files);
    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.errors, 3);
    EXPECT_EQ(r.logPath.filename().string().substr(0, 3), "CVR");
    const std::string text = ReadText(r.logPath);
    EXPECT_EQ(
        text.rfind("Corvath FW9/FW13 Weather File Import Log\nStarted: 01/01/2024 at 12:00:00\n\n",
                   0),
        0u);
    EXPECT_NE(text.find("\nImport Completed: 01/01/2024 at 12:00:00\n3 errors were encountered."),
              std::string::npos);
    EXPECT_EQ(imp.m_nRunRecords, 4);
    EXPECT_EQ(imp.m_nRunStored, 3);
    EXPECT_EQ(Fw9Fw13Summary(r, imp.m_nRunStored),
              "Import Complete.\n3 errors were encountered.\nRecords imported: 3\nCheck log file "
              "for Hourly Precip calculation notes.");
}

// A full disk (the database may grow by 200 pages only): station 111111 fits, station 222222 does
// not. Its records and its new station row are rolled back together, the log says so, and the
// totals, the log and "Records imported" count what was stored.
TEST_F(FwImport, FullDiskTotalsAndLogMatchWhatWasStored)
{
    std::string text;
    char hour[8];
    for (int station = 0; station < 2; ++station)
        for (int h = 0; h < (station == 0 ? 300 : 30000); ++h)
        {
            std::snprintf(hour, sizeof hour, "%02d", h % 24);
            const int day = h / 24;
            std::string date =
                COleDateTime(COleDateTime(2001, 1, 1, 0, 0, 0).m_dt + day).Format("%Y%m%d");
            text += With(With(With(With(kGood, 4, station == 0 ? "111111" : "222222"), 10, date),
                              18, hour),
                         22, "R") +
                    "\n";
        }
    const auto file = folder / "two.fw13";
    WriteText(file, text);
    CStatement pages = db->Prepare("PRAGMA page_count");
    ASSERT_TRUE(pages.Step());
    const long count = sqlite3_column_int(pages.get(), 0);
    pages.Reset();
    db->ExecuteDirect("PRAGMA max_page_count=" + std::to_string(count + 200));

    CWxImport imp(*db);
    const ImportRunResult r = RunImport(folder, "Log\nStarted: %s\n\n", {file},
                                        [&](const std::filesystem::path& p, std::FILE* log)
                                        { return imp.ImportFw9Fw13File(p, log); });
    const std::string text2 = ReadText(r.logPath);
    EXPECT_NE(text2.find("\tError: database error while storing station 222222: nothing of it was "
                         "stored and the import of this file stopped: database or disk is full\n"),
              std::string::npos)
        << text2;
    EXPECT_EQ(Rows(*db, "SELECT [StationID],count(*) FROM [WXObs] GROUP BY 1"), "111111|300");
    EXPECT_EQ(Rows(*db, "SELECT [StationID] FROM [WxStation]"), "111111");
    EXPECT_NE(text2.find("\tAppended 300 records.\n"), std::string::npos) << text2;
    EXPECT_NE(text2.find(" weather records for 1 stations:\n"), std::string::npos);
    EXPECT_NE(text2.find("\tAdded 1 new stations.\n"), std::string::npos);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(Fw9Fw13Summary(r, imp.m_nRunStored),
              "Import Complete.\n1 errors were encountered.\nRecords imported: 300\nCheck log file "
              "for Hourly Precip calculation notes.");
}

// A log that cannot be written (the disk of the database folder is full) is an error the user
// sees, not a run that looks complete.
TEST_F(FwImport, ALogThatCannotBeWrittenIsAnErrorTheUserSees)
{
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full";
    const auto file = folder / "one.fw13";
    WriteText(file, kGood + "\n");
    CWxImport imp(*db);
    const ImportRunResult r = RunImport(folder, "Log\nStarted: %s\n\n", {file},
                                        [&](const std::filesystem::path& p, std::FILE* log)
                                        {
                                            // From here on the log's writes meet a full disk.
                                            std::fflush(log);
                                            ::dup2(full, ::fileno(log));
                                            return imp.ImportFw9Fw13File(p, log);
                                        });
    ::close(full);
    EXPECT_TRUE(r.logFailed);
    EXPECT_TRUE(headless.services.HasMessageContaining(
        "ERROR: The import log could not be written completely (No space left on device)"));
    EXPECT_EQ(Rows(*db, "SELECT count(*) FROM [WXObs]"), "1");
}

// Cancel inside the second of three files: the first file's rows stay, nothing of the second is
// half-written, the third is not read.
TEST_F(FwImport, CancelInTheSecondFileKeepsTheFirst)
{
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 3; ++i)
    {
        std::string text;
        for (int h = 0; h < 10; ++h)
        {
            char hh[3];
            std::snprintf(hh, sizeof hh, "%02d", h);
            text += With(With(kGood, 10, "2023071" + std::to_string(i + 1)), 18, hh) + "\n";
            // a second station in the same file
            text += With(With(With(kGood, 10, "2023071" + std::to_string(i + 1)), 18, hh), 4,
                         "654321") +
                    "\n";
        }
        files.push_back(folder / ("f" + std::to_string(i) + ".fw13"));
        WriteText(files.back(), text);
    }
    for (const long stopAt : {5L, 30L, 40L})
    {
        SCOPED_TRACE(stopAt);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        CWxImport imp(*db);
        int fileNo = 0;
        const ImportRunResult r = RunImport(
            folder, "Log\nStarted: %s\n\n", files,
            [&](const std::filesystem::path& p, std::FILE* log)
            {
                if (++fileNo == 2) // stop after some records of the second file
                    headless.services.CancelAfterPumps(headless.services.PumpCount() + stopAt);
                return imp.ImportFw9Fw13File(p, log);
            });
        headless.services.CancelAfterPumps(-1);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(fileNo, 2);
        const std::string text = ReadText(r.logPath);
        EXPECT_EQ(text.substr(text.size() - 45), "\n****** Import Cancelled by user. **********\n");
        EXPECT_EQ(ImportSummary(r), "Import cancelled. Some data may have been imported.\n"
                                    "Please check the log file for complete information.");
        // The first file whole; of the second, per station all rows or none.
        EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE ObsDate < '2023-07-12'"), "20");
        const std::string second = Rows(*db, "SELECT StationID, COUNT(*) FROM WXObs WHERE ObsDate "
                                             ">= '2023-07-12' GROUP BY StationID");
        EXPECT_TRUE(second == "" || second == "123456|10") << second;
        EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE ObsDate >= '2023-07-13'"), "0");
        EXPECT_FALSE(db->TableExists("cvrTempWx"));
    }
}

// A stopped import names only what it stored and writes its totals: wherever the cancel falls, a
// station the log says was added is in the database, and the totals count the stations and
// records stored.
TEST_F(FwImport, CancelNamesOnlyWhatWasStored)
{
    std::string text;
    for (int h = 0; h < 10; ++h)
    {
        char hh[3];
        std::snprintf(hh, sizeof hh, "%02d", h);
        const std::string line = With(With(kGood, 10, "20230711"), 18, hh);
        text += line + "\n" + With(line, 4, "654321") + "\n";
    }
    const auto file = folder / "stopped.fw13";
    WriteText(file, text);
    bool stoppedInTheMove = false;
    for (long stopAt = 1; stopAt < 80; stopAt += 2)
    {
        SCOPED_TRACE(stopAt);
        db->ExecuteDirect("DELETE FROM WXObs; DELETE FROM WxStation;");
        CWxImport imp(*db);
        const ImportRunResult r = RunImport(folder, "Log\nStarted: %s\n\n", {file},
                                            [&](const std::filesystem::path& p, std::FILE* log)
                                            {
                                                headless.services.CancelAfterPumps(
                                                    headless.services.PumpCount() + stopAt);
                                                return imp.ImportFw9Fw13File(p, log);
                                            });
        headless.services.CancelAfterPumps(-1);
        if (!r.cancelled)
            break;
        const std::string log = ReadText(r.logPath);
        const std::string stations = Rows(*db, "SELECT count(*) FROM WxStation");
        stoppedInTheMove = stoppedInTheMove || stations == "1";
        for (const char* id : {"123456", "654321"})
            EXPECT_EQ(log.find(std::string("Added Station: ") + id) != std::string::npos,
                      Rows(*db, std::string("SELECT count(*) FROM WxStation WHERE StationID='") +
                                    id + "'") == "1")
                << log;
        EXPECT_NE(log.find(" weather records for " + stations + " stations:\n"), std::string::npos)
            << log;
        if (stations != "0")
        {
            EXPECT_NE(log.find("\tAppended " + Rows(*db, "SELECT count(*) FROM WXObs") +
                               " records.\n\tAdded " + stations + " new stations.\n"),
                      std::string::npos)
                << log;
        }
    }
    EXPECT_TRUE(stoppedInTheMove);
}

} // namespace

namespace
{

// The derived columns are recomputed over the dates a station received (and a day on either
// side), not over its whole record.
TEST_F(FwImport, DerivedColumnsOnlyOverTheTouchedDates)
{
    std::string first, second;
    for (int h = 0; h < 24; ++h)
    {
        char hh[3];
        std::snprintf(hh, sizeof hh, "%02d", h);
        // a gauge that rises by 0.010 in an hour
        char total[8];
        std::snprintf(total, sizeof total, "%5d", 10 * h);
        const std::string hourly = With(With(With(kGood, 22, "R"), 50, " 0"), 52, total);
        first += With(With(hourly, 10, "20230701"), 18, hh) + "\n";
        second += With(With(hourly, 10, "20230720"), 18, hh) + "\n";
    }
    EXPECT_EQ(Import(first), 0);
    EXPECT_NE(log.find("Station: 123456, hourly precip counted from the precipitation totals from "
                       "07/01/2023 01:00 on; 1 records left missing\n\tStationID 123456 "
                       "Date: 07/01/2023 00:00: its rain is left missing: there is no earlier "
                       "precipitation total to count it from\n"),
              std::string::npos)
        << log;
    // The first hour has nothing to count from.
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE HourlyPrecip IS NULL"), "1");
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE round(HourlyPrecip, 4) = 0.01"), "23");
    db->ExecuteDirect("UPDATE WXObs SET HourlyPrecip = 9.5");
    EXPECT_EQ(Import(second), 0);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE HourlyPrecip = 9.5"), "24");
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WXObs WHERE ObsDate >= '2023-07-20' AND "
                        "HourlyPrecip IS NOT NULL AND HourlyPrecip <> 9.5"),
              "23");
}

} // namespace
// A file that names a station by its own id and by its WRCC id reads one gauge: its hourly totals
// are counted in one time order whichever id each record gives, the two ids' records taking turns
// hour by hour or one after the other; the question of where the WRCC id's rows go is asked once.
TEST_F(FwImport, AStationNamedByTwoOfItsIdsIsOneGauge)
{
    db->ExecuteDirect("INSERT INTO WxStation (StationID, Name, WRCC_ID, Elevation, RegSchedObs) "
                      "VALUES ('123456', 'Ridge', 'abcd', 4200, 13)");
    const int totals[] = {1000, 1000, 1050, 1100, 1100, 1200, 1250, 1250, 1300, 1400};
    const char* rain = "-|0.0|0.05|0.05|0.0|0.1|0.05|0.0|0.05|0.1";
    for (const bool turns : {true, false})
    {
        SCOPED_TRACE(turns ? "hour by hour" : "one after the other");
        db->ExecuteDirect("DELETE FROM WXObs");
        std::string text;
        for (int h = 1; h <= 10; ++h)
        {
            char hour[3], amount[6];
            std::snprintf(hour, sizeof hour, "%02d", h);
            std::snprintf(amount, sizeof amount, "%5d", totals[h - 1]);
            const bool wrccId = turns ? h % 2 == 0 : h > 5;
            text +=
                With(With(With(With(kGood, 4, wrccId ? "  abcd" : "123456"), 18, hour), 22, "R"),
                     52, amount) +
                "\n";
        }
        CWxImport imp(*db);
        int asked = 0;
        imp.SetWrccChoice(
            [&asked](const std::string&, const std::string&, const std::string&)
            {
                ++asked;
                return 0;
            });
        EXPECT_EQ(Import(text, &imp), 0);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Rows(*db, "SELECT group_concat(coalesce(round(HourlyPrecip, 3), '-'), '|') FROM "
                            "(SELECT HourlyPrecip FROM WXObs WHERE StationID = '123456' ORDER BY "
                            "ObsDate)"),
                  rain);
        EXPECT_EQ(log.find("absent from the file"), std::string::npos) << log;
        EXPECT_NE(log.find("Processed 10 weather records for 1 stations:\n"), std::string::npos);
    }

    // An hour the file gives under both ids is one record and a duplicate, named by its own line
    // and id.
    db->ExecuteDirect("DELETE FROM WXObs");
    const std::string own = With(With(kGood, 22, "R"), 52, " 1000");
    const std::string wrcc = With(With(With(own, 4, "  abcd"), 24, " 70"), 52, " 1000");
    CWxImport imp(*db);
    imp.SetWrccChoice([](const std::string&, const std::string&, const std::string&) { return 0; });
    EXPECT_EQ(Import(wrcc + "\n" + own + "\n", &imp), 1);
    EXPECT_NE(log.find("ERROR: Line Number 2, StationID 123456 Date: 07/15/2023 13:00 duplicate "
                       "record rejected (time duplicate)\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(Rows(*db, "SELECT StationID, Temp FROM WXObs"), "123456|70");
}
