// The station/SIG choice on a database: list entries, data years from the index, the hourly
// flag, the metadata rows of the grid with their defaults and their save, and the queries of
// the observation browsers.
#include "app/core/StationMetadata.h"
#include "db/Database.h"
#include "db/StationSets.h"
#include "db/WorkingSet.h"
#include "db/WxSet.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <random>

using namespace corvath;
namespace fs = std::filesystem;

namespace
{

// A copy of the template database in a fresh folder, with its indexes.
class StationDb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("corvath-view-" + std::to_string(rd()));
        fs::create_directories(dir);
        fs::copy_file(fs::path(CORVATH_PROGRAM_DIR) / "corvath4.cvr", dir / "test.cvr");
        db.Open(dir / "test.cvr");
        EnsureIndexes(db);
    }
    void TearDown() override
    {
        db.Close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void AddStation(const std::string& id, const std::string& name, const std::string& extra = "")
    {
        db.ExecuteDirect(
            "INSERT INTO WxStation (StationID, Name, NFDRSFM, SlopeCls, ClimateCls, "
            "Elevation, LatDegrees, Start1000, AvgPrecip, Aspect, PsnOnSlope, "
            "GreenJulian, FreezeJulian, DormantJulian, UseStick, RegSchedObs) VALUES (" +
            SqlQuote(id) + ", " + SqlQuote(name) +
            ", 'G', 2, 3, 1500, 45.67, 20.5, 30.25, '4', 'M', "
            "'2008-03-15 13:00:00', '2008-11-30 13:00:00', "
            "'2008-09-15 13:00:00', 1, 13)" +
            extra);
    }
    void AddObs(const std::string& id, const std::string& date, int daily, int hour = 13)
    {
        db.ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, DailyObs, Hour) VALUES (" +
                         SqlQuote(id) + ", '" + date + "', " + std::to_string(daily) + ", " +
                         std::to_string(hour) + ")");
    }
    StationGridRow LoadRow(const std::string& id)
    {
        CSIGStationSet s(&db);
        s.m_strFilter = "[StationID] = " + SqlQuote(id);
        s.Open();
        EXPECT_FALSE(s.IsEOF());
        StationGridRow row = LoadStationGridRow(s);
        s.Close();
        return row;
    }
    std::string Scalar(const std::string& sql)
    {
        std::string out;
        db.QueryScalar(sql, out);
        return out;
    }

    platform::ScopedHeadless headless;
    fs::path dir;
    CDatabase db;
};

} // namespace

TEST_F(StationDb, ListHoldsObservedStationsOnceAndSigsSorted)
{
    AddStation("041203", "Cedar");
    AddStation("1234", "Short");
    AddObs("041203", "1990-06-01 13:00:00", 1);
    AddObs("041203", "1991-06-01 13:00:00", 1);
    AddObs("1234", "2001-06-01 13:00:00", 1);
    AddObs("999999", "2001-06-01 13:00:00", 1); // no station row: empty name
    db.ExecuteDirect("INSERT INTO cvrSIGS (SIG) VALUES ('North')");
    // A station with user values as well as observations is listed once.
    db.ExecuteDirect("CREATE TABLE IF NOT EXISTS cvrUserVars (VarName TEXT)");
    db.ExecuteDirect("CREATE TABLE IF NOT EXISTS cvrUserVals (StationID TEXT, ObsDate TEXT)");
    db.ExecuteDirect("INSERT INTO cvrUserVals VALUES ('041203', '1985-01-01 00:00:00')");
    db.ExecuteDirect("INSERT INTO cvrUserVals VALUES ('777777', '1970-01-01 00:00:00')");

    const auto items = StationListItems(db);
    std::vector<std::string> texts;
    for (const auto& item : items)
        texts.push_back(item.text + (item.isSig ? " [sig]" : ""));
    EXPECT_EQ(texts, (std::vector<std::string>{"041203 - Cedar", "1234 - Short", "777777 - ",
                                               "999999 - ", "SIG - North [sig]"}));
    EXPECT_EQ(ObservedStations(db), (std::vector<std::string>{"041203", "1234", "999999"}));

    // The user values widen the data years of their station.
    const DataYears years = StationDataYears(db, "041203");
    EXPECT_EQ(years.first, 1985);
    EXPECT_EQ(years.last, 1991);
}

