// The hourly listing: golden files per delimiter under a fixed clock, the export into
// HL_Output and the refusals.
#include "hourly/HourlyListing.h"
#include "platform/Headless.h"
#include "tests/hourly/hourly_fixture.h"
#include "vornex/Vornex.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HourlyListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        headless.services.SetNow(1700000000);
        setenv("TZ", "UTC", 1);
        folder = climfixture::FreshFolder(
            std::string("hourly_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "Listing.cvr");
        climfixture::CreateTables(db);
        db.ExecuteSQL("CREATE TABLE [cvrReportOptions] ([WorkingSet] YESNO,[AnnualFilter] YESNO,"
                      "[SIG/Station] YESNO,[Addtl] YESNO,[Delimiter] INTEGER)");
        db.ExecuteSQL("INSERT INTO [cvrReportOptions] VALUES (0,0,0,0,0)");
        climfixture::AddStation(db, "100001", "HAND STATION");
        CStatement s = hourlyfixture::PrepareInsert(db);
        for (int d = 1; d <= 2; ++d)
            for (int h = 10; h <= 15; ++h)
            {
                hourlyfixture::Reading r;
                r.y = 2020, r.m = 7, r.d = d, r.h = h, r.temp = 70 + h + d, r.rh = 40 - h;
                r.ws = h == 12 ? std::optional<int>() : std::optional<int>(h - 5);
                r.tmax = 88, r.tmin = 55, r.rhmax = 70, r.rhmin = 20;
                r.pptamt = 0.0;
                r.hourlyPrecip = h == 11 ? 0.05 : 0.0;
                hourlyfixture::Add(s, "100001", r);
                if (h == 13)
                {
                    r.daily = true;
                    hourlyfixture::Add(s, "100001", r);
                }
            }
        request.workingSet.key = "100001";
        request.workingSet.startYear = request.workingSet.endYear = 2020;
        request.ids = {0, 4, 10, 41, 16, 12};
        request.folder = folder;
        request.openWindow = false;
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
    void SetDelimiter(int code)
    {
        db.ExecuteSQL("UPDATE [cvrReportOptions] SET [Delimiter] = " + std::to_string(code));
    }
    void ExpectGolden(const std::filesystem::path& path, const std::string& name)
    {
        const std::string text = ReadAll(path);
        const auto golden =
            std::filesystem::path(CORVATH_SOURCE_DIR) / "tests/hourly/golden" / name;
        if (const char* update = std::getenv("CORVATH_UPDATE_GOLDEN"); update && *update == '1')
            std::ofstream(golden, std::ios::binary) << text;
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        EXPECT_EQ(text, ReadAll(golden)) << path << " differs from " << golden;
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    Vornex library;
    hourly::HourlyListingRequest request;
};
} // namespace

TEST_F(HourlyListing, GoldenFilePerDelimiter)
{
    const std::pair<int, const char*> cases[] = {{0, "listing_spaces.txt"},
                                                 {1, "listing_tabs.txt"},
                                                 {2, "listing_commas.txt"},
                                                 {3, "listing_bars.txt"}};
    for (const auto& [code, name] : cases)
    {
        SetDelimiter(code);
        hourly::HourlyListingOutcome outcome;
        ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
        EXPECT_EQ(outcome.lines, 12);
        EXPECT_EQ(outcome.title, "100001 - Hourly Listing");
        ExpectGolden(outcome.file, name);
        std::filesystem::remove(outcome.file);
    }
}

TEST_F(HourlyListing, DateFormatsAndNoTimeColumn)
{
    request.options.dateFormat = 1;
    request.options.timeFormat = 2;
    request.options.reportHeader = false;
    request.ids = {0};
    hourly::HourlyListingOutcome outcome;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    const std::string text = ReadAll(outcome.file);
    EXPECT_EQ(text.substr(0, 44), "DATE      Temp \n------------------\n07012020 ");
}

TEST_F(HourlyListing, ExportFillsHLOutputWithoutDelimiters)
{
    SetDelimiter(2);
    request.exportToTable = true;
    hourly::HourlyListingOutcome outcome;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    EXPECT_TRUE(outcome.exported);
    EXPECT_EQ(outcome.title, "100001 - Hourly Listing - Output exported to table 'HL_Output'");
    {
        CStatement count =
            db.Prepare("SELECT COUNT(*), COUNT([memo]), COUNT([Wind]) FROM [HL_Output]");
        ASSERT_TRUE(count.Step());
        EXPECT_EQ(sqlite3_column_int(count.get(), 0), 12);
        EXPECT_EQ(sqlite3_column_int(count.get(), 1), 1);  // the memo on the first row only
        EXPECT_EQ(sqlite3_column_int(count.get(), 2), 10); // no wind at 12:00
        CStatement first = db.Prepare("SELECT [ID],[ObsDate],[StationID],[Temp],[HrRa],[memo] FROM "
                                      "[HL_Output] ORDER BY [ID]");
        ASSERT_TRUE(first.Step());
        EXPECT_EQ(sqlite3_column_int(first.get(), 0), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(first.get(), 1)),
                     "07/01/2020 10:00");
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(first.get(), 2)), "100001");
        EXPECT_DOUBLE_EQ(sqlite3_column_double(first.get(), 3), 81.0);
        const std::string memo = reinterpret_cast<const char*>(sqlite3_column_text(first.get(), 5));
        EXPECT_EQ(memo.rfind("Corvath Hourly Listing Report\n", 0), 0u);
        EXPECT_NE(memo.find("(from run # "), std::string::npos);
        ASSERT_TRUE(first.Step());
        EXPECT_DOUBLE_EQ(sqlite3_column_double(first.get(), 4), 0.05);
    }

    // A second exporting listing rebuilds the table for its own variables.
    request.ids = {4};
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    EXPECT_THROW(db.Prepare("SELECT [Temp] FROM [HL_Output]"), CDBException);
}

