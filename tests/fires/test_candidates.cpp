// The fire-business candidates list on a template database: the row an analysis adds (station
// and SIG green-up and freeze dates, a SIG label longer than the column, conditional sizes), the
// grid's cells, the calendar order of the annual-filter sort, comments, the quoted export with a
// hidden group, and range deletion.
#include "FiresFixture.h"
#include "db/WorkingSet.h"
#include "fires/Candidates.h"
#include "fires/FireStats.h"

#include <sstream>

using fires::CCandidatesDataSource;

namespace
{

class Candidates : public fires_test::FiresTest
{
protected:
    void SetUp() override
    {
        FiresTest::SetUp();
        Exec("DELETE FROM cvrCandidates");
        Exec("INSERT INTO WxStation (StationID, Name, GreenJulian, FreezeJulian) VALUES "
             "('045421', 'TANBARK', '2000-04-15 00:00:00', '2000-11-20 00:00:00'), "
             "('045433', 'CHILAO', '2000-05-02 00:00:00', '2000-10-30 00:00:00')");
        Exec("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES "
             "('SAN GABRIEL MOUNTAIN', '045433'), ('SAN GABRIEL MOUNTAIN', '045421')");
        ws = std::make_unique<CCorvathSet>(db.get());
        ws->m_StartYear = 1986;
        ws->m_EndYear = 2019;
        ws->m_StartMonth = "May";
        ws->m_EndMonth = "November";
        ws->m_StartDay = 1;
        ws->m_EndDay = 30;
        stats = std::make_unique<CFireStats>("ERC", 100, 10, 2, 3, 13);
        stats->modelText = "7G";
        stats->lfdAcres = 10;
        stats->mfdFires = 5;
        stats->conditional = true;
        stats->fdRSquare = 0.456;
        stats->fdPValue = 0.12346;
        stats->fdLowP = 0.011;
        stats->fdHighP = 0.549;
        stats->causeClass = 1;
    }
    void TearDown() override
    {
        stats.reset();
        ws.reset();
        FiresTest::TearDown();
    }

    std::unique_ptr<CCorvathSet> ws;
    std::unique_ptr<CFireStats> stats;
};

} // namespace

TEST_F(Candidates, RowsOfStationsAndSigs)
{
    ws->m_SIGStation = "045421";
    fires::AddCandidateRow(ws.get(), stats.get());
    // A SIG whose name fills its 20 characters: the label is 26 long and is kept whole.
    ws->m_SIGStation = "SIG - SAN GABRIEL MOUNTAIN";
    stats->conditional = false;
    fires::AddCandidateRow(ws.get(), stats.get());

    CCandidateSet set(db.get());
    CCandidatesDataSource source;
    source.SetRecordset(&set);
    ASSERT_EQ(source.Rows(), 2);
    const std::vector<std::string> first = [&]
    {
        std::vector<std::string> cells;
        for (int col = 0; col < CCandidatesDataSource::kColumns; ++col)
            cells.push_back(source.GetCell(0, col));
        return cells;
    }();
    EXPECT_EQ(first[0], "045421");
    EXPECT_EQ(first[1], "1986 - 2019");
    EXPECT_EQ(first[2], "5/1 - 11/30");
    EXPECT_EQ(first[3], "ERC");
    EXPECT_EQ(first[4], "7G");
    EXPECT_EQ(first[5], "4/15");
    EXPECT_EQ(first[6], "11/20");
    EXPECT_EQ(first[7], "Lightning");
    EXPECT_EQ(first[8], "0.46");
    EXPECT_EQ(first[10], "0.1235");
    EXPECT_EQ(first[11], "0.01 - 0.55");
    EXPECT_EQ(first[12], "10 (C)");
    EXPECT_EQ(first[17], "5 (C)");
    EXPECT_EQ(first[22], "");

    // The SIG's dates are those of its first member, CHILAO.
    EXPECT_EQ(source.GetCell(1, 0), "SIG - SAN GABRIEL MOUNTAIN");
    EXPECT_EQ(source.GetCell(1, 5), "5/2");
    EXPECT_EQ(source.GetCell(1, 6), "10/30");
    EXPECT_EQ(source.GetCell(1, 12), "10");

    // A station without a record leaves both dates empty.
    ws->m_SIGStation = "999999";
    fires::AddCandidateRow(ws.get(), stats.get());
    source.SetRecordset(&set);
    ASSERT_EQ(source.Rows(), 3);
    EXPECT_EQ(source.GetCell(2, 5), "");
    EXPECT_EQ(source.GetCell(2, 6), "");
    set.Close();
}