TEST_F(StationDb, DataYearsComeFromIndexSeeks)
{
    AddObs("041203", "1990-06-01 13:00:00", 1);
    AddObs("041203", "2005-12-31 13:00:00", 0);
    AddObs("041204", "1970-01-01 13:00:00", 1);
    const DataYears years = StationDataYears(db, "041203");
    EXPECT_EQ(years.first, 1990);
    EXPECT_EQ(years.last, 2005);

    // A station without rows leaves the years at 2030 and 0.
    const DataYears none = StationDataYears(db, "000001");
    EXPECT_EQ(none.first, 2030);
    EXPECT_EQ(none.last, 0);
    EXPECT_TRUE(none.Empty());

    // Each year is one search of the (StationID, ObsDate) index, not a scan of the table.
    for (const char* fn : {"MIN", "MAX"})
    {
        CStatement plan = db.Prepare(std::string("EXPLAIN QUERY PLAN SELECT ") + fn +
                                     "(ObsDate) FROM WXObs WHERE StationID = ?1");
        plan.Bind(1, std::string("041203"));
        std::string detail;
        while (plan.Step())
            detail += reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3));
        EXPECT_NE(detail.find("SEARCH"), std::string::npos) << detail;
        // The schema's own (StationID, ObsDate) index, or the one added where it is missing.
        EXPECT_TRUE(detail.find("iStationObsDate") != std::string::npos ||
                    detail.find("idxWXObsStationDate") != std::string::npos)
            << detail;
        EXPECT_EQ(detail.find("SCAN"), std::string::npos) << detail;
    }
}

TEST_F(StationDb, HourlyFlagAndSigMembers)
{
    AddObs("041203", "1990-06-01 13:00:00", 1);
    AddObs("041204", "1990-06-01 13:00:00", 1);
    AddObs("041204", "1990-06-01 14:00:00", 0, 14);
    EXPECT_FALSE(StationHasHourly(db, "041203"));
    EXPECT_TRUE(StationHasHourly(db, "041204"));

    // The member filter pads and cuts the SIG name as stored.
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '041203')");
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '000000')");
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '041204')");
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('O''Hara', '041204')");
    EXPECT_EQ(SigMembers(db, "North"), (std::vector<std::string>{"041203", "000000", "041204"}));
    EXPECT_EQ(SigMembers(db, "O'Hara"), (std::vector<std::string>{"041204"}));
}

TEST_F(StationDb, RowShowsStoredValuesAndStoresMissingDates)
{
    AddStation("041203", "Cedar");
    db.ExecuteDirect("UPDATE WxStation SET GreenJulian = NULL, DormantJulian = NULL");
    const StationGridRow row = LoadRow("041203");
    EXPECT_EQ(row[kColFuelModel], "G - Short-Needle (Heavy Dead)");
    EXPECT_EQ(row[kColSlopeClass], "2");
    EXPECT_EQ(row[kColClimateClass], "3");
    EXPECT_EQ(row[kColGreenup], "01/01");
    EXPECT_EQ(row[kColFreeze], "11/30");
    EXPECT_EQ(row[kColDormant], "09/15");
    EXPECT_EQ(row[kColElevation], "1500");
    EXPECT_EQ(row[kColAspect], "4");
    EXPECT_EQ(row[kColUseStick], "1");
    EXPECT_EQ(NumericCellValue(row[kColLatitude]), 45.67);
    // The defaults are stored as soon as the station is shown.
    EXPECT_EQ(Scalar("SELECT GreenJulian FROM WxStation"), "2008-01-01 13:00:00");
    EXPECT_EQ(Scalar("SELECT DormantJulian FROM WxStation"), "2008-09-15 13:00:00");
}

