// One table of files through the readers, each file as a new user might bring it: an export of
// more fields than the layout that reads it back, ids with a blank after them, values just past
// a bound, two exports joined with the second one's byte-order mark, names written in the
// Western code page, a station catalog that moves a station's observation hour, a listing
// whose data stops at a line that is no data, a term file with a byte-order mark and carriage
// returns alone. Each file stores what it says or is refused with its line, and the log tells
// what happened (totals that count records, notes only of what was imported).
//
// The export is TANBARK's 2019 (364 daily FW13 records of data/demo, see its README) written
// with all 27 fields of the delimited weather export and read back through a generic layout of
// 25 fields: the two fields after them (the calculated state of weather and wet flag) are not
// read, and every value the layout names comes back as the FW13 import stored it.
#include "ExchangeFixture.h"

#include "db/WxSet.h"
#include "exchange/FireRecords.h"
#include "exchange/FwsShortImport.h"
#include "exchange/GenericFireImport.h"
#include "exchange/GenericWxImport.h"
#include "exchange/NasfImport.h"
#include "exchange/StationCatalog.h"
#include "exchange/UserValsImport.h"
#include "exchange/WrccImport.h"
#include "exchange/WxExport.h"
#include "exchange/WxImport.h"
#include "reports/TermFile.h"

#include "db/Schema.h"

#include <functional>
#include <sstream>
#include <vector>

using namespace exchange_test;

