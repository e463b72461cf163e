// The weather export: FW13/FW9 lines of hand-made rows, the delimited layout, the round trip of
// a real FW13 file through the database and back, and the wind-direction codes both ways.
#include "ExchangeFixture.h"

#include "db/WxSet.h"
#include "exchange/FwRecord.h"
#include "exchange/WxExport.h"
#include "exchange/WxImport.h"

using namespace exchange_test;

namespace
{

class WxExport : public DatabaseTest
{
protected:
    // The lines of an export of WXObs in station and date order.
    std::string Export(wxexport::Format format, const wxexport::DelimitedOptions& o = {})
    {
        CWxSet set(db.get());
        set.m_strSort = "[StationID],[ObsDate]";
        set.Open();
        const auto file = folder / "out.txt";
        count = wxexport::WriteFile(set, file, format, o);
        return ReadText(file);
    }
    long Import(CDatabase& into, const std::filesystem::path& file)
    {
        CWxImport imp(into);
        std::FILE* log = std::fopen((folder / "log.txt").string().c_str(), "w");
        const long n = imp.ImportFw9Fw13File(file, log);
        std::fclose(log);
        return n;
    }

    long count = 0;
};

TEST(WindCodes, ReadingAndWritingMeetInTheSectorCentre)
{
    EXPECT_EQ(fwrecord::DirectionCode(22), 8);
    EXPECT_EQ(fwrecord::DirectionCode(23), 1);
    EXPECT_EQ(fwrecord::DirectionCode(360), 8);
    EXPECT_EQ(fwrecord::DirectionCode(0), 8);
    EXPECT_EQ(fwrecord::DirectionCode(337), 7);
    for (int code = 1; code <= 8; ++code)
        EXPECT_EQ(fwrecord::DirectionCode(fwrecord::CodeToDegrees(code)), code) << code;
    EXPECT_EQ(fwrecord::CodeToDegrees(3), 135);
    EXPECT_EQ(fwrecord::CodeToDegrees(8), 360);
    EXPECT_EQ(fwrecord::CodeToDegrees(0), 0);
}

TEST_F(WxExport, LinesOfHandMadeRows)
{
    db->ExecuteDirect(
        "INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES ('123456', '2023-07-15 13:00:00', 'O');"
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, WDir, PPTAMT, PPTDUR, GustDir, GustSpd, "
        "WetFlag, SnowFlag) VALUES ('123456', '2023-07-15 14:00:00', 'R', 3, 0.126, 1, 0, 15, 1, 0);"
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, WDir) VALUES ('123456', '2023-07-15 15:00:00', 'O', 3);");
    EXPECT_EQ(Export(wxexport::Format::Fw13),
              // every data column null: a missing duration and amount are written blank
              "W13123456202307151300O                                       21            \n"
              // wind code 3 of an hourly row as the centre of its sector; a north gust as 360
              "W13123456202307151400R       135                  1  126Y    21     360 15N\n"
              // the code of a daily row stays as it is
              "W13123456202307151500O         3                             21            \n");
    EXPECT_EQ(count, 3);
    const std::string fw9 = Export(wxexport::Format::Fw9);
    EXPECT_EQ(fw9.substr(0, fw9.find('\n')),
              "W98123456202307151300O                                       21     ");
    EXPECT_EQ(fw9.find('\n'), 68u);
}

// Short station ids fill their six columns, so every field keeps its place; reading the record
// back gives the same id.
TEST_F(WxExport, ShortStationIdsKeepTheLayout)
{
    db->ExecuteDirect(
        "INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES "
        "('abcd', '2023-07-15 13:00:00', 'O', 85), ('a', '2023-07-15 14:00:00', 'O', 85)");
    const std::string fw13 = Export(wxexport::Format::Fw13);
    EXPECT_EQ(fw13,
              "W13     a202307151400O  85                                   21            \n"
              "W13  abcd202307151300O  85                                   21            \n");
    const std::string fw9 = Export(wxexport::Format::Fw9);
    EXPECT_EQ(fw9.find('\n'), 68u);

    WriteText(folder / "short.fw13", fw13);
    auto empty = NewDatabase(folder, "Short.cvr");
    EXPECT_EQ(Import(*empty, folder / "short.fw13"), 0);
    EXPECT_EQ(Rows(*empty, "SELECT StationID, Hour, Temp FROM WXObs ORDER BY ObsDate"),
              "abcd|13|85\na|14|85");
}

// An id of six characters beyond ASCII fills its six columns whole and comes back as it was.
TEST_F(WxExport, IdsBeyondAsciiKeepTheirSixColumns)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp) VALUES "
                      "('aaaa\xC3\x91', '2023-07-15 13:00:00', 'O', 85)");
    const std::string fw13 = Export(wxexport::Format::Fw13);
    EXPECT_EQ(fw13, "W13 aaaa\xC3\x91"
                    "202307151300O  85                                   21"
                    "            \n");
    WriteText(folder / "wide.fw13", fw13);
    auto empty = NewDatabase(folder, "Wide.cvr");
    EXPECT_EQ(Import(*empty, folder / "wide.fw13"), 0);
    // Read back in its six columns; an id of five characters gets its 0 in front, as any does.
    EXPECT_EQ(Rows(*empty, "SELECT StationID, Hour, Temp FROM WXObs"), "0aaaa\xC3\x91|13|85");
}