// "Rain" and "RnDr" of an hour are its own rain and wet hour, never the 24-hour amount (or a
// gauge's running total) the row may hold: the stored amounts are made large here, and the
// listing and its export still show 0.05 and 1 at 11:00, 0.00 and 0 elsewhere; an hour whose rain
// is not known is missing.
TEST_F(HourlyListing, RainIsTheHoursRain)
{
    db.ExecuteSQL("UPDATE [WXObs] SET [PPTAMT] = 7.40, [PPTDUR] = 9");
    db.ExecuteSQL(
        "UPDATE [WXObs] SET [HourlyPrecip] = NULL WHERE [ObsDate] = '2020-07-02 15:00:00'");
    request.ids = {8, 9};
    request.exportToTable = true;
    hourly::HourlyListingOutcome outcome;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    const std::string text = ReadAll(outcome.file);
    EXPECT_NE(text.find("07/01/2020 11:00  0.05     1"), std::string::npos) << text;
    EXPECT_EQ(text.find("7.40"), std::string::npos) << text;
    CStatement rows = db.Prepare("SELECT [ObsDate],[Rain],[RnDr] FROM [HL_Output] ORDER BY [ID]");
    std::string listed;
    while (rows.Step())
    {
        const auto number = [&rows](int column)
        {
            return sqlite3_column_type(rows.get(), column) == SQLITE_NULL
                       ? std::string("-")
                       : std::to_string(sqlite3_column_double(rows.get(), column)).substr(0, 4);
        };
        listed += std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0)))
                      .substr(11) +
                  " " + number(1) + " " + number(2) + "\n";
    }
    EXPECT_EQ(listed, "10:00 0.00 0.00\n11:00 0.05 1.00\n12:00 0.00 0.00\n13:00 0.00 0.00\n"
                      "14:00 0.00 0.00\n15:00 0.00 0.00\n10:00 0.00 0.00\n11:00 0.05 1.00\n"
                      "12:00 0.00 0.00\n13:00 0.00 0.00\n14:00 0.00 0.00\n15:00 - -\n");
}