TEST_F(StationDb, FuelModelCells)
{
    EXPECT_EQ(FuelModelCellText(""), " ");
    EXPECT_EQ(FuelModelCellText(" "), " ");
    EXPECT_EQ(FuelModelCellText("U"), "U - Western Pines");
    // A letter that names no model is shown as stored, and the checks refuse it.
    EXPECT_EQ(FuelModelCellText("M"), "M");
    EXPECT_EQ(FuelModelChoices().size(), 20u);
}

TEST_F(StationDb, SaveStoresChangesAndTellsWhetherMetadataChanged)
{
    AddStation("041203", "Cedar");
    StationGridRow row = LoadRow("041203");

    // Saving the row as shown changes nothing.
    auto result = SaveStationGridRows(db, {row}, 2026);
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(Scalar("SELECT GreenJulian FROM WxStation"), "2008-03-15 13:00:00");
    EXPECT_EQ(Scalar("SELECT LatDegrees FROM WxStation"), "45.67");

    // A new name alone is stored without counting as a change of the metadata.
    row[kColName] = "Cedar Ridge";
    result = SaveStationGridRows(db, {row}, 2026);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(Scalar("SELECT Name FROM WxStation"), "Cedar Ridge");
    // Blanks before a typed name are not stored.
    row[kColName] = "  Cedar Ridge Lookout";
    SaveStationGridRows(db, {row}, 2026);
    EXPECT_EQ(Scalar("SELECT Name FROM WxStation"), "Cedar Ridge Lookout");

    row[kColFuelModel] = "U - Western Pines";
    row[kColSlopePosition] = "U";
    row[kColGreenup] = "4/2"; // month first, whatever the locale
    row[kColElevation] = "40000";
    result = SaveStationGridRows(db, {row}, 2026);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(Scalar("SELECT NFDRSFM FROM WxStation"), "U");
    EXPECT_EQ(Scalar("SELECT PsnOnSlope FROM WxStation"), "U");
    EXPECT_EQ(Scalar("SELECT GreenJulian FROM WxStation"), "2026-04-02 00:00:00");
    // Five-digit elevations are stored whole, not wrapped to 16 bits.
    EXPECT_EQ(Scalar("SELECT Elevation FROM WxStation"), "40000");
}

