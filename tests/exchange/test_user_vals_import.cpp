// The import of user-variable values: merging into cvrUserVals, the logged and skipped lines,
// the counts, and the stations it creates.
#include "ExchangeFixture.h"

#include "db/Schema.h"
#include "exchange/UserValsImport.h"

#include <sstream>

namespace
{

using namespace exchange_test;

class UserValsImport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = NewFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        db = NewDatabase(folder);
        if (!db->TableExists("cvrUserVals"))
        {
            ASSERT_TRUE(CreateUserValsTable(*db));
        }
        db->ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [1] REAL");
        db->ExecuteSQL("ALTER TABLE [cvrUserVals] ADD [2] REAL");
        db->ExecuteSQL("INSERT INTO WxStation (StationID, Name) VALUES ('100001', 'North')");
        // Stored: variable 1 and 2 on the 1st, 3rd and 5th of July; another station on the 2nd.
        db->ExecuteSQL("INSERT INTO cvrUserVals (StationID, ObsDate, [1], [2]) VALUES "
                       "('100001', '1999-07-01 00:00:00', 1.5, 10),"
                       "('100001', '1999-07-03 00:00:00', 3.5, 30),"
                       "('100001', '1999-07-05 00:00:00', 5.5, 50),"
                       "('200002', '1999-07-02 00:00:00', 2.5, 20)");
    }
    void TearDown() override
    {
        db.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    uservals::ImportResult Import(const std::string& text, uservals::ImportOptions options)
    {
        options.file = folder / "values.txt";
        WriteText(options.file, text);
        return uservals::ImportUserValues(*db, options, log);
    }

    std::filesystem::path folder;
    std::unique_ptr<CDatabase> db;
    std::ostringstream log;
};

uservals::ImportOptions StationDateVar2()
{
    uservals::ImportOptions options;
    options.delimiters = ", ";
    options.columns = {"StationID", "ObsDate", "2"};
    return options;
}

TEST_F(UserValsImport, MergesOnlyTheImportedColumnAndUpdatesDatesInPlace)
{
    // Dates interleaved with the stored ones, one of them stored already; a malformed date, a
    // line with too few values and a value that is no number are logged and skipped; the long
    // line (its value followed by 1500 blanks, which are delimiters) is read whole.
    const std::string longTail(1500, ' ');
    const std::string file = "100001, 07/03/1999, 33\n"
                             "100001, 07/04/1999, 44\n"
                             "100001, 07/02/1999, 22\n"
                             "100001, 13/45/1999, 99\n"
                             "100001, 07/06/1999\n"
                             "100001, 07/07/1999, abc\n"
                             "100001, 07/08/1999, 88" +
                             longTail + "\r\n";
    const auto result = Import(file, StationDateVar2());

    EXPECT_EQ(result.lines, 7);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.appended, 3);
    EXPECT_EQ(result.rejected, 3);
    EXPECT_EQ(result.errors, 3);
    EXPECT_EQ(uservals::ImportSummary(result),
              "Import Complete.\n4 records imported.\n3 errors were encountered.\n");

    // Variable 1 keeps every stored value; the 3rd is updated in place (no second row); the
    // other station is untouched.
    EXPECT_EQ(Rows(*db, "SELECT StationID, date(ObsDate), [1], [2] FROM cvrUserVals ORDER BY "
                        "StationID, ObsDate"),
              "100001|1999-07-01|1.5|10.0\n"
              "100001|1999-07-02|-|22.0\n"
              "100001|1999-07-03|3.5|33.0\n"
              "100001|1999-07-04|-|44.0\n"
              "100001|1999-07-05|5.5|50.0\n"
              "100001|1999-07-08|-|88.0\n"
              "200002|1999-07-02|2.5|20.0");
    const std::string text = log.str();
    EXPECT_NE(text.find("Error: Invalid Date line 4"), std::string::npos) << text;
    EXPECT_NE(text.find("Error line 5: Too few number of variables."), std::string::npos);
    EXPECT_NE(text.find("Error line 6: 'abc' is not a number."), std::string::npos);

    // The same file again finds every valid line stored as it is and appends none.
    log.str("");
    const auto again = Import(file, StationDateVar2());
    EXPECT_EQ(again.updated, 0);
    EXPECT_EQ(again.unchanged, 4);
    EXPECT_EQ(again.appended, 0);
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM cvrUserVals"), "7");
}

