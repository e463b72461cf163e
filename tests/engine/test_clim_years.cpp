// A run whose years reach 9999 because of one record dated then: the bins, the fire days and a
// SIG's daily combination take room only for the years that hold data, and the records of 9999
// are read like any other year's.
#include "engine/ClimAnalysis.h"
#include "platform/Headless.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>

using namespace climfixture;

namespace
{
class ClimYears : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = FreshFolder("clim_years");
        db.Open(folder / "years.cvr");
        CreateTables(db);
        AddStation(db, "100101", "Years");
        AddMember(db, "Far", "100101", 1.0);
        for (int d = 1; d <= 10; ++d)
        {
            Obs o;
            o.temp = 60 + d;
            o.rh = 30;
            AddObs(db, "100101", 1995, 7, d, o);
        }
        Obs last;
        last.temp = 40;
        last.rh = 50;
        last.hour = 23;
        AddObs(db, "100101", 9999, 12, 31, last);
        AddAssociation(db, "100101", 5);
        AddFire(db, 5, 1, 1, 2.0, Iso(1995, 7, 4, 12));

        ws.key = "100101";
        ws.startYear = 1995;
        ws.endYear = 9999;
        ws.periodLength = "1";
    }

    // The heap memory of every bin of the run.
    static std::size_t BinBytes(const CClimAnalysis& a, const std::vector<int>& ids)
    {
        std::size_t bytes = 0;
        for (int id : ids)
            for (const CPeriodBin& bin : a.Bins(id))
                bytes += bin.AllocatedBytes();
        return bytes;
    }

    platform::ScopedHeadless headless;
    std::filesystem::path folder;
    CDatabase db;
    ClimWorkingSet ws;
};
} // namespace

TEST_F(ClimYears, RunToYear9999TakesRoomOnlyForItsData)
{
    const std::vector<int> ids = {0, 4, 11, 12, 25};
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run(ids, ws), kClimDone);
    ASSERT_EQ(a.GetPeriodCount(), 365);
    const CPeriodBin& jul1 = a.Bins(0)[a.GetPeriodIndex(7, 1)];
    const CPeriodBin& dec31 = a.Bins(0)[a.GetPeriodIndex(12, 31)];
    EXPECT_EQ(jul1.GetYears(), 8005);
    EXPECT_EQ(jul1.GetYear(0).GetCount(), 1);
    EXPECT_EQ(jul1.StoredYears(), 1);
    // The record of 31 December 9999 at 23:00 belongs to 9999.
    EXPECT_EQ(dec31.GetYear(9999 - 1995).GetCount(), 1);
    EXPECT_EQ(dec31.GetYear(9999 - 1995).GetMean(), 40.0);
    EXPECT_EQ(a.GetLastDataDate().Format("%Y-%m-%d"), "9999-12-31");
    EXPECT_EQ(a.m_nRecordsProcessed, 11);

    // 5 variables x 365 periods, eleven values each: well under a megabyte, where one slot per
    // year of the span would take over a gigabyte.
    EXPECT_LT(BinBytes(a, ids), 1u << 20);
    EXPECT_EQ(a.FireDays().Years(), 8005);
    EXPECT_EQ(a.FireDays().StoredYears(), 1);
    EXPECT_EQ(a.FireDays().At(0, a.GetPeriodIndex(7, 4)).lightningCount, 1);
    EXPECT_EQ(a.FireDays().At(8000, 0).lightningCount, 0);
}

// An auxiliary run widens the years to the records outside the working set: here to 9999.
TEST_F(ClimYears, AuxiliaryRunWidensTo9999)
{
    ws.endYear = 1995;
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0}, ws, true), kClimDone);
    EXPECT_EQ(a.GetLastYear(), 9999);
    EXPECT_EQ(a.Bins(0)[a.GetPeriodIndex(12, 31)].GetYear(9999 - 1995).GetCount(), 1);
    EXPECT_EQ(a.Bins(0)[a.GetPeriodIndex(7, 1)].GetCount(), 0);
    EXPECT_LT(BinBytes(a, {0}), 1u << 18);
}

TEST_F(ClimYears, SIGCombinesYear9999)
{
    ws.key = "SIG - Far";
    CClimAnalysis a(&db);
    ASSERT_EQ(a.Run({0, 4}, ws), kClimDone);
    EXPECT_EQ(a.Bins(0)[a.GetPeriodIndex(12, 31)].GetYear(9999 - 1995).GetMean(), 40.0);
    EXPECT_EQ(a.Bins(0)[a.GetPeriodIndex(7, 10)].GetYear(0).GetMean(), 70.0);
    EXPECT_LT(BinBytes(a, {0, 4}), 1u << 20);
}