namespace
{

using Run = std::function<long(CDatabase&, const std::filesystem::path&, std::FILE*)>;

// Binds a column list to the generic weather reader and gives it back as a Run. The order of the
// list is the order of the columns in the file: the third name takes the third value of a line.
// The list is captured by copy because the Run is kept in the table of cases long after this call
// has returned.
Run GenericWeather(std::vector<int> fields)
{
    return [fields](CDatabase& db, const std::filesystem::path& file, std::FILE* log)
    {
        // Made anew for each run, so nothing of one import's layout reaches the next; what isn't
        // set here keeps the defaults of Layout.
        genericwx::Layout layout;
        layout.fields = fields;
        return genericwx::ImportFile(db, file, log, layout, {}, false);
    };
}

// The station id is handed in because the data lines of the listing begin with date and hour and
// name no station. The cases' totals therefore speak of "stations 452701", an id that stands
// nowhere in their files.
long Wrcc(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    return ImportWrccFile(db, file, log, "452701", false);
}

// Fits the user variables import to the shape of a Run. This import writes its messages to a
// stream, not to a FILE, so they are gathered in a string and copied to the log afterwards, where
// the test looks for them as for those of the other readers.
long UserValues(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    uservals::ImportOptions options;
    options.file = file;
    options.delimiters = ",";
    // Names the columns of the file in order. The third is a variable whose column is called "1":
    // it must exist in cvrUserVals before the import, which the case sees to in its `prepare`. A
    // line "045421,07/01/2019,3.5,99" puts 3.5 into [1], and the 99 has no column to go to.
    options.columns = {"StationID", "ObsDate", "1"};
    std::ostringstream text;
    const long errors = uservals::ImportUserValues(db, options, text).errors;
    std::fputs(text.str().c_str(), log);
    return errors;
}

// Takes no layout, as the first line of the file names the columns. A header of eight names is the
// "8 of the layout" in the warning about a line with nine fields.
long Nasf(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    return ReadNasfFile(db, file, log);
}

// Reads six fields under agency 7 and region 100. Both rows must be in the database, so a case
// with this reader inserts them in its `prepare`. What comes back is the number of rejected
// records: a line with a seventh field gives a warning in the log and still counts as 0 here.
long GenericFire(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    GenericFireLayout layout;
    layout.agency = 7;
    layout.fields = {kGfFireNumber, kGfDiscoveryDate,    kGfDiscoveryTime,
                     kGfTotalAcres, kGfStatisticalCause, kGfFireName};
    GenericFireImport import(db, layout);
    import.m_defaultRegion = 100;
    return import.ImportFile(file, log).rejected;
}

// The generic fire layout with the containment date last, where a blank after it would spoil it.
long GenericFireContained(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    GenericFireLayout layout;
    layout.agency = 7;
    // There is no discovery time in this layout, so the file gives dates alone. That is why the
    // rows expected of these cases carry 13:00:00: "07/04/2019" is stored as 2019-07-04 13:00:00.
    layout.fields = {kGfFireNumber, kGfDiscoveryDate, kGfTotalAcres, kGfStatisticalCause,
                     kGfContainDate};
    GenericFireImport import(db, layout);
    import.m_defaultRegion = 100;
    return import.ImportFile(file, log).rejected;
}

// Prepares a database for the generic fire readers above. The ids are the ones those functions
// set, 7 for the agency and 100 for the default region; change them in both places together.
void FireRegion(CDatabase& db)
{
    // The agency goes in first because the region's row refers to it by its id.
    db.ExecuteDirect("INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Fires', 0)");
    db.ExecuteDirect(
        "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'ALL Area')");
}

// Answers the reader's question about fire types from code: the callback sets the filter to all
// types and returns true. The counts are needed for the call only; the test judges by the returned
// errors, the log and the stored rows.
long FwsShort(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    FireRunCounts counts;
    return ReadFwsShortFile(
        db, file, log,
        [](FireTypeFilter& types)
        {
            types = FireTypeFilter::All();
            return true;
        },
        counts);
}

long Catalog(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    return ImportStationCatalog(db, file, log);
}

// Serves two ends: it is the reader under test in the FW13 cases, and it fills the source database
// for TanbarkExport, which does not look at the result.
long Fw13(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    CWxImport reader(db);
    return reader.ImportFw9Fw13File(file, log);
}

// Returns the id of the new term and not a number of errors, so the term cases expect 1, the first
// term of a new database. The station is given here, as the term file's lines in the cases hold
// none.
long Term(CDatabase& db, const std::filesystem::path& file, std::FILE* log)
{
    std::string error;
    const long id = reports::ImportTermFile(db, file, "045421", error);
    // The error text goes into the log so that a failed case prints the reason beside the
    // unexpected id.
    std::fputs(error.c_str(), log);
    return id;
}

// The byte-order mark of UTF-8. Cases put it at the start of a file and also before a later line,
// as happens when two exports are joined end to end. A std::string, so that literals can be added
// to it with +.
const std::string kMark = "\xEF\xBB\xBF";

const std::string kWrccHeader =
    ":LST,in,mph,Deg,Deg F,Deg F,%,mph,Deg,%,w/m2\n"
    ":Date/Time,Precip,Wind,Wind,Av Air,Fuel,Rel,Mx Gust,Dir,Fuel,Solar\n"
    ":YYMMDDhhmm,Total,Speed,Direc,Temp,Temp,Humidty,Speed,MxGust,Moistur,Rad.\n";

// A station catalog block of TANBARK with the name and the observation hour given.
std::string CatalogBlock(const std::string& name, const std::string& hour)
{
    std::string station = "Station: 045421   Name: " + name;
    // Pads the line to 47 bytes so that NESDIS starts at the same column for names of different
    // length. The text before the name takes 24 bytes, which leaves 23 for the name: "TANBARK"
    // gets 16 blanks after it, and a name over 23 bytes would be cut.
    station.resize(47, ' ');
    // Columns matter in this block, so keep the runs of blanks as they are. The hour goes in as
    // text before "/PST". The last line is the fuel model line, where the "7B" gives the model B
    // that one case expects, and the line of dashes before it is the ruler that the same case
    // searches for.
    return "WLSTINV1-Weather Station Inventory for                       45421\n" + station +
           "NESDIS: 324837FA\n"
           "Type: 4 (RAWS S NFDRS)   Create/Mod Date: 28-Dec-2019     Obs Time/Z: " +
           hour +
           "/PST\n"
           "State: 06-CA   County: 037-Los Angeles         Lat/Lon: 34 12 25, 117 45 38\n"
           "Obs Agy: 1 (USDA FS )     Unit: ANF          Mnemonic: TNBRK      FS Reg:   5\n"
           "Site: 2   Elev:  2600   Asp: 4   Ann Prec:  28.00   Season:\n"
           "   Wind Spd code: 1   KBDI: 100   One/Ten Fl: N\n"
           "   - -- - --------- --------- - - - -  -- -- --- --- --- ---\n"
           "   1 7B F 21-nov-19 09-mar-19 _ 3 A 2  BI 5  90 125  97 164\n";
}

// TANBARK's 2019 as the FW13 import stores it (in `source`), written by the delimited export
// with all 27 fields, comma-separated.
std::string TanbarkExport(const std::filesystem::path& folder, CDatabase& source)
{
    const std::string archive = ReadText(std::filesystem::path(CORVATH_SOURCE_DIR) /
                                         "data/demo/045421_tanbark_1972_2019.fw13");
    std::string year;
    std::istringstream lines(archive);
    // Keeps the lines whose year is 2019. An FW13 line begins with "W13" (3 characters) and the
    // station id (6), so the date starts at offset 9 and its year fills offsets 9 to 12. The size
    // is tested first because compare throws when its start lies beyond the end of the string, as
    // it would on an empty line. getline drops the line end, so it is put back.
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 13 && line.compare(9, 4, "2019") == 0)
            year += line + "\n";
    WriteText(folder / "tanbark2019.fw13", year);
    // The first import has a log of its own. The case's log then holds only what the read back of
    // the export says, and the totals of the two imports can't be mixed up.
    std::FILE* log = std::fopen((folder / "source.log").string().c_str(), "w");
    Fw13(source, folder / "tanbark2019.fw13", log);
    std::fclose(log);
    CWxSet set(&source);
    // Must be set before Open, which runs the query; the export is then written in order of date.
    set.m_strSort = "[ObsDate]";
    set.Open();
    wxexport::DelimitedOptions options;
    for (int i = 0; i < wxexport::kFieldCount; ++i)
        options.fields.push_back(i);
    options.delimiter = ",";
    wxexport::WriteFile(set, folder / "export.txt", wxexport::Format::Delimited, options);
    // Handed back as text, so that the test writes it to the input file just as it does with the
    // text of the other cases.
    return ReadText(folder / "export.txt");
}