// The totals count rows as stored: a day given twice is one row, appended or updated once (the
// second line merged into it), and one station written in other letters is one station.
TEST_F(UserValsImport, TotalsCountEachRowAndStationOnce)
{
    const auto result = Import("100001, 07/03/1999, 33\n100001, 07/03/1999, 34\n"
                               "300003, 07/09/1999, 1\n300003, 07/09/1999, 2\n"
                               "Ab1234, 07/10/1999, 1\nAB1234, 07/11/1999, 2\n",
                               StationDateVar2());
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.appended, 3);
    EXPECT_EQ(result.merged, 2);
    EXPECT_EQ(result.stations, 3);
    EXPECT_EQ(result.newStations, 2);
    EXPECT_NE(log.str().find("Processed 6 user records for 3 stations:\n\tUpdated 1 records.\n"
                             "\tAppended 3 records.\n\tRejected 0 records.\n\tMerged 2 records "
                             "into rows an earlier record of the file appended or updated.\n"
                             "\tAdded 2 new stations.\n"),
              std::string::npos)
        << log.str();
    EXPECT_EQ(Rows(*db, "SELECT StationID, date(ObsDate), [2] FROM cvrUserVals WHERE [2] < 40 AND "
                        "ObsDate >= '1999-07-03' "
                        "ORDER BY ObsDate"),
              "100001|1999-07-03|34.0\n300003|1999-07-09|2.0\nAb1234|1999-07-10|1.0\n"
              "AB1234|1999-07-11|2.0");
}

TEST_F(UserValsImport, CreatesMissingStationsAndReadsOneStationMode)
{
    const auto created = Import("STATIO;20010102;7\nSTATIO;20010103;8\n",
                                {{}, ";", uservals::kYearFirst, "", {"StationID", "ObsDate", "1"}});
    EXPECT_EQ(created.appended, 2);
    EXPECT_EQ(created.newStations, 1);
    EXPECT_EQ(Rows(*db, "SELECT Name, GreenJulian FROM WxStation WHERE StationID = 'STATIO'"),
              "                    |1999-04-15 14:00:00");
    EXPECT_NE(log.str().find("Added Station: STATIO\n"), std::string::npos);

    // One station for every line: no station column is read.
    const auto single = Import("07011999\t4\n07021999\t5\n",
                               {{}, "\t", uservals::kMonthFirst, "100001", {"ObsDate", "1"}});
    EXPECT_EQ(single.updated, 1);
    EXPECT_EQ(single.appended, 1);
    EXPECT_EQ(single.newStations, 0);
    EXPECT_EQ(Rows(*db, "SELECT [1], [2] FROM cvrUserVals WHERE StationID = '100001' ORDER BY "
                        "ObsDate LIMIT 2"),
              "4.0|10.0\n5.0|-");
}

// Each log message is a line of its own; lines ending in a carriage return alone are lines;
// a control byte in a field refuses the line, so no station is made of it.
TEST_F(UserValsImport, BadLinesLogOneMessageALine)
{
    const std::string file = CrOnly("123456, 07/01/1999, 1\n"
                                    "123456, 07/45/1999, 2\n") +
                             std::string("12\0"
                                         "456, 07/02/1999, 3\n",
                                         22) +
                             "654321, 07/03/1999, 4\x1b\n";
    const auto result = Import(file, StationDateVar2());
    EXPECT_EQ(result.lines, 4);
    EXPECT_EQ(result.appended, 1);
    EXPECT_EQ(result.rejected, 3);
    EXPECT_EQ(log.str(), "Error: Invalid Date line 2\n"
                         "Error line 3: a field holds the control byte NUL.\n"
                         "Error line 4: a field holds the control byte 0x1B.\n"
                         "Added Station: 123456\n"
                         "\nProcessed 4 user records for 1 stations:\n"
                         "\tUpdated 0 records.\n\tAppended 1 records.\n\tRejected 3 records.\n"
                         "\tAdded 1 new stations.\n\nBe sure to fill in metadata for any new "
                         "stations\n");
    EXPECT_EQ(Rows(*db, "SELECT StationID, date(ObsDate), [2] FROM cvrUserVals WHERE StationID "
                        "<> '100001' AND StationID <> '200002'"),
              "123456|1999-07-01|1.0");
    EXPECT_EQ(Rows(*db, "SELECT COUNT(*) FROM WxStation WHERE StationID LIKE '12%' OR StationID "
                        "= '654321'"),
              "1");
}

