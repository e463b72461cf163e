// One table of hostile values, by the kind of field they attack, run against every import
// reader: a number beyond a bound of its column, a date or a time that is not whole, a line with
// one field more than its layout, a control byte in a field (a tab in a key or a name), and a
// byte-order mark at the start of the file. Each reader
// has a small file of one good record whose fields are named ("{temp}"); a case puts its value
// into one of them. A case is logged with its line and stores nothing: no row of a reader that
// refuses the record, no value where a fixed-column fire-weather record or a station catalog
// leaves the value out and keeps the rest. A field more than the layout is not read where the
// format says the rest of the line is ignored (the record is kept whole, with a warning), and
// refuses the record where the format gives no such rule. A byte-order mark changes nothing that
// is stored.
#include "ExchangeFixture.h"

#include "db/Schema.h"
#include "exchange/FwsShortImport.h"
#include "exchange/FwxImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/NasfImport.h"
#include "exchange/RawFireImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/UserValsImport.h"
#include "exchange/WfmiFireImport.h"
#include "exchange/WrccImport.h"
#include "exchange/WxImport.h"

#include <functional>
#include <map>
#include <sstream>
#include <vector>

using namespace exchange_test;

namespace
{

using Values = std::map<std::string, std::string>;

// Puts each value into its "{name}" of the template.
std::string Fill(std::string text, const Values& values)
{
    for (const auto& [name, value] : values)
    {
        const std::string key = "{" + name + "}";
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        {
            text.replace(at, key.size(), value);
            at += value.size();
        }
    }
    return text;
}

// Runs a reader on a file (log written to `log`).
using Run = std::function<void(CDatabase&, const std::filesystem::path&, std::FILE*)>;

struct Reader
{
    const char* name;
    std::function<std::string(const Values&)> file; // one record with the values
    Values values;                                  // the good values
    const char* table;                              // where the record is stored
    Run run;
    std::function<void(CDatabase&)> prepare = [](CDatabase&) {};
};

// A file of one record whose fields are named in the text.
std::function<std::string(const Values&)> Template(std::string text)
{
    return [text](const Values& values) { return Fill(text, values); };
}

// A RAW fire record of region 01, unit 05 as four lines of 80 columns: {lat} the latitude's
// degrees, minutes and seconds, {discovery} the discovery date-time.
std::string RawFile(const Values& values)
{
    std::string record(262, ' ');
    const std::pair<std::size_t, std::string> fields[] = {
        {1, "01"},           {3, "05"},
        {5, "001"},          {10, "1"},
        {16, "     12.5"},   {71, values.at("lat")},
        {77, "1050715"},     {111, "MT"},
        {113, "049"},        {144, values.at("discovery")},
        {228, values.at("name")}};
    for (const auto& [column, text] : fields)
        record.replace(column - 1, text.size(), text);
    record.resize(320, ' ');
    std::string out;
    for (std::size_t i = 0; i < 320; i += 80)
        out += record.substr(i, 80) + "\n";
    return out;
}

std::vector<Reader> Readers()
{
    std::vector<Reader> readers;
    const Run fw13 = [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
    {
        CWxImport reader(db);
        reader.ImportFw9Fw13File(file, log);
    };
    readers.push_back(
        {"FW13",
         Template("W13{station}{date}1300O0{temp} 40180  510 85 60 90 20 0    0N    21  500{gdir} "
                  "12N\n"),
         {{"station", "452701"}, {"date", "20190701"}, {"temp", " 70"}, {"gdir", "190"}},
         "WXObs",
         fw13});
    readers.push_back(
        {"FWX",
         Template("abc123{date}1 70 45 12     {wdir}{ws} {omc} 15 85 60 90 202 2{amt}   2Y\n"),
         {{"date", "190701"}, {"wdir", "3"}, {"ws", " 10"}, {"omc", " 15"}, {"amt", "  25"}},
         "WXObs",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         {
             ImportFwxFile(db, file, log, false,
                           [](const std::string&, const std::string&, const std::string&)
                           { return 0; });
         }});
    readers.push_back(
        {"WRCC",
         Template(":LST,in,mph,Deg,Deg F,Deg F,%,mph,Deg,%,{units}\n"
                  ":Date/Time,Precip,Wind,Wind,Av Air,Fuel,Rel,Mx Gust,Dir,Fuel,Solar\n"
                  ":YYMMDDhhmm,Total,Speed,Direc,Temp,Temp,Humidty,Speed,MxGust,Moistur,Rad.\n"
                  "{dt},0.000,{ws},180,70,72,40,{gspd},{gdir},10.0,{solar}{tail}\n"),
         {{"units", "w/m2"},
          {"dt", "1907011300"},
          {"ws", "5"},
          {"gspd", "12"},
          {"gdir", "190"},
          {"solar", "500"},
          {"tail", ""}},
         "WXObs",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         { ImportWrccFile(db, file, log, "452701", false); }});
    readers.push_back(
        {"generic weather",
         Template(
             "{station},{date},{time},{temp},{rh},180,{ws},{ppt},{hppt},190,12,{solar}{tail}\n"),
         {{"tail", ""},
          {"station", "452701"},
          {"date", "07/01/2019"},
          {"time", "13:00"},
          {"temp", "70"},
          {"rh", "40"},
          {"ws", "5"},
          {"ppt", "0.10"},
          {"hppt", "0.01"},
          {"solar", "500"}},
         "WXObs",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         {
             using namespace genericwx;
             Layout layout;
             layout.fields = {fStationId,    fObsDate, fObsTime,   fTemp,
                              fRh,           fWindDir, fWindSpeed, fPrecipAmount,
                              fHourlyPrecip, fGustDir, fGustSpeed, fSolarRadiation};
             ImportFile(db, file, log, layout, {}, false);
         }});
    readers.push_back(
        {"user variables",
         Template("{station},{date},{value}{tail}\n"),
         {{"station", "100001"}, {"date", "07/01/2019"}, {"value", "2.5"}, {"tail", ""}},
         "cvrUserVals",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         {
             uservals::ImportOptions options;
             options.file = file;
             options.delimiters = ",";
             options.columns = {"StationID", "ObsDate", "1"};
             std::ostringstream text;
             uservals::ImportUserValues(db, options, text);
             std::fputs(text.str().c_str(), log);
         },
         [](CDatabase& db)
         {
             if (!db.TableExists("cvrUserVals"))
             {
                 ASSERT_TRUE(CreateUserValsTable(db));
             }
             db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [1] REAL");
         }});
    readers.push_back(
        {"station catalog",
         Template("WLSTINV1-Weather Station Inventory for                       45421\n"
                  "Station: 045421   Name: TANBARK                NESDIS: 324837FA\n"
                  "Type: 4 (RAWS S NFDRS)   Create/Mod Date: 28-Dec-2019     Obs Time/Z: 13/PST\n"
                  "State: 06-CA   County: 037-Los Angeles         Lat/Lon: 34 12 25, 117 45 38\n"
                  "Obs Agy: 1 (USDA FS )     Unit: ANF          Mnemonic: TNBRK      FS Reg:   5\n"
                  "Site: 2   Elev:  {elev}   Asp: 4   Ann Prec:  {precip}   Season:\n"
                  "   Wind Spd code: 1   KBDI: {kbdi}   One/Ten Fl: N\n"
                  "{ruler}\n"
                  "   1 7B F 21-nov-19 09-mar-19 _ 3 A 2  BI 5  90 125  97 164\n"),
         {{"elev", "2600"},
          {"precip", "28.00"},
          {"kbdi", "100"},
          {"ruler", "   - -- - --------- --------- - - - -  -- -- --- --- --- ---"}},
         "WxStation",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         { ImportStationCatalog(db, file, log); }});
    const auto fireAgency = [](CDatabase& db)
    {
        db.ExecuteDirect(
            "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Fires', 0)");
        db.ExecuteDirect(
            "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'ALL Area')");
    };
    readers.push_back({"generic fire",
                       Template("{number},{date},{time},{acres},1,{lat},-120.25,{name}{tail}\n"),
                       {{"number", "F1"},
                        {"name", "Alder Creek"},
                        {"date", "07/04/2019"},
                        {"time", "14:30"},
                        {"acres", "12.5"},
                        {"lat", "45.5"},
                        {"tail", ""}},
                       "Fire",
                       [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
                       {
                           GenericFireLayout layout;
                           layout.agency = 7;
                           layout.fields = {kGfFireNumber, kGfDiscoveryDate,    kGfDiscoveryTime,
                                            kGfTotalAcres, kGfStatisticalCause, kGfLatitude,
                                            kGfLongitude,  kGfFireName};
                           GenericFireImport import(db, layout);
                           import.m_defaultRegion = 100;
                           import.ImportFile(file, log);
                       },
                       fireAgency});
    readers.push_back(
        {"NASF",
         Template("Local Incident ID,Fire Discovery Date,Fire Discovery Time,State,County FIPS,"
                  "Statistical Cause Code,Total Acres Burned,Latitude,Longitude\n"
                  "{number},{date},{time},OR,003,1,{acres},{lat},-120.25{tail}\n"),
         {{"number", "OR-1"},
          {"date", "07/04/2019"},
          {"time", "1430"},
          {"acres", "12.5"},
          {"lat", "45.5"},
          {"tail", ""}},
         "Fire",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         { ReadNasfFile(db, file, log); }});
    readers.push_back(
        {"RAW",
         RawFile,
         {{"lat", "454530"}, {"discovery", "201907041330"}, {"name", "Alder Creek"}},
         "Fire",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         {
             FireRunCounts counts;
             ReadRawFile(db, file, log, 1, counts);
         },
         [](CDatabase& db)
         {
             db.ExecuteDirect(
                 "INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES (5000, 1, '05 Lolo')");
         }});
    readers.push_back(
        {"WFMI",
         Template("Export Name|PCHA Fire Reports|x|Unit|Name|Number|y|Type|Protection\n"
                  "101|BLM|x|USCAPSD|{name}|F0101||1|1|{start}|||12.5|1||{lat}|-120.25|||||\n"),
         {{"start", "07/04/2003 14:30"}, {"lat", "45.5"}, {"name", "Dry Creek"}},
         "Fire",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         { ReadWfmiFile(db, file, log, FireTypeFilter::All()); },
         [](CDatabase& db)
         {
             db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                              "(3001, 24, 'CA Palm Springs')");
             db.ExecuteDirect("INSERT INTO refDOIUnits (WFMIcode, AgencyID, RegionID, UnitID, "
                              "SubunitID) VALUES ('CAPSD', 3, 24, 3001, 0)");
         }});
    readers.push_back(
        {"FWS short",
         Template(std::string(kFwsShortHeader) + "\n" +
                  "21234~NM-BDR~Bosque~{number}~11~1~{discovery}~{lat}~-120.25~{acres}\n"),
         {{"discovery", "07/04/2003 14:30"}, {"lat", "34.5"}, {"acres", "12.5"}, {"number", "FN001"}},
         "Fire",
         [](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
         {
             FireRunCounts counts;
             ReadFwsShortFile(
                 db, file, log,
                 [](FireTypeFilter& f)
                 {
                     f = FireTypeFilter::All();
                     return true;
                 },
                 counts);
         },
         [](CDatabase& db)
         {
             db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES "
                              "(61, 5, '20000 Southwest')");
             db.ExecuteDirect("INSERT INTO FireUnits (UnitID, RegionID, Name) VALUES "
                              "(5001, 61, '21234 Bosque del Apache')");
         }});
    return readers;
}

enum Kind
{
    kAbove, // a number above the upper bound of its column
    kBelow, // a number below the lower bound
    kDate,  // a date that is not whole
    kTime,  // a time that is not whole
    kExtra, // one field more than the layout (read without it, or refused)
    kControl, // a control byte in a field; in a key or a name a tab is one
    kLong,    // a field longer than the reader takes: refused, never cut to a shorter key
    kMark,  // a UTF-8 byte-order mark before the first line
};

struct Case
{
    const char* reader;
    Kind kind;
    const char* field; // the named field the value goes into
    std::string value;
    const char* logged;           // what the log says of it
    const char* column = nullptr; // a value left out of a record that is kept; else no row
    const char* kept = nullptr;   // the column's value in a record kept whole
};

const std::string kNul(1, '\0');

// The table. The messages name the line or record, the field and, for a number, its bounds.
const std::vector<Case>& Cases()
{
    static const std::vector<Case> cases = {
        // FW9/FW13 records keep the record without the value.
        {"FW13", kAbove, "temp", "500",
         "Line Number 1, temperature 500 is outside -130 to 140 F: not stored", "Temp"},
        {"FW13", kAbove, "gdir", "999",
         "Line Number 1, gust direction 999 is outside 0 to 360 degrees: not stored", "GustDir"},
        {"FW13", kDate, "date", "2019073a",
         "Line Number 1, Invalid date: not a number in the day field (columns 16-17): \"3a\""},
        {"FW13", kMark, "", "", ""},
        // FWX records likewise.
        {"FWX", kAbove, "wdir", "9",
         "Line Number 1, wind direction code 9 is outside 0 to 8: not stored", "WDir"},
        {"FWX", kBelow, "ws", "-50",
         "Line Number 1, wind speed -50 is outside 0 to 999 mph: not "
         "stored",
         "WS"},
        {"FWX", kAbove, "omc", "999",
         "Line Number 1, 10-hour fuel moisture 999 is outside 0 to 100 %: not stored", "OMC10"},
        {"FWX", kBelow, "amt", "-099",
         "Line Number 1, precipitation amount -0.99 is outside 0 to 99.99 inches: not stored",
         "PPTAMT"},
        {"FWX", kDate, "date", "19073a",
         "Line Number 1, Invalid date: not a number in the day field (columns 11-12): \"3a\""},
        {"FWX", kMark, "", "", ""},
        // WRCC listings refuse the line.
        {"WRCC", kAbove, "gspd", "999999",
         "Record Number 1, 1907011300 - gust speed 999999 is outside 0 to 999 mph"},
        {"WRCC", kBelow, "gdir", "-5",
         "Record Number 1, 1907011300 - gust direction -5 is outside 0 to 360 degrees"},
        {"WRCC", kBelow, "solar", "-5",
         "Record Number 1, 1907011300 - solar radiation -5 is outside 0 to 9999 W/m2"},
        {"WRCC", kDate, "dt", "1907011300abc",
         "Record Number 1, 1907011300abc - ObsDate is not valid (not YYMMDDhhmm)."},
        {"WRCC", kDate, "dt", "19070213zz",
         "Record Number 1, 19070213zz - ObsDate is not valid (not YYMMDDhhmm)."},
        {"WRCC", kDate, "dt", "1907011300" + kNul,
         "Record Number 1, 1907011300<NUL> - ObsDate is not valid (not YYMMDDhhmm)."},
        {"WRCC", kExtra, "tail", ",7",
         "Warning: Record Number 1 (line 4) holds more fields than the 11 of the layout: the "
         "fields after the first 11 were not read.",
         "SolarRadiation", "500"},
        {"WRCC", kMark, "", "", ""},
        // Delimited weather files refuse the record.
        {"generic weather", kAbove, "temp", "500",
         "Record Number 1, temperature 500 is outside -130 to 140 F"},
        {"generic weather", kBelow, "temp", "-700",
         "Record Number 1, temperature -700 is outside -130 to 140 F"},
        {"generic weather", kAbove, "rh", "500",
         "Record Number 1, relative humidity 500 is outside 0 to 100 %"},
        {"generic weather", kBelow, "ws", "-5",
         "Record Number 1, wind speed -5 is outside 0 to 999 mph"},
        {"generic weather", kAbove, "ppt", "1e30",
         "Record Number 1, precipitation amount 1e+30 is outside 0 to 99.99 inches"},
        {"generic weather", kAbove, "hppt", "1e30",
         "Record Number 1, hourly precipitation 1e+30 is outside 0 to 99.99 inches"},
        {"generic weather", kDate, "date", "07/01/2019abc",
         "Record Number 1, ObsDate is not valid: 07/01/2019abc 13:00"},
        {"generic weather", kDate, "date", "07x02y2019",
         "Record Number 1, ObsDate is not valid: 07x02y2019 13:00"},
        {"generic weather", kDate, "date", "07/01/2019" + kNul,
         "Record Number 1, ObsDate is not valid: 07/01/2019<NUL> 13:00"},
        {"generic weather", kTime, "time", "1:00x",
         "Record Number 1, ObsTime is not valid (bad format): 07/01/2019 1:00x."},
        {"generic weather", kExtra, "tail", ",7",
         "Warning: Record Number 1 (line 1) holds more fields than the 12 of the layout: the "
         "fields after the first 12 were not read.",
         "SolarRadiation", "500"},
        {"generic weather", kMark, "", "", ""},
        // User-variable values.
        {"user variables", kDate, "date", "07/01/2019abc", "Error: Invalid Date line 1"},
        {"user variables", kExtra, "tail", ",7",
         "Warning: Line 1 holds more fields than the 3 of the layout: the fields after the first "
         "3 were not read.",
         "1", "2.5"},
        {"user variables", kMark, "", "", ""},
        // Station catalogs store the station without the value.
        {"station catalog", kAbove, "elev", "99999",
         "Error: elevation 99999 is outside -1500 to 30000 feet: not stored", "Elevation"},
        {"station catalog", kBelow, "elev", "-2000",
         "Error: elevation -2000 is outside -1500 to 30000 feet: not stored", "Elevation"},
        {"station catalog", kBelow, "precip", "-5",
         "Error: annual precipitation -5 is outside 0 to 200 inches: not stored", "AvgPrecip"},
        {"station catalog", kAbove, "kbdi", "5000",
         "Error: starting KBDI 5000 is outside 0 to 800: not stored", "StartKBDI"},
        {"station catalog", kAbove, "elev", "26 00",
         "Error: Invalid Elevation in line:", "Elevation"},
        {"station catalog", kMark, "", "", ""},
        // Fire files refuse the record.
        {"generic fire", kAbove, "lat", "95",
         "Record Number 1, Latitude '95' is outside -90 to 90 degrees."},
        {"generic fire", kBelow, "acres", "-5",
         "Record Number 1, Total Acres '-5' is outside 0 to 99999999.9 acres."},
        {"generic fire", kDate, "date", "07/04/2019 abc",
         "Record Number 1, Discovery date is not valid."},
        {"generic fire", kTime, "time", "14.5",
         "Record Number 1, DiscoveryTime is not valid (bad format)."},
        {"generic fire", kTime, "time", "14:30abc",
         "Record Number 1, DiscoveryTime is not valid (bad format)."},
        {"generic fire", kExtra, "tail", ",X",
         "Warning: Record Number 1 (line 1) holds more fields than the 8 of the layout: the "
         "fields after the first 8 were not read.",
         "TotalAcres", "12.5"},
        {"generic fire", kMark, "", "", ""},
        {"NASF", kAbove, "lat", "95",
         "Record Number 1, Latitude '95' is outside -90 to 90 degrees."},
        {"NASF", kDate, "date", "07/04/2019 abc", "Record Number 1, Discovery date is not valid."},
        {"NASF", kTime, "time", "14 30",
         "Record Number 1, Discovery Date/Time is not valid: 7/4/2019"},
        {"NASF", kTime, "time", "14:30abc",
         "Record Number 1, Discovery Date/Time is not valid: 7/4/2019"},
        {"NASF", kExtra, "tail", ",X",
         "Warning: Record Number 1 (line 2) holds more fields than the 9 of the layout: the "
         "fields after the first 9 were not read.",
         "TotalAcres", "12.5"},
        {"NASF", kMark, "", "", ""},
        {"RAW", kAbove, "lat", "457530", "Record Number 1, invalid LATITUDE: 457530"},
        {"RAW", kDate, "discovery", "20190704133a",
         "Record Number 1, Invalid date: '20190704133a'"},
        {"RAW", kMark, "", "", ""},
        {"WFMI", kAbove, "lat", "95", "Record Number 1, invalid LATITUDE: 95"},
        {"WFMI", kDate, "start", "07/04/2003 14:30abc",
         "Record Number 1, Invalid date: '07/04/2003 14:30abc'"},
        {"WFMI", kMark, "", "", ""},
        {"FWS short", kAbove, "lat", "95", "Record Number 1, invalid LATITUDE: 95.000000"},
        {"FWS short", kBelow, "acres", "-5", "Record Number 1, invalid TOTALACRES: -5.000000"},
        {"FWS short", kDate, "discovery", "07/04/2003 14:30abc", "Record Number 1, invalid date"},
        {"FWS short", kExtra, "acres", "12.5~x",
         "Record Number 1, the line holds 11 fields, more than the 10 of its layout"},
        {"FWS short", kMark, "", "", ""},
        // A control byte refuses its line, and the log names the line: a tab too in a key or a
        // name (a station id, a fire number, a fire's name), and anywhere in a record of fixed
        // columns, where it shifts the columns after it. Nothing of the line is stored.
        {"FW13", kControl, "station", "45\t701",
         "Line Number 1, the station id holds a control byte (TAB) in column 6"},
        {"FW13", kControl, "station", kNul + "452701",
         "Line Number 1, the station id holds a control byte (NUL) in column 4"},
        {"FW13", kControl, "temp", " 7" + kNul,
         "Line Number 1, the record holds a control byte (NUL) in column 26"},
        {"FWX", kControl, "ws", " 1" + kNul, "Line Number 1, "},
        {"WRCC", kControl, "ws", "5" + kNul, "Record Number 1, "},
        // A header line spoiled by a control byte cannot tell its columns ("in.Hg" would read
        // as "in", a precipitation): the data under it are not read.
        {"WRCC", kControl, "units", "in.H" + kNul + "g",
         "Error: Line Number 1, the header line holds a control byte (NUL) in column 45: the "
         "data under it are not read"},
        {"generic weather", kControl, "station", "45\t701",
         "Record Number 1, StationID '45\t701' holds a control byte (TAB)"},
        {"generic weather", kControl, "temp", "7" + kNul, "Record Number 1, "},
        {"user variables", kControl, "station", "10\t001",
         "Error line 1: a field holds the control byte TAB."},
        {"user variables", kControl, "value", "2" + kNul,
         "Error line 1: a field holds the control byte NUL."},
        {"station catalog", kControl, "ruler",
         "   - -- - ---" + kNul + "----- --------- - - - -  -- -- --- --- --- ---",
         "Error: Line Number 8 holds a control byte (NUL) in column 14\n", "NFDRSFM"},
        {"station catalog", kControl, "elev", "26\t00",
         "Error: Line Number 6 holds a control byte (TAB) in column 20\n", "Elevation"},
        {"generic fire", kControl, "number", "F\t1",
         "Record Number 1, Fire Number holds the control byte TAB."},
        {"generic fire", kControl, "name", "Alder\tCreek",
         "Record Number 1, Fire Name holds the control byte TAB."},
        {"NASF", kControl, "number", "OR\t1",
         "Record Number 1, Local Incident ID holds the control byte TAB."},
        {"RAW", kControl, "name", "Alder\tCreek",
         "Record Number 1, Line Number 3 holds the byte TAB in column 73"},
        {"WFMI", kControl, "name", "Dry\tCreek",
         "Record Number 1, field 5 holds the control byte TAB."},
        {"FWS short", kControl, "number", "FN\t001",
         "Record Number 1, FIRENUM holds the control byte TAB."},
        {"generic fire", kLong, "number", std::string(250, 'F'),
         "Record Number 1, Fire Number is longer than 249 characters: the record is not read."},
        {"NASF", kLong, "number", std::string(250, 'F'),
         "Record Number 1, Local Incident ID is longer than 249 characters: the record is not "
         "read."},
        {"WFMI", kLong, "name", std::string(250, 'D'),
         "Record Number 1, field 5 is longer than 249 characters: the record is not read."},
        {"FWS short", kLong, "number", std::string(80, 'F'),
         "Record Number 1, FIRENUM is longer than 79 characters: the record is not read."},
    };
    return cases;
}

class HostileValues : public DatabaseTest
{
protected:
    // Imports the text into a fresh database with the reader; the log and the stored rows.
    std::pair<std::string, std::string> Import(const Reader& reader, const std::string& text,
                                               const char* column = nullptr)
    {
        auto fresh = NewDatabase(folder, "Case.cvr");
        reader.prepare(*fresh);
        const auto file = folder / "input.txt";
        WriteText(file, text);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        reader.run(*fresh, file, log);
        std::fclose(log);
        const std::string what = column ? std::string("[") + column + "]" : std::string("*");
        std::string rows = Rows(*fresh, "SELECT " + what + " FROM [" + reader.table + "]");
        fresh.reset();
        return {ReadText(folder / "log.txt"), rows};
    }
};

TEST_F(HostileValues, EveryReaderLogsEachCaseAndStoresNothingOfIt)
{
    std::map<std::string, Reader> readers;
    for (Reader& r : Readers())
        readers.emplace(r.name, std::move(r));

    // The good record of every reader is stored, without a word in the log about its values.
    std::map<std::string, std::string> good;
    for (const auto& [name, reader] : readers)
    {
        const auto [log, rows] = Import(reader, reader.file(reader.values));
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 0) << name << ": " << rows;
        EXPECT_FALSE(rows.empty()) << name << " stored nothing:\n" << log;
        EXPECT_EQ(log.find("outside"), std::string::npos) << name << ":\n" << log;
        good[name] = rows;
    }

    for (const Case& c : Cases())
    {
        SCOPED_TRACE(std::string(c.reader) + " " + c.field + " '" + c.value + "'");
        const Reader& reader = readers.at(c.reader);
        if (c.kind == kMark)
        {
            // Read as the same file without the mark.
            const auto [log, rows] = Import(reader, "\xEF\xBB\xBF" + reader.file(reader.values));
            EXPECT_EQ(rows, good[c.reader]) << log;
            continue;
        }
        Values values = reader.values;
        values[c.field] = c.value;
        const auto [log, rows] = Import(reader, reader.file(values), c.column);
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        // A value left out leaves its column empty in the record kept; a refused record leaves
        // no row.
        EXPECT_EQ(rows, c.kept ? c.kept : c.column ? "-" : "") << log;
    }
}

// The agencies' missing-value markers ("-9999", "-9999.", "-999", "-99", "-", "**", blanks
// around them aside) in a number field of every reader: read as a value the file does not give.
// The record is stored without it, nothing is said of it, and every value beside it is kept as
// the good record stores it (a temperature of -99 would have dropped a good daily minimum).
TEST_F(HostileValues, MissingMarkersAreMissingValuesInEveryReader)
{
    std::map<std::string, Reader> readers;
    for (Reader& r : Readers())
        readers.emplace(r.name, std::move(r));
    struct Marker
    {
        const char* reader;
        const char* field;
        const char* column;               // a latitude fills three: "LatDD", "LatMM", "LatSS"
        std::vector<std::string> markers; // written into the field as they stand
    };
    const std::vector<std::string> delimited = {"-9999", "-9999.", "-999", "-99",
                                                "-",     "**",     " -99 "};
    const Marker cases[] = {
        {"FW13", "temp", "Temp", {"-99", " **", "  -"}},
        {"FWX", "ws", "WS", {"-99", " **", "  -"}},
        {"FWX", "omc", "OMC10", {"-99"}},
        {"FWX", "amt", "PPTAMT", {" -99", "-999", "  **"}},
        {"WRCC", "ws", "WS", delimited},
        {"WRCC", "gspd", "GustSpd", delimited},
        {"WRCC", "solar", "SolarRadiation", delimited},
        {"generic weather", "temp", "Temp", delimited},
        {"generic weather", "rh", "RH", delimited},
        {"generic weather", "ppt", "PPTAMT", delimited},
        {"generic weather", "hppt", "HourlyPrecip", delimited},
        {"user variables", "value", "1", delimited},
        {"generic fire", "lat", "LatDD", delimited},
        {"NASF", "lat", "LatDD", delimited},
        {"WFMI", "lat", "LatDD", delimited},
        {"FWS short", "lat", "LatDD", delimited},
        // Degrees, minutes and seconds in six columns: a marker over the whole position.
        {"RAW", "lat", "LatDD", {"-99   ", "-999  ", "-9999 ", "  -99 ", "**    "}},
    };
    for (const Marker& c : cases)
    {
        const Reader& reader = readers.at(c.reader);
        std::vector<std::string> columns = {std::string("[") + c.column + "]"};
        if (std::string(c.column) == "LatDD")
            columns = {"[LatDD]", "[LatMM]", "[LatSS]"};
        const std::string table = std::string("[") + reader.table + "]";
        // The derived state of weather follows the values: it is left out of the comparison.
        const std::string all = std::string(reader.table) == "WXObs"
                                    ? "SELECT * FROM [WXObs] ORDER BY rowid"
                                    : "SELECT * FROM " + table + " ORDER BY rowid";
        std::string good;
        std::vector<std::string> goodValues;
        {
            auto fresh = NewDatabase(folder, "Good.cvr");
            reader.prepare(*fresh);
            WriteText(folder / "input.txt", reader.file(reader.values));
            std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
            reader.run(*fresh, folder / "input.txt", log);
            std::fclose(log);
            fresh->ExecuteDirect("UPDATE [WXObs] SET [SR_SOW] = NULL, [SR_WetFlag] = NULL");
            good = Rows(*fresh, all);
            for (const std::string& column : columns)
                goodValues.push_back(Rows(*fresh, "SELECT quote(" + column + ") FROM " + table));
        }
        ASSERT_NE(goodValues[0], "NULL") << c.reader << " " << c.field;
        for (const std::string& marker : c.markers)
        {
            SCOPED_TRACE(std::string(c.reader) + " " + c.field + " '" + marker + "'");
            Values values = reader.values;
            values[c.field] = marker;
            auto fresh = NewDatabase(folder, "Marker.cvr");
            reader.prepare(*fresh);
            WriteText(folder / "input.txt", reader.file(values));
            std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
            reader.run(*fresh, folder / "input.txt", log);
            std::fclose(log);
            const std::string text = ReadText(folder / "log.txt");
            EXPECT_EQ(Rows(*fresh, "SELECT count(*) FROM " + table), "1") << text;
            for (std::size_t k = 0; k < columns.size(); ++k)
            {
                EXPECT_EQ(Rows(*fresh, "SELECT " + columns[k] + " IS NULL FROM " + table), "1")
                    << text;
                fresh->ExecuteDirect("UPDATE " + table + " SET " + columns[k] + " = " +
                                     goodValues[k]);
            }
            for (const char* said : {"not a number", "outside", "Invalid", "invalid"})
                EXPECT_EQ(text.find(said), std::string::npos) << text;
            fresh->ExecuteDirect("UPDATE [WXObs] SET [SR_SOW] = NULL, [SR_WetFlag] = NULL");
            EXPECT_EQ(Rows(*fresh, all), good) << text;
        }
    }
}

} // namespace
