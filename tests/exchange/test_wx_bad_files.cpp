// One small file per kind of fault for each weather reader other than FW9/FW13 (whose cases are
// in test_fw_import.cpp) and for station catalogs: the log line each gives and exactly what is
// stored. Line ends of every kind, over-long lines, binary and UTF-16 files, NUL bytes, long
// numbers, impossible humidities and daily extremes that contradict their observation.
#include "WxReadersFixture.h"

#include <random>
#include <vector>

using namespace exchange_test;

namespace
{

// A table of these drives each test in turn: the bytes go to one reader, and Check then holds that
// reader's log, result and stored rows against the other members. A case thus pins both what is
// reported and what survives in the database, so a reader that logs a fault but still stores a
// wrong value fails.
struct BadFile
{
    const char* name;
    // A std::string keeps its length, so NUL bytes inside survive. A literal with a NUL needs the
    // constructor that takes a length, as in the case with "aa\0aaa" and 34; without it the text
    // would end at the NUL.
    std::string bytes;
    std::vector<std::string> logged; // each must be in the log
    // The cases with -2 are files refused as a whole (binary, UTF-16); for them the log text and
    // the empty table are what counts.
    long errors;                     // the reader's result; -2: not checked
    // Columns are parted by "|", rows by a line feed with none after the last, and a null reads
    // "-". An empty text means that no row may be stored.
    const char* stored;              // the rows of the table's query
};

// 2 KB of bytes of every value, NULs among them.
std::string Binary()
{
    // The seed is fixed and the sequence of mt19937 is laid down by the C++ standard, so each run
    // tests the same bytes and a failure can be repeated.
    std::mt19937 rng(54);
    std::string s;
    for (int i = 0; i < 2048; ++i)
        s += static_cast<char>(rng() & 0xFF);
    return s;
}

// Text as UTF-16 (little-endian, with its byte-order mark).
std::string Utf16(const std::string& text)
{
    // The mark holds no NUL, so a plain literal is enough here; the NULs come in one character at
    // a time below.
    std::string s = "\xFF\xFE";
    for (char c : text)
    {
        s += c;
        // The high byte of each unit is 0, which is right for the ASCII text used here: "A"
        // becomes 41 00. A character beyond ASCII would need a real conversion.
        s += '\0';
    }
    return s;
}

// Replaces each occurrence and returns the changed copy. When the text is not found the copy comes
// back as it was, so a case built on wording that the fixture no longer uses would run on an
// undamaged file.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again and the loop ends. The searched text must not be empty: it would
    // be found at each position and the string would keep growing.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Adds the shared case loop to the reader fixture, which supplies the database, the log and the
// helpers that the lambdas of the tests call.
class BadFiles : public WxReaders
{
protected:
    // Import is a template parameter so that each test can pass its own lambda, with whatever it
    // captures; it takes the bytes of the file and returns the reader's result. The query must
    // give its rows in a fixed order, since they are compared as one text.
    template <typename Import>
    void Check(const std::vector<BadFile>& cases, Import import, const std::string& query)
    {
        for (const BadFile& c : cases)
        {
            // Puts the name of the case into each failure message of this pass, as the
            // expectations below are the same lines for all cases.
            SCOPED_TRACE(c.name);
            // The cases share one database. Rows left by the case before would turn up in the
            // query, or be updated where the log is expected to count appended records.
            db->ExecuteDirect("DELETE FROM [WXObs]; DELETE FROM [WxStation];");
            const long errors = import(c.bytes);
            // Taken after the import and before any check, so that each failure message can show
            // the whole log.
            const std::string log = Log();
            if (c.errors != -2)
            {
                EXPECT_EQ(errors, c.errors) << log;
            }
            // The checks are EXPECT and not ASSERT, so a missing line does not hide the other
            // lines, the rows or the remaining cases.
            for (const std::string& line : c.logged)
            {
                // A search for a part of the log: the order of the lines and any further lines are
                // not checked, and an empty list asks for nothing. An expected text that ends in a
                // line feed also pins the end of its line.
                EXPECT_NE(log.find(line), std::string::npos) << line << "\nin\n" << log;
            }
            // The whole result is compared, so a row too many fails as much as a missing or
            // changed one.
            EXPECT_EQ(Rows(*db, query), c.stored) << log;
        }
    }
};

// One FWX day of station abc123 that is good unless an argument spoils it. The type decides how
// the moisture is judged: with "2" a value of 150 is a relative humidity out of bounds, with "3" a
// value of 995 is a dew point out of bounds.
std::string FwxDay(const char* day, const char* temp = " 70", const char* moisture = " 45",
                   const char* type = "2")
{
    // These offsets count from 0, the columns in the log from 1: the temperature at 13 is the
    // field reported as columns 14-16. Values are given at full width, hence the blank in " 70".
    return FwxLine({{0, "abc123"}, {6, day}, {13, temp}, {16, moisture}, {60, type}});
}

// Most faults sit between good days, so the stored rows show that the reader goes on after a
// refused line. A refused line counts in the result; a value out of bounds or a contradicting
// extreme is a warning, leaves the result at 0 and is stored as null beside the good values of its
// row.
TEST_F(BadFiles, Fwx)
{
    const std::string d1 = FwxDay("050701"), d2 = FwxDay("050702"), d3 = FwxDay("050703");
    std::string nulInValue = FwxDay("050702");
    // Offset 20 is column 21, the middle of the field in columns 20-22, which FwxDay leaves blank;
    // the log therefore shows a blank on each side of <NUL>.
    nulInValue[20] = '\0'; // inside the herbaceous greenness
    std::string nulInTemperature = FwxDay("050704", "2 8");
    // Offset 14 is the blank in "2 8". A conversion that stops at the NUL would read 2, which the
    // case rules out.
    nulInTemperature[14] = '\0'; // "2<NUL>8"
    std::string nulInId = FwxDay("050702");
    // The id becomes "ab<NUL>123"; offset 2 is the column 3 named in the log.
    nulInId[2] = '\0';
    // The last two columns are the maximum temperature and minimum humidity, which FwxDay does not
    // fill.
    const char* rows3 = "2005-07-01 13:00:00|70|45|-|-\n2005-07-02 13:00:00|70|45|-|-\n"
                        "2005-07-03 13:00:00|70|45|-|-";
    const std::vector<BadFile> cases = {
        {"carriage returns alone", Replace(d1 + d2 + d3, "\r\n", "\r"), {}, 0, rows3},
        // No record and no error: the totals count the three days.
        {"empty lines and a line of blanks",
         d1 + "\r\n \t \r\n" + d2 + d3 + "\r\n\r\n",
         {"Processed 3 weather records for 1 stations:\n"},
         0,
         rows3},
        {"a line longer than 159 characters",
         d1 + std::string(200, 'x') + "\n" + d3,
         {"\tLine Number 2, the line is longer than 159 characters (200): not read\n"},
         1,
         "2005-07-01 13:00:00|70|45|-|-\n2005-07-03 13:00:00|70|45|-|-"},
        {"binary", Binary(), {"is not an FWX file: none of its"}, -2, ""},
        {"UTF-16", Utf16(d1 + d2), {"is not an FWX file: none of its"}, -2, ""},
        // The line holding a NUL stays whole: the next line is its own. A field holding the NUL
        // is no number (never 0): the line is refused.
        {"a NUL byte in a value of line 2",
         d1 + nulInValue + d3,
         {"\tError: Line Number 2, not a number in the herbaceous greenness field (columns "
          "20-22): \" <NUL> \"\n"},
         1,
         "2005-07-01 13:00:00|70|45|-|-\n2005-07-03 13:00:00|70|45|-|-"},
        // A field is a number only when all its text is one: the line is refused with its field,
        // the day is not stored with an invented value (0, 2, 9) and the totals count what was
        // stored.
        {"texts that are not numbers",
         d1 + FwxDay("050702", "nan") + FwxDay("050703", " 70", "N/A") + nulInTemperature +
             FwxDay("050705", " 70", "9e9") + FwxDay("050706", " 70", " 45", "x") +
             FwxLine({{0, "abc123"}, {6, "0507O7"}}) + FwxDay("050708"),
         {"\tError: Line Number 2, not a number in the temperature field (columns 14-16): "
          "\"nan\"\n",
          "\tError: Line Number 3, not a number in the moisture field (columns 17-19): \"N/A\"\n",
          "\tError: Line Number 4, not a number in the temperature field (columns 14-16): "
          "\"2<NUL>8\"\n",
          "\tError: Line Number 5, not a number in the moisture field (columns 17-19): \"9e9\"\n",
          "\tError: Line Number 6, not a number in the moisture type field (column 61): \"x\"\n",
          "\tLine Number 7, Invalid date: not a number in the day field (columns 11-12): \"O7\"\n",
          "\tAppended 2 records.\n", "\tRejected 1 records for bad date field.\n",
          "\tRejected 5 records for a field that is not a number.\n"},
         6,
         "2005-07-01 13:00:00|70|45|-|-\n2005-07-08 13:00:00|70|45|-|-"},
        {"a NUL byte in the station id of line 2",
         d1 + nulInId + d3,
         {"\tLine Number 2, the station id holds a control byte (NUL) in column 3: line not "
          "read\n"},
         1,
         "2005-07-01 13:00:00|70|45|-|-\n2005-07-03 13:00:00|70|45|-|-"},
        {"a dew point of 995 F at 7 F",
         FwxDay("050701", "  7", "995", "3"),
         {"\tWarning: Line Number 1, dew point 995 is outside -130 to 140 F: not stored\n",
          "\tLeft out 1 values outside their physical bounds.\n"},
         0,
         "2005-07-01 13:00:00|7|-|-|-"},
        {"a relative humidity of 150",
         FwxDay("050701", " 70", "150"),
         {"\tWarning: Line Number 1, relative humidity 150 is outside 0 to 100 %: not stored\n"},
         0,
         "2005-07-01 13:00:00|70|-|-|-"},
        {"a maximum below the temperature and a minimum humidity above the humidity",
         FwxLine({{0, "abc123"},
                  {6, "050701"},
                  {13, " 70"},
                  {16, " 45"},
                  {38, " 65"},
                  {47, " 50"},
                  {60, "2"}}),
         {"\tWarning: Line Number 1, maximum temperature 65 is below the temperature 70: not "
          "stored\n",
          "\tWarning: Line Number 1, minimum relative humidity 50 is above the relative humidity "
          "45: not stored\n",
          "\tLeft out 2 daily extremes that contradict their observation.\n"},
         0,
         "2005-07-01 13:00:00|70|45|-|-"},
    };
    Check(
        cases, [this](const std::string& text) { return Fwx(text); },
        "SELECT [ObsDate],[Temp],[RH],[TmpMax],[RHMin] FROM [WXObs] ORDER BY [ObsDate]");
}

// Record numbers in the log count the data lines behind the header, while the over-long line is
// reported by its line number in the file.
TEST_F(BadFiles, Wrcc)
{
    // In the case of the 1 MB line this header comes second and must still be recognised, so
    // skipping an over-long line may not end the search for it.
    const std::string h = kWrccHeader;
    // The first field is year, month, day, hour and minute, so 0701010100 is stored with hour 1.
    // Temperature 60, humidity 40, gust speed 9 and solar radiation 100 are the fields the query
    // shows.
    const std::string a = "0701010100,0,5,90,60,40,9,80,10,100\n";
    // Differs from the first record in hour, temperature and humidity, so that rows mixed up or
    // stored twice would show.
    const std::string b = "0701010200,0,5,90,61,41,9,80,10,100\n";
    // 2147483648 is one more than a signed 32-bit integer holds, and 4294967296 is 2 to the 32nd,
    // which would wrap to 0. Among the eight records with odd texts seven are rejected; the last
    // has the missing marker -9999 as humidity and is stored with a null there.
    const std::vector<BadFile> cases = {
        {"carriage returns alone",
         Replace(h + a + b, "\n", "\r"),
         {},
         0,
         "1|60|40|9|100\n2|61|41|9|100"},
        {"a header line of 1 MB",
         std::string(1 << 20, ':') + "\n" + h + a,
         {"\tLine Number 1, the line is longer than 4095 characters (1048576): not read\n"},
         1,
         "1|60|40|9|100"},
        {"binary", Binary(), {"is not a WRCC RAWS file: none of its"}, -2, ""},
        // A number too large for its column is an error with its line, not its leading digits.
        {"long numbers",
         h + "0701010100,0,5,90,60,40,2147483648,80,10,100\n" +
             "0701010200,0,5,90,60,1e308,9,80,10,100\n" +
             "0701010300,0,5,90,60,40,9,80,10,1e308\n" +
             "0701010400,0,5,90,60,40,9,4294967296,10,100\n" +
             "0701010500,0,5,90,62,40,9,80,10,100\n",
         {"\tERROR: Record Number 1, 0701010100 - Gust Speed (2147483648) is invalid\n",
          "\tERROR: Record Number 2, 0701010200 - RH (1e308) is invalid\n",
          "\tERROR: Record Number 3, 0701010300 - SolarRadiation (1e308) is invalid\n",
          "\tERROR: Record Number 4, 0701010400 - Gust Direction (4294967296) is invalid\n"},
         4,
         "5|62|40|9|100"},
        // A value is a number only when all its text is one; only the listed markers are
        // missing. Nothing is read by its leading digits or as 0.
        {"texts that are not numbers",
         h + "0701010100,0,5,90,60,nan,9,80,10,100\n" + "0701010200,0,5,90,60,N/A,9,80,10,100\n" +
             std::string("0701010300,0,5,90,2\0"
                         "8,40,9,80,10,100\n",
                         37) +
             "0701010400,0,5,NW,60,40,9,80,10,100\n" + "0701010500,x1,5,90,60,40,9,80,10,100\n" +
             "0701010600,0,5,90,60,40,9,80,10,12abc\n" + "070101x700,0,5,90,60,40,9,80,10,100\n" +
             "0701010800,0,5,90,62,-9999,9,80,10,100\n",
         {"\tERROR: Record Number 1, 0701010100 - RH (nan) is invalid\n",
          "\tERROR: Record Number 2, 0701010200 - RH (N/A) is invalid\n",
          "\tERROR: Record Number 3, 0701010300 - Temp (2<NUL>8) is invalid\n",
          "\tERROR: Record Number 4, 0701010400 - WindDir (NW) is invalid\n",
          "\tERROR: Record Number 5, 0701010500 - Precip (x1) is invalid\n",
          "\tERROR: Record Number 6, 0701010600 - SolarRadiation (12abc) is invalid\n",
          "\tRecord Number 7, 070101x700 - ObsTime is not valid (not a number).\n",
          "\tAppended 1 records.\n\tUpdated 0 existing records.\n\tRejected 7 records for bad "
          "data.\n"},
         7,
         "8|62|-|9|100"},
    };
    Check(
        cases, [this](const std::string& text) { return Wrcc(text); },
        "SELECT [Hour],[Temp],[RH],[GustSpd],[SolarRadiation] FROM [WXObs] ORDER BY [ObsDate]");
}

TEST_F(BadFiles, GenericLayout)
{
    using namespace genericwx;
    Layout layout;
    // The order here is the order of the fields in each line. The records below therefore need
    // eight commas, and their last four fields, the daily extremes, are blank and stored as null.
    layout.fields = {fStationId, fObsDate, fObsTime, fTemp, fRh,
                     fTempMax,   fTempMin, fRhMax,   fRhMin};
    const std::string a = "aaaaaa,07/04/2019,10:00,70,40,,,,\n";
    const std::string b = "aaaaaa,07/04/2019,11:00,71,41,,,,\n";
    // Shared by the cases in which both good records must survive the fault.
    const char* rowsAB = "aaaaaa|10|70|40|-|-|-|-\naaaaaa|11|71|41|-|-|-|-";
    // Two refusals are told apart: "12abc", "0x10" and "nan" are no numbers, though strtod would
    // accept the last two whole, while "9e9" is a number too large for its column. In the last
    // case 65 is below 70, 72 above 70, 35 below 40 and 45 above 40, so all four extremes are
    // dropped and the observation stays.
    const std::vector<BadFile> cases = {
        {"carriage returns alone", Replace(a + b, "\n", "\r"), {}, 0, rowsAB},
        {"a line longer than 4095 characters",
         a + std::string(5000, '9') + "\n" + b,
         {"\tRecord Number 2, line 2 is longer than 4095 characters (5000): not read\n"},
         1,
         rowsAB},
        {"binary", Binary(), {"is not a weather file of the chosen layout: none of its"}, -2, ""},
        {"UTF-16",
         Utf16(a + b),
         {"is not a weather file of the chosen layout: none of its"},
         -2,
         ""},
        {"a NUL byte in a station id",
         std::string("aa\0aaa,07/04/2019,10:00,70,40,,,,\n", 34) + b,
         {"\tRecord Number 1, StationID 'aa<NUL>aaa' holds a control byte (NUL)\n"},
         1,
         "aaaaaa|11|71|41|-|-|-|-"},
        // Every lookup cuts an id to six characters: a longer one would be stored where nothing
        // finds it.
        {"a seven-character station id",
         "4527011,07/04/2019,10:00,70,40,,,,\n" + b,
         {"\tRecord Number 1, StationID '4527011' is longer than 6 chars\n"},
         1,
         "aaaaaa|11|71|41|-|-|-|-"},
        {"numbers too large for their column",
         "aaaaaa,07/04/2019,10:00,2147483648,40,,,,\naaaaaa,07/04/2019,10:00,70,1e308,,,,\n" + b,
         {"\tRecord Number 1, Temp is too large a number: '2147483648'\n",
          "\tRecord Number 2, RH is too large a number: '1e308'\n"},
         2,
         "aaaaaa|11|71|41|-|-|-|-"},
        // A field is a number only when all its text is one; the parts of dates and times too.
        {"texts that are not numbers",
         "aaaaaa,07/04/2019,10:00,12abc,40,,,,\naaaaaa,07/04/2019,10:00,70,0x10,,,,\n"
         "aaaaaa,07/04/2019,10:00,nan,40,,,,\naaaaaa,07/04/2019,10:00,70,40,9e9,,,\n"
         "aaaaaa,07/0x/2019,10:00,70,40,,,,\naaaaaa,07/04/2019,1x:00,70,40,,,,\n"
         "aaaaaa,07/04/2019,10:00,70,40,,,5 %,\n" +
             b,
         {"\tRecord Number 1, Temp is not a number: '12abc'\n",
          "\tRecord Number 2, RH is not a number: '0x10'\n",
          "\tRecord Number 3, Temp is not a number: 'nan'\n",
          "\tRecord Number 4, Temp - Max is too large a number: '9e9'\n",
          "\tRecord Number 5, ObsDate is not valid: 07/0x/2019 10:00\n",
          "\tRecord Number 6, ObsTime is not valid (bad format): 07/04/2019 1x:00.\n",
          "\tRecord Number 7, RH - Max is not a number: '5 %'\n"},
         7,
         "aaaaaa|11|71|41|-|-|-|-"},
        {"extremes that contradict their observation",
         "aaaaaa,07/04/2019,13:00,70,40,65,72,35,45\n",
         {"\tWarning: Record Number 1, maximum temperature 65 is below the temperature 70: not "
          "stored\n",
          "\tWarning: Record Number 1, minimum temperature 72 is above the temperature 70: not "
          "stored\n",
          "\tWarning: Record Number 1, maximum relative humidity 35 is below the relative humidity "
          "40: not stored\n",
          "\tWarning: Record Number 1, minimum relative humidity 45 is above the relative humidity "
          "40: not stored\n",
          "\tLeft out 4 daily extremes that contradict their observation.\n"},
         0,
         "aaaaaa|13|70|40|-|-|-|-"},
    };
    // The layout is captured by reference, which holds because Check runs the lambda before it
    // returns.
    Check(
        cases, [this, &layout](const std::string& text) { return Generic(text, layout); },
        "SELECT [StationID],[Hour],[Temp],[RH],[TmpMax],[TmpMin],[RHMax],[RHMin] FROM [WXObs] "
        "ORDER BY [ObsDate]");
}

// A bad field costs the station that field and not its row: a wrong elevation is stored as null
// with the name kept. County and latitude are not in the query, so for those cases the row shows
// that the station is stored and the log shows the fault.
TEST_F(BadFiles, StationCatalog)
{
    const std::string block = CatalogBlock("222222", true, true);
    std::string nulName = block;
    // Both texts are 14 characters, so the fields behind the name keep their columns. The length
    // must be given, or the new name would end at its NUL. If the fixture's name changed, find
    // would give npos and replace would throw.
    nulName.replace(nulName.find("STATION 222222"), 14, std::string("STAT\0ON 222222", 14));
    // 300 characters without the line feed, the length the log reports.
    const std::string longLine = std::string(300, '-') + "\n";
    // The long line is put in at the start of the Site line and brings its own line feed, so the
    // Site line follows it whole and its elevation of 3100 must still be read.
    const std::size_t site = block.find("Site:");
    const std::vector<BadFile> cases = {
        {"carriage returns alone",
         Replace(block, "\n", "\r"),
         {"\tAppended station 222222\n"},
         0,
         "222222|STATION 222222|3100"},
        {"a line longer than 264 characters",
         block.substr(0, site) + longLine + block.substr(site),
         {"\tError: Line Number 7 is longer than 264 characters (300): not read\n"},
         1,
         "222222|STATION 222222|3100"},
        // Two errors named, two counted: the line's and the name's.
        {"a NUL byte in the station name",
         nulName,
         {"\tError: The station name 'STAT<NUL>ON 222222' holds a control byte (NUL): not "
          "stored\n",
          "\t2 errors encountered.\n"},
         2,
         "222222|-|3100"},
        {"an elevation too large for a number",
         Replace(block, "Elev:  3100", "Elev:  99999999999"),
         {"\tError: Invalid Elevation in line:\n\tSite: 3   Elev:  99999999999"},
         1,
         "222222|STATION 222222|-"},
        // A number of the inventory is all its field's text (up to the next blank, or the
        // "-" of a code): nothing is read by its leading digits.
        {"an elevation that is not a number",
         Replace(block, "Elev:  3100", "Elev:  31O0"),
         {"\tError: Invalid Elevation in line:\n\tSite: 3   Elev:  31O0"},
         1,
         "222222|STATION 222222|-"},
        {"a county code that is not a number",
         Replace(block, "County: 001-Ada", "County: 0x1-Ada"),
         {"\tError: Invalid County code: '0x1'\n"},
         1,
         "222222|STATION 222222|3100"},
        {"a latitude that is not a number",
         Replace(block, "Lat/Lon: 45 30 0,", "Lat/Lon: 45N 30 0,"),
         {"\tError: Unreadable Lat/Lon fields in line:\n"},
         1,
         "222222|STATION 222222|3100"},
        {"binary", Binary(), {"\tError: Could not find catalog header in file:"}, -2, ""},
    };
    // No ORDER BY is needed, as each file holds a single station at most.
    Check(
        cases, [this](const std::string& text) { return Catalog(text); },
        "SELECT [StationID],[Name],[Elevation] FROM [WxStation]");
}

} // namespace