// Empty lines, and lines of blanks only, are no records: they are passed over without an error,
// the lines after them keep their numbers, and the totals count the records. A second import of
// the same file stores nothing.
TEST_F(UserValsImport, EmptyLinesAreNoRecords)
{
    const std::string file = "123456, 07/01/1999, 1\r\n\r\n  \t\r\n"
                             "123456, 07/45/1999, 2\r\n"
                             "123456, 07/02/1999, 3\r\n\r\n\r\n";
    const std::string totals = "\nProcessed 3 user records for 1 stations:\n"
                               "\tUpdated 0 records.\n\tAppended 2 records.\n\tRejected 1 records.\n";
    const auto first = Import(file, StationDateVar2());
    EXPECT_EQ(first.errors, 1);
    EXPECT_EQ(first.appended, 2);
    EXPECT_NE(log.str().find("Error: Invalid Date line 4\n"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find(totals), std::string::npos) << log.str();
    log.str("");
    const auto again = Import(file, StationDateVar2());
    EXPECT_EQ(again.errors, 1);
    EXPECT_EQ(again.Stored(), 0);
    EXPECT_EQ(again.unchanged, 2);
    EXPECT_EQ(Rows(*db, "SELECT date(ObsDate), [2] FROM cvrUserVals WHERE StationID = '123456' "
                        "ORDER BY ObsDate"),
              "1999-07-01|1.0\n1999-07-02|3.0");
    // A file of no record at all is an error of the file, never "0 errors".
    for (const std::string nothing : {"", "\r\n \r\n\t\n"})
    {
        log.str("");
        const auto empty = Import(nothing, StationDateVar2());
        EXPECT_EQ(empty.errors, 1);
        EXPECT_NE(log.str().find(" holds no line of values: nothing was imported.\n"),
                  std::string::npos)
            << log.str();
        EXPECT_NE(uservals::ImportSummary(empty).find("1 errors"), std::string::npos);
    }
}

// An id is never cut to its column: two ids sharing their first six characters are both refused
// with their lines (nothing merged or replaced); six characters with letters beyond ASCII are
// six characters, kept whole; a tab inside an id refuses its line as any control byte does.
TEST_F(UserValsImport, StationIdsAreKeptWholeOrRefused)
{
    db->ExecuteSQL("INSERT INTO cvrUserVals (StationID, ObsDate, [2]) VALUES "
                   "('ABCDEF', '1999-07-01 00:00:00', 77)");
    const auto result = Import("ABCDEF01; 07/01/1999; 1\n"
                               "ABCDEF02; 07/01/1999; 2\n"
                               "AAAAA\xc3\x91; 07/01/1999; 3\n"
                               "CA\xd1ONX; 07/02/1999; 4\n"
                               "AB\tCDEF; 07/03/1999; 5\n",
                               {{}, "; ", uservals::kSlashedMonthFirst, "", {"StationID", "ObsDate", "2"}});
    EXPECT_EQ(result.lines, 5);
    EXPECT_EQ(result.rejected, 3);
    EXPECT_EQ(result.errors, 3);
    EXPECT_EQ(result.appended, 2);
    EXPECT_EQ(result.updated, 0);
    for (const char* line : {"Error line 1: the station id 'ABCDEF01' is longer than 6 characters.\n",
                             "Error line 2: the station id 'ABCDEF02' is longer than 6 characters.\n",
                             "Error line 5: a field holds the control byte TAB.\n"})
        EXPECT_NE(log.str().find(line), std::string::npos) << line << log.str();
    EXPECT_EQ(Rows(*db, "SELECT StationID, date(ObsDate), [2] FROM cvrUserVals WHERE StationID "
                        "NOT IN ('100001', '200002') ORDER BY ObsDate, StationID"),
              "AAAAA\xc3\x91|1999-07-01|3.0\nABCDEF|1999-07-01|77.0\nCA\xc3\x91ONX|1999-07-02|4.0");
    EXPECT_EQ(Rows(*db, "SELECT StationID FROM WxStation WHERE StationID NOT IN ('100001') "
                        "ORDER BY StationID"),
              "AAAAA\xc3\x91\nCA\xc3\x91ONX");
    EXPECT_EQ(uservals::ImportSummary(result),
              "Import Complete.\n2 records imported.\n3 errors were encountered.\n");
}

// An id holding a character no window shows is refused with its line; a decomposed letter is
// its composed twin.
TEST_F(UserValsImport, InvisibleCharactersAndDecomposedLetters)
{
    const auto result = Import("04542\x81; 07/01/1999; 1\n"
                               "04542\xe2\x80\x8b; 07/01/1999; 2\n"
                               "0454\xef\xbb\xbf" "2; 07/01/1999; 3\n"
                               "AAAAN\xcc\x83; 07/02/1999; 4\n"
                               "AAAA\xc3\x91; 07/03/1999; 5\n",
                               {{}, "; ", uservals::kSlashedMonthFirst, "", {"StationID", "ObsDate", "2"}});
    EXPECT_EQ(result.rejected, 3) << log.str();
    for (const char* line : {"Error line 1: a field holds the control byte U+0081.\n",
                             "Error line 2: a field holds the control byte U+200B.\n",
                             "Error line 3: a field holds the control byte U+FEFF.\n"})
        EXPECT_NE(log.str().find(line), std::string::npos) << line << log.str();
    EXPECT_EQ(Rows(*db, "SELECT StationID, count(*) FROM cvrUserVals WHERE StationID LIKE 'AAAA%' "
                        "GROUP BY StationID"),
              "AAAA\xc3\x91|2");
}

// A value is a number only when all its text is one: nothing is read by its leading digits, as
// hexadecimal or as a special value. A number is no wider than the browser takes: nine digits
// before the point.
TEST_F(UserValsImport, ValuesAreAllTheirText)
{
    const auto result = Import("123456, 07/01/1999, 0x10\n"
                               "123456, 07/02/1999, 12abc\n"
                               "123456, 07/03/1999, nan\n"
                               "123456, 07/04/1999, inf\n"
                               "123456, 07/05/1999, 2.5e2\n"
                               "123456, 07/06/1999, 1e308\n"
                               "123456, 07/07/1999, 99999999999\n"
                               "123456, 07/08/1999, -999999999.99\n",
                               StationDateVar2());
    EXPECT_EQ(result.appended, 2);
    EXPECT_EQ(result.rejected, 6);
    for (const char* line :
         {"Error line 1: '0x10' is not a number.\n", "Error line 2: '12abc' is not a number.\n",
          "Error line 3: 'nan' is not a number.\n", "Error line 4: 'inf' is not a number.\n",
          "Error line 6: '1e308' has more than 9 digits before the point.\n",
          "Error line 7: '99999999999' has more than 9 digits before the point.\n"})
        EXPECT_NE(log.str().find(line), std::string::npos) << line << log.str();
    EXPECT_EQ(Rows(*db, "SELECT date(ObsDate), [2] FROM cvrUserVals WHERE StationID = '123456' "
                        "ORDER BY ObsDate"),
              "1999-07-05|250.0\n1999-07-08|-999999999.99");
}

TEST_F(UserValsImport, FieldsAndDates)
{
    EXPECT_EQ(uservals::SplitFields("a,, b ,c", ", "), (std::vector<std::string>{"a", "b", "c"}));
    const struct
    {
        const char* text;
        int format;
        const char* iso; // empty: refused
    } dates[] = {
        {"7/4/1999", 0, "1999-07-04 00:00:00"},
        {"07041999", 1, "1999-07-04 00:00:00"},
        {"19990704", 2, "1999-07-04 00:00:00"},
        {"02/30/1999", 0, ""},
        {"7/4/99", 0, ""},
        {"1999070", 2, ""},
        {"abc", 1, ""},
    };
    for (const auto& d : dates)
    {
        std::string iso;
        EXPECT_EQ(uservals::ParseImportDate(d.text, d.format, iso), *d.iso != '\0') << d.text;
        if (*d.iso)
        {
            EXPECT_EQ(iso, d.iso);
        }
    }
}

} // namespace