// The values a generic layout of the export's first 25 fields carries back.
const char* const kCarried =
    "SELECT [StationID],[ObsDate],[SOW],[Temp],[RH],[PPTAMT],[PPTDUR],[WS],[WDir],[TmpMax],"
    "[TmpMin],[RHMax],[RHMin],[Season],[OMC10],[GreenHerb],[GreenShrub],[WetFlag],"
    "[SolarRadiation],[GustSpd],[GustDir],[HourlyPrecip] FROM [WXObs] ORDER BY [ObsDate]";

// One row of the table. Cases fill it by position, so the order of the members is part of every
// entry. The last two have defaults and may be left out, but a case that needs `prepare` must
// write `notLogged` before it, if only as {}.
struct FileCase
{
    const char* what;
    // The file's bytes; `source` is a database of its own where a file is made from one.
    std::function<std::string(const std::filesystem::path& folder, CDatabase& source)> file;
    // Called once with the case's database, the written file and an open log; the test closes the
    // log itself.
    Run run;
    long result; // what the reader returns: its errors (the term file: the new term's id)
    // Rows come back as text, columns parted by "|", rows by a line end, and an empty value as
    // "-". A query that can give several rows needs an ORDER BY where their order isn't certain,
    // as the text is compared whole.
    std::string query;
    std::string stored; // the rows of the query; "source" for those of the source database
    // Pieces that must occur somewhere in the log, in whatever order. A leading tab and a closing
    // line end in a piece tie it to a full line, so that "Appended 2 records" can't be met by a
    // longer text.
    std::vector<std::string> logged;
    // Pieces that must not occur in the log. When a reader's message is reworded, change it here
    // too: a text that no reader writes any more is absent in any case.
    std::vector<std::string> notLogged = {};
    // Runs on the empty target database before the import, for rows or columns the reader needs to
    // find there. It does nothing unless the case gives a function.
    std::function<void(CDatabase&)> prepare = [](CDatabase&) {};
};

// Turns fixed bytes into the `file` function of a case, ignoring folder and source. In such
// literals a hex escape takes in every hex digit after it, so a literal is broken off where a
// digit follows, as after the "\xD1" of the FW13 station id.
std::function<std::string(const std::filesystem::path&, CDatabase&)> Text(std::string text)
{
    return [text](const std::filesystem::path&, CDatabase&) { return text; };
}

using namespace genericwx;

