// The station metadata export: the heading, the values of every kind of field (looked-up names,
// the agency-1 region shift, month-day dates, yes/no, empty columns), the stations each scope
// takes, and values that hold the delimiter or quotes kept in one column.
#include "ExchangeFixture.h"

#include "exchange/StationExport.h"

using namespace exchange_test;
using stationexport::Options;

namespace
{

class StationExport : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db->ExecuteDirect(
            "INSERT INTO refCounty (State, CountyID, CountyName) VALUES ('WA', 7, 'Chelan');"
            "INSERT INTO WxStation (StationID, Name, LatDegrees, LonDegrees, Elevation, State, "
            "County, ObsAgy, QVRegion, Use88, HerbAnnual, GreenJulian, DormantJulian, AvgPrecip, "
            "RegSchedObs) VALUES ('AA0001', 'Ridge, \"Top\"', 45.5, -105.25, 5000, 'WA', 7, 1, 9, "
            "1, 0, '2000-03-15 00:00:00', '2000-11-01 00:00:00', 12.5, 13);"
            "INSERT INTO WxStation (StationID, County, State, ObsAgy, QVRegion) VALUES "
            "('BB0002', 99, 'WA', 1, 3);"
            "INSERT INTO WxStation (StationID, Name) VALUES ('CC0003', 'No Obs');"
            "INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES ('BB0002', '2021-07-01 "
            "13:00:00', "
            "'O'), ('AA0001', '2021-07-01 13:00:00', 'O');"
            "INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('Ann''s Group', 'CC0003'), "
            "('Ann''s Group', 'BB0002')");
    }

    std::string Export(const std::string& filter, const Options& o, const std::string& sig = "")
    {
        stationexport::Heading h;
        h.printed = LocalNoon(2024, 1, 1);
        h.runId = 4;
        h.database = "Test.cvr";
        h.sigName = sig;
        const auto path = folder / "stations.txt";
        EXPECT_GE(stationexport::WriteStationFile(*db, filter, h, o, path), 0);
        return ReadText(path);
    }
};

} // namespace

TEST_F(StationExport, StationsWithObservationsAndTheirValues)
{
    Options o;
    o.fields = {0, 1, 2, 3, 4, 8, 9, 10, 13, 18, 19, 29, 25, 31};
    const std::string text = Export(stationexport::StationFilter(false, ""), o);
    EXPECT_EQ(
        text,
        "Corvath Station Metadata Export\n"
        "   printed on: 01/01/2024   at  12:00:00 PM  (from run # 4)\n"
        "   using database: Test.cvr\n"
        "\n"
        "Station ID,Name,Latitude,Longitude,Elevation,County,Agency,Region,Use 88?,"
        "Herb annual?,Greenup date,DormantJulian,Avg. precip,RegSchdObs\n"
        // The name holds the comma and quotes: quoted, quotes doubled. Region 9 of
        // agency 1 is the table's region 8. Dates give month and day only.
        "AA0001,\"Ridge, \"\"Top\"\"\",  45.50000,-105.25000,5000,Chelan,USFS,09 Eastern,Y,N,"
        "03/15,11/01, 12.50,13\n"
        // An unknown county and every null column: empty values.
        "BB0002,,,,,,USFS,03 Southwestern,,,,,,\n");
}

TEST_F(StationExport, SigScopeDelimitersAndDateForms)
{
    // The SIG's stations (the quote in its name kept inside the SQL text), MMDD dates, no
    // delimiter: the values run together and nothing is quoted.
    Options o;
    o.fields = {0, 19};
    o.delimiter = "";
    o.dateFormat = 4;
    std::string text = Export(stationexport::StationFilter(true, "Ann's Group"), o, "Ann's Group");
    EXPECT_NE(text.find("   limited to: stations in SIG 'Ann's Group'\n\nStation IDGreenup date\n"
                        "BB0002\nCC0003\n"),
              std::string::npos);

    // A SIG name shorter than two characters exports every station.
    o.delimiter = " ";
    o.dateFormat = 1;
    text = Export(stationexport::StationFilter(true, "A"), o, "A");
    EXPECT_EQ(text.find("limited to"), std::string::npos);
    EXPECT_NE(text.find("\"Station ID\" \"Greenup date\"\nAA0001 0315\nBB0002 \nCC0003 \n"),
              std::string::npos);

    // A SIG without stations selects none; nothing is created.
    EXPECT_EQ(stationexport::WriteStationFile(*db, stationexport::StationFilter(true, "Nobody"), {},
                                              o, folder / "none.txt"),
              -2);
    EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
    EXPECT_EQ(stationexport::WriteStationFile(*db, "", {}, o, folder / "no" / "such.txt"), -1);
}