// The station's first record is a reading (10:00 of 1 July 2020), three hours before its first
// daily observation: the listing's library takes its full moisture step there, with the
// first-record flag, and its hourly step on the readings of 11:00 and 12:00, so those lines list
// the 1-hour moisture and ERC and HL_Output stores them. The oracle drives the library with the
// calls of the listing in their order, from the station and the records as stored.
TEST_F(HourlyListing, FirstRecordsBeforeTheFirstDailyObservationCarryMoistures)
{
    // The station: 1978 model, climate class 2, freeze 15 October and green-up 15 April (days
    // 289 and 106 of the 366-day year), latitude 45, perennial herbs, deciduous shrubs, 1-hour
    // apart from 10-hour, 1000-hour start 20 (15 for the 100-hour), KBDI 100, 20 inches of
    // annual precipitation, fuel model G, slope class 1; no 10-hour sticks read.
    Vornex oracle;
    oracle.iInitialize(78, 2, 289, 106, 45, 0, 1, 0, 15.0, 20.0, 100, 20.0);
    oracle.iSetFuelModel('G', 0);
    oracle.iSetAnnualInit(106, 20.0, 100);
    double fm1 = 0, fm10 = 0, fm100 = 0, fm1000 = 0, fmHerb = 0, fmWood = 0, cured = 0, x1000 = 0;
    double ros = 0, erc = 0, flame = 0;
    int stage = 0, rain = 0, kbdi = 0, sc = 0, intensity = 0, bi = 0;
    std::vector<std::pair<double, double>> expected; // FM1 and ERC of 10:00, 11:00 and 12:00
    for (int h = 10; h <= 12; ++h)
    {
        // The fixture's readings: temperature 71 + h, RH 40 - h, wind h - 5 (none at noon),
        // extremes 88/55 and 70/20, no precipitation; 1 July 2020 is day 183.
        const short temp = static_cast<short>(71 + h), rh = static_cast<short>(40 - h);
        const short wind = static_cast<short>(h == 12 ? 0 : h - 5);
        if (h == 10)
        {
            oracle.iCalcMoistWetFlagSnowFlag(1, temp, rh, 88, 70, 55, 20, 0, 0.0, 0, -1000.0, 183,
                                             2020, 0, 0, 0, 0, 0, 0, 0, &fm1, &fm10, &fm100,
                                             &fm1000, &fmHerb, &fmWood, &stage, &cured, &x1000,
                                             &rain, &kbdi);
        }
        else
        {
            const double fullHerb = fmHerb;
            oracle.iCalcMoistWetFlagSnowFlag2(0, temp, rh, 88, 70, 55, 20, 0, 0.0, 0, -1000.0, 183,
                                              2020, 0, 0, 0, 0, 0, 0, 0, &fm1, &fm10, &stage,
                                              &cured, &x1000, &rain);
            const double herb = stage == 1 || stage == 5 || stage == 6 ? fm1 : fullHerb;
            oracle.iSetMoistures(fm1, fm10, fm100, fm1000, fmWood, herb, static_cast<short>(rain),
                                 static_cast<short>(kbdi), 0, 0, 0, 0);
        }
        oracle.iCalcIndexes(wind, 1, &ros, &sc, &erc, &flame, &intensity, &bi);
        expected.emplace_back(fm1, erc);
    }

    request.exportToTable = true;
    hourly::HourlyListingOutcome outcome;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    const std::string text = ReadAll(outcome.file);
    CStatement rows = db.Prepare("SELECT [ObsDate],[FM1],[ERC] FROM [HL_Output] ORDER BY [ID]");
    for (int h = 10; h <= 12; ++h)
    {
        const auto& [moisture, component] = expected[static_cast<std::size_t>(h - 10)];
        char printed[32];
        std::snprintf(printed, sizeof printed, "%5.0f %5.0f \n", moisture, component);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:00", h);
        const auto line = text.find(std::string("07/01/2020 ") + time);
        ASSERT_NE(line, std::string::npos) << time;
        EXPECT_EQ(text.substr(line, text.find('\n', line) + 1 - line).substr(41), printed) << time;
        ASSERT_TRUE(rows.Step());
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0)),
                     (std::string("07/01/2020 ") + time).c_str());
        ASSERT_NE(sqlite3_column_type(rows.get(), 1), SQLITE_NULL) << time;
        ASSERT_NE(sqlite3_column_type(rows.get(), 2), SQLITE_NULL) << time;
        EXPECT_DOUBLE_EQ(sqlite3_column_double(rows.get(), 1), std::strtod(printed, nullptr));
        EXPECT_DOUBLE_EQ(sqlite3_column_double(rows.get(), 2), std::strtod(printed + 6, nullptr));
    }
}

TEST_F(HourlyListing, AFailedExportIsReportedAndNotClaimed)
{
    request.exportToTable = true;
    request.ids = {0, 0}; // the second column of the same name cannot be added
    hourly::HourlyListingOutcome outcome;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request, &outcome), hourly::kListingDone);
    EXPECT_FALSE(outcome.exported);
    EXPECT_EQ(outcome.title, "100001 - Hourly Listing");
    EXPECT_TRUE(headless.services.HasMessageContaining("Error: Could not create HL_Output table."));
}

TEST_F(HourlyListing, RefusalsAndCancel)
{
    request.ids = {0, 45};
    EXPECT_EQ(hourly::WriteHourlyListing(db, library, request), hourly::kListingUserVariable);
    request.ids = {0};
    request.workingSet.key = "SIG - Washington RAWS";
    EXPECT_EQ(hourly::WriteHourlyListing(db, library, request), hourly::kListingSIG);
    EXPECT_TRUE(
        headless.services.HasMessageContaining("ERROR: Hourly listings not available for SIGS."));
    request.workingSet.key = "100002";
    EXPECT_EQ(hourly::WriteHourlyListing(db, library, request), hourly::kListingNoRecords);

    // A cancelled listing leaves no report file behind.
    request.workingSet.key = "100001";
    headless.services.CancelAfterPumps(3);
    EXPECT_EQ(hourly::WriteHourlyListing(db, library, request), hourly::kListingCancelled);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".txt") << entry.path();
}

// An exporting listing that is cancelled, or stopped by a failure, leaves the rows of the last
// finished export: the earlier table goes inside the transaction that fills the new one.
TEST_F(HourlyListing, CancelledExportKeepsTheEarlierTable)
{
    request.exportToTable = true;
    ASSERT_EQ(hourly::WriteHourlyListing(db, library, request), hourly::kListingDone);
    auto rows = [&]
    {
        std::string all;
        CStatement s = db.Prepare("SELECT * FROM [HL_Output] ORDER BY [ID]");
        while (s.Step())
            for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            {
                const unsigned char* t = sqlite3_column_text(s.get(), c);
                all += (t ? reinterpret_cast<const char*>(t) : "NULL") + std::string("|");
            }
        return all;
    };
    const std::string before = rows();
    ASSERT_FALSE(before.empty());

    request.ids = {4};
    for (int pumps : {1, 3, 8})
    {
        SCOPED_TRACE(pumps);
        headless.services.CancelAfterPumps(pumps);
        EXPECT_EQ(hourly::WriteHourlyListing(db, library, request), hourly::kListingCancelled);
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(rows(), before);
    }
}