// The result counts errors, not warnings: fields beyond the layout are logged and still give 0. To
// add a case, write its file, reader, result, query and rows; the test needs no change.
const std::vector<FileCase>& Cases()
{
    // Built at the first call and kept, so the reference stays good. The values past a bound are
    // chosen so that their whole part is within it: 100.9 for a humidity up to 100, 140.9 for a
    // temperature up to 140, -0.5 and -0.99 for a least value of 0. A reader that cut them to
    // whole numbers before testing would store them, and the case would fail.
    static const std::vector<FileCase> cases = {
        {"a 27-field weather export read back through a 25-field layout",
         TanbarkExport,
         GenericWeather({fStationId,
                         fObsDate,
                         fObsTime,
                         fObsType,
                         fSow,
                         fTemp,
                         fRh,
                         fPrecipAmount,
                         fPrecipDuration,
                         fWindSpeed,
                         fWindDir,
                         fOmcWoodDate,
                         fTempMax,
                         fTempMin,
                         fRhMax,
                         fRhMin,
                         fSeason,
                         fOmc10,
                         fHerbGreenness,
                         fWoodyGreenness,
                         fWetFlag,
                         fSolarRadiation,
                         fGustSpeed,
                         fGustDir,
                         fHourlyPrecip}),
         0,
         kCarried,
         "source",
         {"Processed 364 weather records for 1 stations:\n\tAppended 364 records.\n\tUpdated 0 "
          "existing records.\n\tRejected 0 records for bad data.\n",
          "\tWarning: 364 records, the first Record Number 1 (line 1), hold more fields than the "
          "25 of the layout: the fields after the first 25 were not read.\n",
          "Wind direction values were imported as points (1-8).\n"}},
        {"generic weather: station ids with a blank after them",
         Text("452701 ,07/01/2019,13:00,70,40\n"
              "ABCDE ,07/02/2019,13:00,70,40\n"),
         GenericWeather({fStationId, fObsDate, fObsTime, fTemp, fRh}),
         1,
         "SELECT [StationID],[ObsDate],[Temp] FROM [WXObs] UNION ALL SELECT [StationID],'-','-' "
         "FROM [WxStation]",
         "452701|2019-07-01 13:00:00|70\n452701|-|-",
         {"\tRecord Number 2, StationID 'ABCDE' is not 6 chars in length\n",
          "\tAdded Station: 452701\n"}},
        {"generic weather: values just past a bound",
         Text("452701,07/01/2019,13:00,70,40,5,190\n"
              "452701,07/02/2019,13:00,70,100.9,5,190\n"
              "452701,07/03/2019,13:00,140.9,40,5,190\n"
              "452701,07/04/2019,13:00,70,40,-0.5,190\n"
              "452701,07/05/2019,13:00,70,40,5,360.7\n"
              "452701,07/06/2019,13:00,70,-0.99,5,190\n"),
         GenericWeather({fStationId, fObsDate, fObsTime, fTemp, fRh, fWindSpeed, fGustDir}),
         5,
         "SELECT [ObsDate],[Temp],[RH],[WS],[GustDir] FROM [WXObs]",
         "2019-07-01 13:00:00|70|40|5|190",
         {"\tRecord Number 2, relative humidity 100.9 is outside 0 to 100 %\n",
          "\tRecord Number 3, temperature 140.9 is outside -130 to 140 F\n",
          "\tRecord Number 4, wind speed -0.5 is outside 0 to 999 mph\n",
          "\tRecord Number 5, gust direction 360.7 is outside 0 to 360 degrees\n",
          "\tRecord Number 6, relative humidity -0.99 is outside 0 to 100 %\n",
          "Processed 6 weather records for 1 stations:\n\tAppended 1 records.\n\tUpdated 0 "
          "existing records.\n\tRejected 5 records for bad data.\n"}},
        {"generic weather: a file of which nothing is stored",
         Text("452701,07/01/2019,13:00,500,3\n"
              "452701,07/02/2019,13:00,500,4\n"),
         GenericWeather({fStationId, fObsDate, fObsTime, fTemp, fWindDir}),
         2,
         "SELECT count(*) FROM [WXObs]",
         "0",
         {"Processed 2 weather records for 0 stations:\n\tAppended 0 records.\n\tUpdated 0 "
          "existing records.\n\tRejected 2 records for bad data.\n\tAdded 0 new stations.\n"},
         {"Wind direction values were imported", "is not a weather file"}},
        {"WRCC listing: values just past a bound",
         Text(kWrccHeader + "1907011300,0.00,5,180,70,72,40,12,190,10.0,500\n"
                            "1907011400,0.00,5,180,70,72,100.9,12,190,10.0,500\n"
                            "1907011500,0.00,5,180,120.5,72,40,12,190,10.0,500\n"
                            "1907011600,0.00,-0.5,180,70,72,40,12,190,10.0,500\n"
                            "1907011700,0.00,5,180,70,72,40,12,360.7,10.0,500\n"
                            "1907011800,0.00,5,180,70,72,-0.99,12,190,10.0,500\n"
                            "1907011900,0.00,5,180,70,72,40,12,190,10.0,-0.5\n"
                            "1907012000,0.00,5,360.7,70,72,40,12,190,10.0,500\n"),
         Wrcc,
         6,
         "SELECT [Hour],[WDir],[CORCT2],[RH],[GustDir],[SolarRadiation] FROM [WXObs] ORDER BY "
         "[ObsDate]",
         "13|4|180|40|190|500\n20|-|-|40|190|500",
         {"\tERROR: Record Number 2, 1907011400 - RH (100.9) is invalid\n",
          "\tERROR: Record Number 3, 1907011500 - Temp (120.5) is invalid\n",
          "\tERROR: Record Number 4, 1907011600 -  WindSpeed (-0.5) is invalid\n",
          "\tERROR: Record Number 5, 1907011700 - gust direction 360.7 is outside 0 to 360 "
          "degrees\n",
          "\tERROR: Record Number 6, 1907011800 - RH (-0.99) is invalid\n",
          "\tERROR: Record Number 7, 1907011900 - solar radiation -0.5 is outside 0 to 9999 W/m2\n",
          "Processed 8 weather records for stations 452701:\n\tAppended 2 records.\n\tUpdated 0 "
          "existing records.\n\tRejected 6 records for bad data.\n"}},
        {"WRCC listing: a line within the data that is no data line",
         Text(kWrccHeader + "1907011300,0.00,5,180,70,72,40,12,190,10.0,500\n"
                            "1907011400,0.00,5,180,70,72,40,12,190,10.0,500\n"
                            "Data missing from here\n"
                            "1907011500,0.00,5,180,70,72,40,12,190,10.0,500\n"
                            "\n"
                            "1907011600,0.00,5,180,70,72,40,12,190,10.0,500\n"),
         Wrcc,
         1,
         "SELECT [Hour] FROM [WXObs] ORDER BY [ObsDate]",
         "13\n14",
         {"\tError: the data ended at line 6 (\"Data missing from here\"), which is no data line: "
          "the 2 data lines after it up to the end of the file were not read.\n",
          "Processed 2 weather records for stations 452701:\n\tAppended 2 records.\n\tUpdated 0 "
          "existing records.\n\tRejected 0 records for bad data.\n"}},
        {"user variables: an id with a blank after it, two exports joined, a field more",
         Text(kMark + "ABCDE ,07/01/2019,2.5\n" + kMark + "045421,07/01/2019,3.5,99\n"),
         UserValues,
         0,
         "SELECT [StationID],[ObsDate],[1] FROM [cvrUserVals] UNION ALL SELECT [StationID],'-','-' "
         "FROM [WxStation] ORDER BY 1,2",
         "045421|-|-\n045421|2019-07-01 00:00:00|3.5\nABCDE|-|-\nABCDE|2019-07-01 00:00:00|2.5",
         {"Warning: Line 2 holds more fields than the 3 of the layout: the fields after the first "
          "3 were not read.\n",
          "Added Station: ABCDE\n", "Added Station: 045421\n"},
         {},
         [](CDatabase& db)
         {
             // Creates the table only where the new database doesn't have it, since the column
             // below can be added only to a table that exists.
             if (!db.TableExists("cvrUserVals"))
                 CreateUserValsTable(db);
             // The column for the variable "1" that UserValues names. It can be added without a
             // test because the database is new for this case.
             db.ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [1] REAL");
         }},
        {"NASF: two exports joined, a field more, a name in the Western code page",
         Text(kMark +
              "Local Incident ID,Fire Discovery Date,Fire Discovery Time,State,County FIPS,"
              "Statistical Cause Code,Total Acres Burned,Incident Name\n"
              "OR-1,07/04/2019,1430,OR,003,1,12.5,Ca\xF1on Fire\n" +
              kMark + "OR-3,07/05/2019,1430,OR,003,1,2.0,Dry Creek,extra\n"),
         Nasf,
         0,
         "SELECT [FireNumber],[TotalAcres],[FireName] FROM [Fire] ORDER BY 1",
         "OR-1|12.5|Ca\xC3\xB1on Fire\nOR-3|2.0|Dry Creek",
         {"\tWarning: Record Number 2 (line 3) holds more fields than the 8 of the layout: the "
          "fields after the first 8 were not read.\n",
          "Processed 2 fire records :\n\tAppended 2 records.\n\tUpdated 0 existing "
          "records.\n\tRejected 0 records for bad data.\n"}},
        {"generic fire: a field more, a name in the Western code page",
         Text("F1,07/04/2019,14:30,12.5,1,Ca\xF1on Fire,extra\n"),
         GenericFire,
         0,
         "SELECT [FireNumber],[TotalAcres],[FireName] FROM [Fire]",
         "F1|12.5|Ca\xC3\xB1on Fire",
         {"\tWarning: Record Number 1 (line 1) holds more fields than the 6 of the layout: the "
          "fields after the first 6 were not read.\n"},
         {},
         [](CDatabase& db)
         {
             // Agency 7 and region 100 are the ids GenericFire sets on its import, the same rows
             // that FireRegion inserts.
             db.ExecuteDirect(
                 "INSERT INTO FireAgency (AgencyID, Name, Permanent) VALUES (7, 'Fires', 0)");
             db.ExecuteDirect(
                 "INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (100, 7, 'ALL Area')");
         }},
        {"station catalog: a name in the Western code page",
         Text(CatalogBlock("CA\xD1ON", "13")),
         Catalog,
         0,
         "SELECT [StationID],[Name],[NESDIS_ID] FROM [WxStation]",
         "045421|CA\xC3\x91ON|324837FA",
         {"\tAppended station 045421\n\t0 errors encountered.\n"}},
        {"station catalog: a blank line between the fuel model ruler and its first line",
         [](const std::filesystem::path&, CDatabase&)
         {
             std::string block = CatalogBlock("TANBARK", "13");
             const std::string ruler = "---\n";
             // Puts a line of two blanks right after the ruler. The first "---" followed by a line
             // end is the end of the ruler line; adding the 4 characters of the search text moves
             // the place behind that line end, so the fuel model line follows the blank one
             // unchanged.
             block.insert(block.find(ruler) + ruler.size(), "  \n");
             return block;
         },
         Catalog,
         0,
         "SELECT [StationID],[NFDRSFM],[Use88],[SlopeCls] FROM [WxStation]",
         "045421|B|0|3",
         {"\t0 errors encountered.\n"}},
        {"station catalog: a station's observation hour moves from 13 to 12",
         Text(CatalogBlock("TANBARK", "12")),
         Catalog,
         0,
         "SELECT [Hour],[ObsType],[DailyObs] FROM [WXObs] ORDER BY [ObsDate]",
         "12|R|1\n13|R|0",
         {"\tUpdated station 045421\n",
          "\tDaily observations of station 045421 marked for the observation hour 12: 2 "
          "observations changed.\n"},
         {},
         [](CDatabase& db)
         {
             // The station is there already with hour 13, so the catalog updates it instead of
             // adding it, and its hour 12 counts as a change.
             db.ExecuteDirect("INSERT INTO [WxStation] ([StationID],[Name],[RegSchedObs]) VALUES "
                              "('045421','TANBARK',13)");
             // Two observations of one day, with the daily mark on the one at 13. Moving the hour
             // to 12 must set the mark on the first and take it from the second, which makes the
             // "2 observations changed" of the log.
             db.ExecuteDirect(
                 "INSERT INTO [WXObs] ([StationID],[ObsDate],[Hour],[ObsType],[SOW],[DailyObs]) "
                 "VALUES ('045421','2019-07-01 12:00:00',12,'R',1,0),"
                 "('045421','2019-07-01 13:00:00',13,'R',1,1)");
         }},
        // Six characters, one of them in two bytes once read: kept whole.
        {"FW13: a station id in the Western code page",
         Text("W13"
              "04542\xD1"
              "201901011301O1 48 13307  6   50 38 28 13 0    0N    21  622 55 "
              "28N\n"),
         Fw13,
         0,
         "SELECT [StationID], count(*) FROM [WXObs]",
         "04542\xC3\x91|1",
         {"Added Station: 04542\xC3\x91\n"}},
        // The same written in UTF-8: six characters in seven bytes, the columns after the id
        // where the layout puts them.
        {"FW13: a station id in UTF-8",
         Text("W13"
              "04542\xC3\x91"
              "201901011301O1 48 13307  6   50 38 28 13 0    0N    21  622 55 "
              "28N\n"),
         Fw13,
         0,
         "SELECT [StationID], [Hour], [Temp] FROM [WXObs]",
         "04542\xC3\x91|13|48",
         {"Added Station: 04542\xC3\x91\n"}},
        {"term file: a byte-order mark, carriage returns alone, a name in the Western code page",
         Text(kMark + reports::kTermFileHeader +
              "\r\"Ca\xF1on rains\"\r\"\"\r\"\"\r\"10\",\"1\"\r\"2.5\"\r\"30.0\"\r"
              "\"11/20/1990\",\"wet\"\r"),
         Term,
         1,
         "SELECT t.[SIG_Station],t.[Name],d.[Year],d.[Date],d.[Comment] FROM [cvrTerm] t JOIN "
         "[cvrTermDates] d ON d.[TermID] = t.[TermID]",
         "045421|Ca\xC3\xB1on rains|1990|1990-11-20 00:00:00|wet",
         {}},
        // Blanks and tabs after the last field of a delimited line pad it: no field holds them.
        {"generic fire: blanks and a tab after the containment date, and after no date",
         Text("F1,07/04/2019,12.5,1,07/05/2019 \t\r\nF2,07/06/2019,3,1, \t\r\n"),
         GenericFireContained,
         0,
         "SELECT [FireNumber],[Contain] FROM [Fire] ORDER BY 1",
         "F1|2019-07-05 13:00:00\nF2|-",
         {"\tRejected 0 records for bad data.\n"},
         {"Contain date"},
         FireRegion},
        // A containment before the discovery is left out of the fire with its line, as in every
        // fire reader.
        {"generic fire: a containment before the discovery",
         Text("F1,07/04/2019,12.5,1,07/01/2019\nF2,07/04/2019,3,1,07/04/2019\n"),
         GenericFireContained,
         0,
         "SELECT [FireNumber],[Discovery],[Contain] FROM [Fire] ORDER BY 1",
         "F1|2019-07-04 13:00:00|-\nF2|2019-07-04 13:00:00|2019-07-04 13:00:00",
         {"\tRecord Number 1, containment date 07/01/2019 is before the discovery date "
          "07/04/2019: not stored\n",
          "\tAppended 2 records.\n"},
         {"Record Number 2"},
         FireRegion},
        {"NASF: a containment before the discovery",
         Text("Local Incident ID,Fire Discovery Date,Fire Discovery Time,State,County FIPS,"
              "Statistical Cause Code,Total Acres Burned,Fire Containment Date\n"
              "OR-1,07/04/2019,1430,OR,003,1,12.5,07/01/2019\n"),
         Nasf,
         0,
         "SELECT [FireNumber],[Discovery],[Contain] FROM [Fire]",
         "OR-1|2019-07-04 14:30:00|-",
         {"\tRecord Number 1, containment date 07/01/2019 is before the discovery date "
          "07/04/2019: not stored\n",
          "\tAppended 1 records.\n"}},
        // The template names the FWS regions by their number ("Region 2 Southwest"): a unit
        // code's region is found there, and its unit added.
        {"FWS short: a file on a database made from the template",
         Text(std::string(kFwsShortHeader) +
              "\r\n21234~NM-BDR~Bosque Fire~FN001~11~1~07/04/2003 14:30~34.5~-120.25~12.5\r\n"
              "91234~XX~Far Fire~FN002~11~1~07/04/2003 14:30~34.5~-120.25~1\r\n"),
         FwsShort,
         1,
         "SELECT f.[FireNumber],r.[Name],u.[Name] FROM [Fire] f JOIN [FireRegions] r ON "
         "r.[RegionID] = f.[RegionID] JOIN [FireUnits] u ON u.[UnitID] = f.[UnitID]",
         "FN001|Region 2 Southwest|21234 Unknown",
         {"\tRecord Number 1, Added New Unit: '21234 Unknown'\n",
          "\tRecord Number 2, Unrecognized Region ID: '90000'\n"}},
        {"FWS short: a header with blanks after it",
         Text(std::string(kFwsShortHeader) +
              "  \r\n21234~NM-BDR~Bosque Fire~FN001~11~1~07/04/2003 14:30~34.5~-120.25~12.5\t\r\n"),
         FwsShort,
         0,
         "SELECT [FireNumber],[FireName],[TotalAcres] FROM [Fire]",
         "FN001|Bosque Fire|12.5",
         {},
         {"Incorrect Header"},
         [](CDatabase& db)
         {
             // Gives the file's code 21234 a unit to be found by the number its name starts with,
             // and a region named by 20000, the code with its last four digits as zeros (the case
             // above shows the same with 91234 and '90000'). The region comes first, as the unit
             // refers to it.
             db.ExecuteDirect("INSERT INTO FireRegions (RegionID, AgencyID, Name) VALUES (61, 5, "
                              "'20000 Southwest'); INSERT INTO FireUnits (UnitID, RegionID, Name) "
                              "VALUES (5001, 61, '21234 Bosque del Apache')");
         }},
        {"NASF: a tab after the last field",
         Text("Local Incident ID,Fire Discovery Date,Fire Discovery Time,State,County FIPS,"
              "Statistical Cause Code,Total Acres Burned,Fire Reporting Agency Unit ID\n"
              "OR-1,07/04/2019,1430,OR,003,1,12.5,ORS\t\n"),
         Nasf,
         0,
         "SELECT [FireNumber],[TotalAcres] FROM [Fire]",
         "OR-1|12.5",
         {"\tAppended 1 records.\n"}},
        {"term file: blanks after every line, the comment's closing line among them",
         Text(std::string(reports::kTermFileHeader) +
              " \n\"Dry days\" \n\"A comment\"\t\n\"\" \n\"10\",\"1\" \n\"2.5\"\t\n\"30.0\" \n"
              "\"11/20/1990\",\"wet\"  \n"),
         Term,
         1,
         "SELECT t.[Name],t.[Comment],d.[Year],d.[Date],d.[Comment] FROM [cvrTerm] t JOIN "
         "[cvrTermDates] d ON d.[TermID] = t.[TermID]",
         "Dry days|A comment|1990|1990-11-20 00:00:00|wet",
         {}},
    };
    return cases;
}