TEST_F(Candidates, AnnualFilterSortsByCalendarMonthAndEmptyCells)
{
    Exec("INSERT INTO cvrCandidates (SIG_Station, StartYear, EndYear, StartMonth, StartDay, "
         "EndMonth, EndDay) VALUES ('A', 2000, 2001, 'September', 1, 'October', 31), "
         "('B', 2000, 2001, 'April', 15, 'June', 30), ('C', NULL, 2001, 'January', 1, "
         "'December', 31), ('D', 2000, 2001, NULL, 1, 'May', 1)");
    CCandidateSet set(db.get());
    CCandidatesDataSource source;
    source.SetRecordset(&set);
    source.Sort(2, false);
    std::vector<std::string> order;
    for (int row = 0; row < source.Rows(); ++row)
        order.push_back(source.GetCell(row, 0));
    // Null month first, then January, April, September (by name April would come first).
    EXPECT_EQ(order, (std::vector<std::string>{"D", "C", "B", "A"}));
    EXPECT_EQ(source.GetCell(0, 2), ""); // no start month: no annual filter
    EXPECT_EQ(source.GetCell(1, 1), ""); // no start year: no years
    EXPECT_EQ(source.GetCell(1, 2), "1/1 - 12/31");
    source.Sort(2, true);
    EXPECT_EQ(source.GetCell(0, 0), "A");

    // FD P-Range descending: highest maximum first, then highest minimum.
    Exec("UPDATE cvrCandidates SET FD_PMin = 0.1, FD_PMax = 0.5 WHERE SIG_Station = 'A'");
    Exec("UPDATE cvrCandidates SET FD_PMin = 0.2, FD_PMax = 0.5 WHERE SIG_Station = 'B'");
    Exec("UPDATE cvrCandidates SET FD_PMin = 0.0, FD_PMax = 0.9 WHERE SIG_Station = 'C'");
    source.Sort(11, true);
    EXPECT_EQ(source.GetCell(0, 0), "C");
    EXPECT_EQ(source.GetCell(1, 0), "B");
    EXPECT_EQ(source.GetCell(2, 0), "A");
    set.Close();
}

TEST_F(Candidates, CommentsExportAndDeletion)
{
    for (const char* id : {"045421", "045433", "A00001", "A00002", "A00003"})
    {
        ws->m_SIGStation = id;
        fires::AddCandidateRow(ws.get(), stats.get());
    }
    CCandidateSet set(db.get());
    CCandidatesDataSource source;
    source.SetRecordset(&set);
    ASSERT_EQ(source.Rows(), 5);

    // Comments: stored, cleared to null, refused beyond 80 characters.
    EXPECT_TRUE(source.SetComment(0, "Best \"ERC\" fit, north zone"));
    EXPECT_TRUE(source.SetComment(1, "dropped"));
    EXPECT_TRUE(source.SetComment(1, ""));
    EXPECT_FALSE(source.SetComment(2, std::string(81, 'x')));
    // Added rows carry an empty comment; the cleared one is null.
    EXPECT_EQ(Rows("SELECT Comment IS NULL FROM cvrCandidates"), "0\n1\n0\n0\n0");

    // Export without the large-fire-day group: every value quoted, quotes doubled.
    std::ostringstream out;
    source.WriteCsv(out, true, false, true);
    std::istringstream lines(out.str());
    std::string heading, row1, row2;
    std::getline(lines, heading);
    std::getline(lines, row1);
    std::getline(lines, row2);
    EXPECT_EQ(heading, "SIG/Station,Years,Annual_Filter,Variable,Model,Greenup,Freeze,FD_Type,"
                       "FD_R^2,FD_Chi^2,FD_P-Val,FD_P-Range,MFD_Fires,MFD_R^2,MFD_Chi^2,"
                       "MFD_P-Val,MFD_P-Range,Comment");
    EXPECT_EQ(row1, "\"045421\",\"1986 - 2019\",\"5/1 - 11/30\",\"ERC\",\"7G\",\"4/15\","
                    "\"11/20\",\"Lightning\",\"0.46\",\"0.00\",\"0.1235\",\"0.01 - 0.55\","
                    "\"5 (C)\",\"0.00\",\"0.00\",\"0.0000\",\"0.00 - 0.00\","
                    "\"Best \"\"ERC\"\" fit, north zone\"");
    EXPECT_EQ(row2.substr(row2.rfind(',')), ",\"\"");

    // Records 3 to 10 of 5: rows 3 to 5 go.
    EXPECT_TRUE(source.DeleteRange(3, 10));
    EXPECT_EQ(source.Rows(), 2);
    EXPECT_EQ(Rows("SELECT GROUP_CONCAT(SIG_Station) FROM cvrCandidates"), "045421,045433");
    EXPECT_FALSE(source.DeleteRange(2, 1)); // an end before the start deletes nothing
    EXPECT_EQ(source.Rows(), 2);
    set.Close();
}