TEST_F(WxExport, DelimitedLayout)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType, Temp, WDir, PPTAMT) VALUES "
                      "('123456', '2023-07-15 13:05:00', 'O', 85, 5, 0.25)");
    wxexport::DelimitedOptions o;
    o.fields = {1, 5, 10};
    o.delimiter = ",";
    o.dateFormat = 2;
    EXPECT_EQ(Export(wxexport::Format::Delimited, o), "20230715, 85,5\n");
    o.fields = {0, 1, 2, 7, 6};
    o.delimiter = "";
    o.dateFormat = 0;
    o.timeFormat = 1;
    EXPECT_EQ(Export(wxexport::Format::Delimited, o), "12345607/15/20231305 0.25   \n");
}

TEST_F(WxExport, EmptySetWritesAnEmptyFile)
{
    EXPECT_EQ(Export(wxexport::Format::Fw13), "");
    EXPECT_EQ(count, 0);
    CWxSet set(db.get());
    set.Open();
    EXPECT_EQ(wxexport::WriteFile(set, folder / "no" / "such" / "folder.fw13", wxexport::Format::Fw13), -1);
}

TEST_F(WxExport, SetGoesBackToItsRow)
{
    db->ExecuteDirect("INSERT INTO WXObs (StationID, ObsDate, ObsType) VALUES ('a', '2023-01-01', 'O'),"
                      "('a', '2023-01-02', 'O'), ('a', '2023-01-03', 'O')");
    CWxSet set(db.get());
    set.m_strSort = "[ObsDate]";
    set.Open();
    set.MoveNext();
    const COleDateTime before = set.m_ObsDate;
    EXPECT_EQ(wxexport::WriteFile(set, folder / "x.fw13", wxexport::Format::Fw13), 3);
    EXPECT_EQ(set.m_ObsDate.ToIsoText(), before.ToIsoText());
}

// A real year of hourly and daily records: import, export FW13, import the export into an empty
// database: the same rows, derived columns included.
TEST_F(WxExport, RoundTripThroughAnEmptyDatabase)
{
    const auto source = std::filesystem::path(CORVATH_SOURCE_DIR) / "data/demo/452701_saddle_mountain_2020.fw13";
    EXPECT_EQ(Import(*db, source), 0);
    const std::string exported = Export(wxexport::Format::Fw13);
    EXPECT_EQ(count, 8376);
    WriteText(folder / "export.fw13", exported);

    auto empty = NewDatabase(folder, "Empty.cvr");
    EXPECT_EQ(Import(*empty, folder / "export.fw13"), 0);
    const std::string all = "SELECT * FROM WXObs ORDER BY StationID, ObsDate";
    const std::string a = Rows(*db, all);
    EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 8375);
    EXPECT_TRUE(a == Rows(*empty, all));
    // and the file itself comes back line for line
    EXPECT_EQ(exported, ReadText(source));
}

} // namespace