// A grid whose rows were read before another window stored the station: with the rows as read,
// only the cells changed in this grid are written, onto the row as stored now; a row changed here
// whose station has gone is named and nothing is written for it.
TEST_F(StationDb, SaveWithTheRowsAsReadWritesOnlyTheCellsChangedHere)
{
    AddStation("041203", "Cedar");
    AddStation("041204", "Pine");
    const std::vector<StationGridRow> loaded = {LoadRow("041203"), LoadRow("041204")};
    std::vector<StationGridRow> rows = loaded;
    // Another window stores a new precipitation, KBDI and name.
    db.ExecuteDirect("UPDATE WxStation SET AvgPrecip = 40, StartKBDI = 200, Name = 'Cedar Ridge' "
                     "WHERE StationID = '041203'");
    // This grid changes the elevation only.
    rows[0][kColElevation] = "1650";

    auto result = SaveStationGridRows(db, rows, 2026, &loaded);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.written, (std::vector<std::string>{"041203"}));
    EXPECT_EQ(Scalar("SELECT Elevation FROM WxStation WHERE StationID = '041203'"), "1650");
    EXPECT_EQ(Scalar("SELECT AvgPrecip FROM WxStation WHERE StationID = '041203'"), "40.0");
    EXPECT_EQ(Scalar("SELECT StartKBDI FROM WxStation WHERE StationID = '041203'"), "200");
    EXPECT_EQ(Scalar("SELECT Name FROM WxStation WHERE StationID = '041203'"), "Cedar Ridge");

    // Rows unchanged since they were read write nothing, whatever is stored now.
    result = SaveStationGridRows(db, loaded, 2026, &loaded);
    EXPECT_TRUE(result.written.empty());
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(Scalar("SELECT Elevation FROM WxStation WHERE StationID = '041203'"), "1650");

    // The second station is deleted under the grid: its change is refused by name.
    db.ExecuteDirect("DELETE FROM WxStation WHERE StationID = '041204'");
    rows[1][kColSlopeClass] = "5";
    result = SaveStationGridRows(db, rows, 2026, &loaded);
    EXPECT_EQ(result.missing, (std::vector<std::string>{"041204"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM WxStation WHERE StationID = '041204'"), "0");
    const std::string message = StationSaveFailureMessage(result);
    EXPECT_NE(message.find("041204"), std::string::npos);
    EXPECT_NE(message.find("no longer in the station table"), std::string::npos);
}

TEST_F(StationDb, FailedRowsAreNamedAndTheOthersStillSaved)
{
    AddStation("111111", "One");
    AddStation("222222", "Two");
    AddStation("333333", "Three");
    std::vector<StationGridRow> rows = {LoadRow("111111"), LoadRow("222222"), LoadRow("333333")};
    db.ExecuteDirect("CREATE TRIGGER refuse BEFORE UPDATE ON WxStation WHEN OLD.StationID = "
                     "'222222' BEGIN SELECT RAISE(ABORT, 'station locked'); END");
    for (auto& row : rows)
        row[kColSlopeClass] = "5";
    const auto result = SaveStationGridRows(db, rows, 2026);
    EXPECT_EQ(result.failed, (std::vector<std::string>{"222222"}));
    EXPECT_NE(result.error.find("station locked"), std::string::npos);
    EXPECT_EQ(Scalar("SELECT SlopeCls FROM WxStation WHERE StationID = '111111'"), "5");
    EXPECT_EQ(Scalar("SELECT SlopeCls FROM WxStation WHERE StationID = '222222'"), "2");
    EXPECT_EQ(Scalar("SELECT SlopeCls FROM WxStation WHERE StationID = '333333'"), "5");
    const std::string message = StationSaveFailureMessage(result);
    EXPECT_NE(message.find("222222"), std::string::npos);
    EXPECT_NE(message.find("station locked"), std::string::npos);
}

TEST(StationGridCells, MonthDayAndNumericEditors)
{
    COleDateTime d;
    ASSERT_TRUE(ParseMonthDay("04/02", 2026, d));
    EXPECT_EQ(d.GetMonth(), 4);
    EXPECT_EQ(d.GetDay(), 2);
    EXPECT_EQ(d.GetYear(), 2026);
    EXPECT_TRUE(ParseMonthDay("2/29", 2024, d));
    EXPECT_FALSE(ParseMonthDay("2/29", 2026, d));
    EXPECT_FALSE(ParseMonthDay("13/01", 2026, d));
    EXPECT_FALSE(ParseMonthDay("02.04", 2026, d));
    EXPECT_FALSE(ParseMonthDay("2026-04-02", 2026, d));
    EXPECT_EQ(MonthDayText(COleDateTime(2008, 1, 1, 13, 0, 0)), "01/01");

    int i = 0, f = 0, dec = 0;
    ASSERT_TRUE(NumericColumnDigits(kColStart1000, i, f, dec));
    EXPECT_TRUE(NumericValueFits(25.75, i, f));
    EXPECT_FALSE(NumericValueFits(125, i, f));
    EXPECT_FALSE(NumericValueFits(2.755, i, f));
    ASSERT_TRUE(NumericColumnDigits(kColElevation, i, f, dec));
    EXPECT_TRUE(NumericValueFits(12345, i, f));
    EXPECT_FALSE(NumericValueFits(123456, i, f));
    EXPECT_FALSE(NumericValueFits(1.5, i, f));
    EXPECT_FALSE(NumericColumnDigits(kColName, i, f, dec));
    EXPECT_EQ(NumericCellValue("1234.5"), 1234.5);
    EXPECT_EQ(NumericCellValue("1e3"), 1000.0);
    EXPECT_EQ(NumericCellValue(""), 0.0);

    // A typed cell is read whole by the number rule and refused with what is wrong with it.
    const struct
    {
        int column;
        const char* typed;
        const char* refused; // "" when taken
    } cells[] = {
        {kColElevation, "2,5",
         "Error: \"2,5\" is not a number for Elevation (-1500 to 30000 feet)."},
        {kColElevation, "1,000",
         "Error: \"1,000\" is not a number for Elevation (-1500 to 30000 feet)."},
        {kColElevation, "abc",
         "Error: \"abc\" is not a number for Elevation (-1500 to 30000 feet)."},
        {kColElevation, " 5 ", ""},
        {kColElevation, "5.", ""},
        {kColElevation, "1e3", ""},
        {kColElevation, "-0", ""},
        {kColElevation, "99999", "Error: Elevation 99999 is outside -1500 to 30000 feet."},
        {kColElevation, "", "Error: Elevation cannot be empty (-1500 to 30000 feet)."},
        {kColElevation, "12.5",
         "Error: Elevation 12.5 is not a whole number (-1500 to 30000 feet)."},
        {kColStart1000, "2.755",
         "Error: Start1000 takes at most 2 digits before the decimal point and 2 after it (0 to "
         "100 %)."},
        {kColStart1000, "2.5e1", ""},
    };
    for (const auto& c : cells)
    {
        const std::string message = CheckNumericCell(
            c.column, c.column == kColElevation ? "Elevation" : "Start1000", c.typed);
        EXPECT_EQ(message, *c.refused ? std::string(c.refused) + "\nThe value was not changed."
                                      : std::string())
            << c.typed;
    }
}

TEST_F(StationDb, ObservationQueriesOfStationsAndSigs)
{
    AddStation("041203", "Cedar");
    db.ExecuteDirect("UPDATE WxStation SET RegSchedObs = 14");
    AddObs("041203", "1990-06-15 13:00:00", 1);
    AddObs("041203", "1990-07-15 14:00:00", 0, 14);
    AddObs("041203", "1990-07-15 15:00:00", 0, 15);
    AddObs("041203", "1990-12-15 13:00:00", 1); // outside the window
    AddObs("041203", "1996-06-15 13:00:00", 1); // outside the years
    AddObs("041204", "1990-06-16 13:00:00", 1);

    CCorvathSet ws(&db);
    ws.Open();
    ws.m_SIGStation = "041203";
    ws.m_StartYear = 1990;
    ws.m_EndYear = 1995;
    ws.m_StartMonth = "June";
    ws.m_StartDay = 1;
    ws.m_EndMonth = "September";
    ws.m_EndDay = 30;
    auto count = [&](const std::string& filter)
    { return Scalar("SELECT count(*) FROM WXObs WHERE " + filter); };
    std::string filter;
    ASSERT_TRUE(ObservationFilter(db, ws, 0, filter));
    EXPECT_EQ(count(filter), "3");
    ASSERT_TRUE(ObservationFilter(db, ws, 1, filter));
    EXPECT_EQ(count(filter), "2"); // the daily row and the hourly row at 14:00

    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '041203')");
    db.ExecuteDirect("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '041204')");
    ws.m_SIGStation = "SIG - North";
    ASSERT_TRUE(ObservationFilter(db, ws, 0, filter));
    EXPECT_EQ(count(filter), "4");
    ASSERT_TRUE(ObservationFilter(db, ws, 1, filter));
    EXPECT_EQ(count(filter), "2"); // the daily rows of both members

    // A SIG without members, and a key with a quote, change no statement.
    ws.m_SIGStation = "SIG - Empty";
    EXPECT_FALSE(ObservationFilter(db, ws, 0, filter));
    ws.m_SIGStation = "a'b";
    ASSERT_TRUE(ObservationFilter(db, ws, 0, filter));
    EXPECT_EQ(count(filter), "0");

    db.ExecuteDirect("CREATE TABLE IF NOT EXISTS cvrUserVals (StationID TEXT, ObsDate TEXT)");
    ws.m_SIGStation = "041203";
    std::string statement;
    ASSERT_TRUE(UserValuesStatement(db, ws, statement));
    EXPECT_EQ(statement.rfind("SELECT * FROM cvrUserVals WHERE (Year([ObsDate]) >= 1990", 0), 0u)
        << statement;
    EXPECT_NE(statement.find(" and [StationID] = '041203'"), std::string::npos);
    ws.Close();
}