class ReaderFiles : public DatabaseTest
{
};

// Takes each case through the same steps: new databases, preparation, file, import, then the
// checks on result, rows and log. The checks are EXPECTs, so a failed one lets the rest of the
// case and the cases after it still run.
TEST_F(ReaderFiles, EachFileStoresWhatItSaysOrIsRefusedWithItsLine)
{
    for (const FileCase& c : Cases())
    {
        // Adds the case's description to a failure message; without it a failure would show only
        // the line in this loop.
        SCOPED_TRACE(c.what);
        // The same file names serve every case. Both databases go out of scope at the end of a
        // round, before the next round makes its own.
        auto into = NewDatabase(folder, "Case.cvr");
        auto source = NewDatabase(folder, "Source.cvr");
        c.prepare(*into);
        const auto file = folder / "input.txt";
        // This call also fills the source database where the case has one, so it must come before
        // the rows of the source are queried.
        WriteText(file, c.file(folder, *source));
        // Opened with "w", which empties the file: a message of the case before can neither meet a
        // wanted text nor trip an unwanted one.
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long result = c.run(*into, file, log);
        // Closed before it is read, as text still in the stream's buffer would be missing from the
        // file.
        std::fclose(log);
        const std::string text = ReadText(folder / "log.txt");
        EXPECT_EQ(result, c.result) << text;
        // The word "source" stands for no row text: it has the same query run on the source
        // database, so the 364 expected rows needn't be written out. The log is printed with a
        // mismatch because it usually names the refused record.
        EXPECT_EQ(Rows(*into, c.query), c.stored == "source" ? Rows(*source, c.query) : c.stored)
            << text;
        for (const std::string& line : c.logged)
            EXPECT_NE(text.find(line), std::string::npos) << "not logged: " << line << "\n" << text;
        for (const std::string& line : c.notLogged)
            EXPECT_EQ(text.find(line), std::string::npos) << "logged: " << line << "\n" << text;
    }
}

} // namespace
