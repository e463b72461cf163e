// Pocket-card settings rows, the card data a run carries, the dialog's checks and saving, and
// the fire picker's filter.
#include "support_pocket_card.h"

#include "db/FireSets.h"
#include "projections/PocketCard.h"
#include "projections/PocketCardOptions.h"
#include "projections/PocketCardSet.h"
#include "projections/PocketCardSettings.h"
#include "runs/RunSave.h"

using card_test::CardFixture;

namespace
{

// Gives these tests their own suite name, which SetUp also uses in the name of the scratch
// directory.
class PocketCardData : public CardFixture
{
};

// Each pass opens a fresh set on the same key: the first pass has to add the row, the second has
// to find it. Both must show the same defaults, and the count afterwards proves that the second
// pass added nothing.
TEST_F(PocketCardData, FindOrCreateAddsOneRowWithTheDefaultsAndFindsItAgain)
{
    // The apostrophe in the second key would end an SQL string literal early if the key went into
    // a statement unquoted.
    for (const std::string key : {"045421", "SIG - O'Neil Ridge"})
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            CPocketCardSet set(db.get());
            EXPECT_EQ(0, set.FindOrCreate(key));
            ASSERT_FALSE(set.IsEOF()) << key;
            EXPECT_EQ(key, set.m_SIGStation);
            EXPECT_EQ("(Fire Danger Area)", set.m_FireDangerArea);
            EXPECT_EQ("Burning Index", set.m_Index);
            // The three band percentages have to fill the whole plot, so the defaults must add up
            // to 100.
            EXPECT_EQ(70 + 20 + 10, set.m_pcRyVal + set.m_pcGyVal + set.m_pcYVal);
            EXPECT_EQ(90, set.m_CP);
            set.Close();
        }
        EXPECT_EQ(1, Count("cvrPocketCard", "[SIG/Station] = " + SqlQuote(key))) << key;
    }
    EXPECT_EQ("(Fire Danger Area)|Burning Index|(Fire Danger Area)|(Forecast Zone)|(Weather "
              "Station)|(Past and Local Experience)|15|25|90|100|70|20|10|90|0|Unknown",
              One("SELECT [FireDangerArea],[Index],[Line1],[Line2],[Line3],[PastExperience],"
                  "[WindSpeed],[RH],[Temp],[LiveFM],[pcRyVal],[pcGyVal],[pcYVal],[CP],[NWCGStd],"
                  "[RespAgency] FROM [cvrPocketCard] WHERE [SIG/Station] = '045421'"));
    // Columns without a default stay NULL in a new row. One prints NULL as a word, so an empty
    // string stored here instead would fail the comparison.
    EXPECT_EQ("NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL",
              One("SELECT [AreaBitmap],[Year1],[Year2],[Fire1],[Fire1Date],[Fire2],[Fire3],"
                  "[ExtraVar] FROM [cvrPocketCard] WHERE [SIG/Station] = '045421'"));
}

// Periods count from 0 at June 1, so a date is turned into its year and its day offset in the
// window. June 3 2002 is period 2 of 2002: 100 * 2 + 2 + 1 = 203. The 13:00 on June 30 2000 must
// not matter: period 29 gives 30. Dates without a value give -1.
TEST_F(PocketCardData, GetValueOnDateReadsTheDayOfItsYear)
{
    // June 2000..2002, value = 100 * (year - 2000) + day; June 15 2001 has no value.
    auto run = MakeRun(12, [](int p, int y)
                       { return y == 2001 && p == 14 ? -9999.0 : 100.0 * (y - 2000) + p + 1; });
    struct Case
    {
        COleDateTime date;
        double expected;
    } cases[] = {
        {COleDateTime(2002, 6, 3, 0, 0, 0), 203.0},
        {COleDateTime(2000, 6, 30, 13, 0, 0), 30.0},
        {COleDateTime(2001, 6, 15, 0, 0, 0), -1.0}, // no value that day
        {COleDateTime(2001, 7, 1, 0, 0, 0), -1.0},  // outside the window
        {COleDateTime(1999, 6, 3, 0, 0, 0), -1.0},  // before the run's years
        {COleDateTime(2003, 6, 3, 0, 0, 0), -1.0},  // after them
        {COleDateTime::Null(), -1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, GetValueOnDate(*run, 12, c.date)) << c.date.Format();
    // The run was prepared for variable 12 alone, so another variable gives -1 even on a date that
    // has a value.
    EXPECT_DOUBLE_EQ(-1.0, GetValueOnDate(*run, 13, COleDateTime(2002, 6, 3, 0, 0, 0)));
}

TEST_F(PocketCardData, TwentyNinthOfFebruaryCountsAsTheTwentyEighth)
{
    // The window has to be changed before MakeRun, which copies the working set when it is called.
    // The start day stays 1 from SetUp, so the window is February 1-28 with 28 periods.
    ws->Edit();
    ws->m_StartMonth = "February";
    ws->m_EndMonth = "February";
    ws->m_EndDay = 28;
    ws->Update();
    auto run = MakeRun(12, [](int p, int y) { return y * 1.0 + p; });
    // The leap day has no period of its own and reads the last one, February 28, which is period
    // 27: 2000 + 27 = 2027.
    EXPECT_DOUBLE_EQ(2000 + 27, GetValueOnDate(*run, 12, COleDateTime(2000, 2, 29, 0, 0, 0)));
}

// Stores awkward settings on purpose: years outside the run, padded texts, a blank fire name and a
// stale fire value. The loaded options must come out limited to the run's years, trimmed, and with
// fire values read from the run.
TEST_F(PocketCardData, LoaderCopiesTheRowAndComputesWhatTheRowDoesNotHold)
{
    CPocketCardSet set(db.get());
    set.FindOrCreate("045421");
    set.Edit();
    set.m_Year1 = 0;    // before the run: the first year
    set.m_Year2 = 3000; // after it: the last year
    set.m_Fire1 = "Station Fire             ";
    set.m_Fire1Date = COleDateTime(2001, 6, 20, 0, 0, 0);
    set.m_Fire2 = " "; // an unset fire
    set.m_Fire2Date = COleDateTime(2001, 6, 21, 0, 0, 0);
    set.m_Fire1Value = 777; // never read
    set.m_ExtraVar = "  relative HUMIDITY            ";
    set.m_AreaBitmap = "";
    set.m_CP = 90;
    set.Update();

    auto run = MakeRun(12, [](int p, int y) { return 10.0 * (y - 1999) + p; });
    CPocketCardOptions o;
    LoadPocketCardOptions(*run, set, 12, o);
    EXPECT_EQ(2000, o.m_nYear1);
    EXPECT_EQ(2002, o.m_nYear2);
    EXPECT_EQ("Station Fire", o.m_strFire1);
    // June 20 2001 is period 19 of 2001: 10 * (2001 - 1999) + 19 = 39. The 777 stored in the row
    // must not show up.
    EXPECT_DOUBLE_EQ(20.0 + 19.0, o.m_dFire1Value);
    EXPECT_EQ("", o.m_strFire2);
    // Fire 2 has a date inside the run, where a value of 40 exists, but its blank name makes it
    // unset, so the value stays 0.
    EXPECT_DOUBLE_EQ(0.0, o.m_dFire2Value);
    EXPECT_EQ("relative HUMIDITY", o.m_strExtraVar);
    EXPECT_EQ(0, o.m_nExtraVarKind); // humidity reads "less than"
    EXPECT_DOUBLE_EQ(0.9, o.m_dCriticalPercentile);
    // The run's variable 12 takes its names from the climate option with VarID 13; VarID is one
    // higher than the variable id. In the same way variable 4 below finds Relative Humidity under
    // VarID 5.
    EXPECT_EQ("Energy Release Component", o.m_strVariableName);
    EXPECT_EQ("ERC", o.m_strShortName);
    EXPECT_EQ("B - California Chaparral", o.m_strFuelModel);
    EXPECT_EQ(30, o.m_nPeriods);
    EXPECT_EQ(1, o.m_nPeriodLength);
    EXPECT_EQ(2000, o.m_nStartYear);
    EXPECT_EQ(2002, o.m_nEndYear);
    // The database name is the file name without directory and extension: cards.cvr gives cards.
    EXPECT_EQ("cards", o.m_strDatabaseName);
    EXPECT_EQ(0, o.m_strStamp.rfind("CV+", 0));

    // A variable outside the fire-danger library's outputs names no fuel model.
    auto rh = MakeRun(4, [](int p, int) { return 30.0 + p; });
    // The same options object is loaded a second time, so the fuel model name from the first load
    // must be cleared, not just left unset.
    LoadPocketCardOptions(*rh, set, 4, o);
    EXPECT_EQ("", o.m_strFuelModel);
    EXPECT_EQ("Relative Humidity", o.m_strVariableName);
}

TEST(PocketCardTables, ExtraVariableKindsAndFuelModelNames)
{
    // These numbers follow the VarID numbering, where humidity is 5 and ERC 13, not the run's ids
    // 4 and 12. Kind 0 reads "less than"; both wind directions share a kind of their own, and the
    // other variables checked here give 1.
    EXPECT_EQ(0, ExtraVarKind(5));  // RH
    EXPECT_EQ(0, ExtraVarKind(23)); // X1000
    EXPECT_EQ(2, ExtraVarKind(24)); // wind direction
    EXPECT_EQ(2, ExtraVarKind(33)); // gust direction
    EXPECT_EQ(1, ExtraVarKind(25)); // state of the weather
    EXPECT_EQ(1, ExtraVarKind(13)); // ERC
    EXPECT_EQ("U - Western Pines", FuelModelName('U'));
    // Letters without a fuel model give an empty name, not an error.
    EXPECT_EQ("", FuelModelName('M'));
    EXPECT_EQ("", FuelModelName('Z'));
}

TEST_F(PocketCardData, PrepareCardPicksThePercentileByTruncatedIndex)
{
    // Ten values 1..10 in one year: 90th and 99th percentile both index 9, 1st index 0.
    ws->Edit();
    // Ending the window on June 10 leaves ten periods, so the single year with data supplies
    // exactly ten values.
    ws->m_EndDay = 10;
    ws->Update();
    auto run = MakeRun(12, [](int p, int y) { return y == 2001 ? p + 1.0 : -9999.0; });
    CPocketCardOptions o;
    o.m_nVariableId = 12;
    o.m_strVariableName = "Energy Release Component";
    o.m_strShortName = "ERC";
    // The index is the fraction times the count, cut to a whole number: 0.9 * 10 = 9 and 0.99 * 10
    // = 9.9 both pick index 9, value 10, while 0.01 * 10 = 0.1 picks index 0, value 1. Rounding
    // would make 9.9 index 10, past the last value.
    for (auto [cp, expected] : {std::pair{0.9, 10.0}, {0.99, 10.0}, {0.01, 1.0}})
    {
        o.m_dCriticalPercentile = cp;
        const PocketCardStats s = PrepareCard(*run, o);
        EXPECT_DOUBLE_EQ(expected, s.m_dPercentileValue) << cp;
        EXPECT_EQ(10, s.m_nValues);
        // The working set covers three years, but only 2001 holds values, so one year is counted.
        EXPECT_EQ(1, s.m_nYears);
    }
    const PocketCardStats s = PrepareCard(*run, o);
    EXPECT_EQ("Energy Release Component gives seasonal trends", s.m_strDescription1);
    EXPECT_EQ("Wind is NOT part of ERC calculation.", s.m_strWindNote);
    EXPECT_TRUE(s.m_bHighIsDanger);

    // No values at all.
    auto empty = MakeRun(12, [](int, int) { return -9999.0; });
    // With no values there is nothing to index, and the percentile falls back to 0.
    const PocketCardStats none = PrepareCard(*empty, o);
    EXPECT_EQ(0, none.m_nValues);
    EXPECT_EQ(0, none.m_nYears);
    EXPECT_DOUBLE_EQ(0.0, none.m_dPercentileValue);

    // Texts by variable.
    o.m_nVariableId = 40;
    const PocketCardStats wazi = PrepareCard(*empty, o);
    EXPECT_EQ("", wazi.m_strDescription1 + wazi.m_strDescription2 + wazi.m_strDescription3 +
                      wazi.m_strWindNote);
    // Only the id changes here; the name in the options is still the ERC's, which is why the
    // expected text speaks of the Energy Release Component.
    o.m_nVariableId = 35;
    const PocketCardStats wflag = PrepareCard(*empty, o);
    EXPECT_EQ("Energy Release Component indicates temperature reading type.",
              wflag.m_strDescription1);
    EXPECT_EQ("", wflag.m_strDescription2 + wflag.m_strWindNote);
    EXPECT_FALSE(wflag.m_bHighIsDanger);
}

// Each case spoils one field of a form that passes, so the message can come only from that field.
// An empty string means that the check passed. An area of blanks counts as empty, and 36
// characters is the first agency length beyond the limit of 35.
TEST(PocketCardForm, ChecksOfOkAndOfTheBandDialog)
{
    PocketCardForm ok;
    ok.variableId = 12;
    ok.area = "Angeles";
    ok.respAgency = "USFS";
    EXPECT_EQ("", ValidatePocketCardForm(ok));
    struct Case
    {
        void (*change)(PocketCardForm&);
        const char* message;
    } cases[] = {
        {[](PocketCardForm& f) { f.variableId = -1; }, "ERROR: An Index must be selected.\n"},
        {[](PocketCardForm& f) { f.area = "   "; }, "ERROR: Area name must be filled in.\n"},
        {[](PocketCardForm& f) { f.respAgency = ""; },
         "ERROR: Responsible Agency can not be blank.\n"},
        {[](PocketCardForm& f) { f.respAgency = std::string(36, 'x'); },
         "ERROR: Responsible Agency field is limited to 35 characters.\n"},
    };
    for (const Case& c : cases)
    {
        PocketCardForm f = ok;
        c.change(f);
        EXPECT_EQ(c.message, ValidatePocketCardForm(f));
    }
    EXPECT_EQ("", ValidateBands(70, 10, 20));
    EXPECT_EQ("ERROR: Percents must sum to 100!", ValidateBands(50, 30, 30));
    // These add up to 100, so only the range check can reject them; the line before has valid
    // values whose sum is 110.
    EXPECT_EQ("ERROR: Percents must be in range 0 - 100!", ValidateBands(-5, 50, 55));
    // A blank path means no picture was chosen, so nothing is asked. A path with text is trimmed
    // before it is looked up and shown in the question.
    EXPECT_EQ("", MissingBitmapQuestion("  "));
    EXPECT_EQ("Error: Can't find file:\n/no/such/area.bmp\n\nContinue Pocket Card generation?",
              MissingBitmapQuestion(" /no/such/area.bmp "));
    // In these cases the second year has to lie after the first and must not pass the third; being
    // equal to the third is still allowed.
    EXPECT_TRUE(YearToDateAllowed(2010, 2011, 2012));
    EXPECT_TRUE(YearToDateAllowed(2010, 2012, 2012));
    EXPECT_FALSE(YearToDateAllowed(2010, 2013, 2012));
    EXPECT_FALSE(YearToDateAllowed(2010, 2010, 2012));
    EXPECT_FALSE(YearToDateAllowed(2010, 2011, 0)); // no working-set view: no data year
}

TEST_F(PocketCardData, ExtraVariableIsFoundByPrefixOfThePaddedText)
{
    // SetUp inserts four climate options, which come back sorted by name: Burning Index, Energy
    // Release Component, Relative Humidity, Wind Direction. Hence humidity is found at index 2
    // below.
    const std::vector<CardVariable> vars = LoadCardVariables(*db, 1);
    ASSERT_EQ(4u, vars.size());
    EXPECT_EQ("Burning Index", vars[0].name); // alphabetical
    EXPECT_EQ(0, FindIndexVariable(vars, "Burning Index"));
    // The index lookup needs the whole name. The extra variable's text is padded with blanks, so
    // there the variable's name only has to begin the text.
    EXPECT_EQ(-1, FindIndexVariable(vars, "Burning"));
    EXPECT_EQ(2, FindExtraVariable(vars, "Relative Humidity             "));
    EXPECT_EQ(-1, FindExtraVariable(vars, ""));
}

TEST_F(PocketCardData, SavingWritesTheSettingsAndTheRecordedRunsCopyOnly)
{
    CPocketCardSet set(db.get());
    set.FindOrCreate("045421");
    // Starting from the stored settings fills the fields this test does not set, such as the band
    // percentages 70, 20 and 10 expected below.
    PocketCardForm form = FormFromSettings(set);
    form.variableId = 12;
    form.area = "Angeles Front";
    form.fires[0] = {"  Station  ", COleDateTime(2001, 6, 20, 0, 0, 0)};
    form.fires[1] = {"", COleDateTime::Null()}; // cleared row
    const COleDateTime now(2026, 3, 1, 12, 0, 0);

    // Run saving on: a run "Pocket Card" is recorded and its copy written.
    const int runId = SavePocketCardForm(*ws, set, form, true, now);
    ASSERT_GT(runId, 0);
    EXPECT_EQ(runId, CRunSave::s_nCurrentRunID);
    // The index name is looked up from variable 12, the fire name is trimmed, and the cleared fire
    // is stored as a single blank. The loader treats such a blank as an unset fire.
    EXPECT_EQ("12|Energy Release Component|Angeles Front|Station| |70|20|10",
              One("SELECT [varID],[Index],[FireDangerArea],[Fire1],[Fire2],[pcRyVal],[pcGyVal],"
                  "[pcYVal] FROM [cvrRunPocketCard] WHERE [runID] = " +
                  std::to_string(runId)));
    EXPECT_EQ("Energy Release Component|Angeles Front|Station| |0",
              One("SELECT [Index],[FireDangerArea],[Fire1],[Fire2],[Fire1Value] FROM "
                  "[cvrPocketCard]"));
    // A cleared fire has no date of its own, so its row gets the date passed in as now.
    EXPECT_EQ(now.Format("%Y-%m-%d"), One("SELECT substr([Fire2Date],1,10) FROM [cvrPocketCard]"));
    EXPECT_EQ(1,
              Count("cvrRunOptions", "[runID] = " + std::to_string(runId) + " AND [reportID] = 7"));

    // Run saving off: nothing is recorded, and the copy of the current run stays as it was.
    Exec("UPDATE [cvrOpts] SET [RunSaveOn] = 0");
    form.area = "Changed";
    form.variableId = 13;
    // The return value 0 means that no run was recorded. The settings row still changes, while the
    // run's copy keeps variable 12 and the old area.
    EXPECT_EQ(0, SavePocketCardForm(*ws, set, form, true, now));
    EXPECT_EQ("12|Angeles Front", One("SELECT [varID],[FireDangerArea] FROM [cvrRunPocketCard]"));
    EXPECT_EQ(1, Count("cvrRunPocketCard"));
    // Variable 13 maps to VarID 14, the Burning Index.
    EXPECT_EQ("Changed|Burning Index", One("SELECT [FireDangerArea],[Index] FROM [cvrPocketCard]"));

    // From a window that records no run (the batch output window): the same.
    Exec("UPDATE [cvrOpts] SET [RunSaveOn] = 1");
    form.area = "From batch";
    EXPECT_EQ(0, SavePocketCardForm(*ws, set, form, false, now));
    EXPECT_EQ("12|Angeles Front", One("SELECT [varID],[FireDangerArea] FROM [cvrRunPocketCard]"));
}

TEST_F(PocketCardData, BandPercentagesAreStoredAtOnce)
{
    CPocketCardSet set(db.get());
    set.FindOrCreate("045421");
    // The band percentages reach the table without SavePocketCardForm. FindOrCreate has to come
    // first, because SaveBands writes to the row the set stands on.
    SaveBands(set, 50, 25, 25);
    EXPECT_EQ("50|25|25", One("SELECT [pcRyVal],[pcYVal],[pcGyVal] FROM [cvrPocketCard]"));
}

TEST_F(PocketCardData, FirePickerJoinsOnlyAssociationsThatNameAUnit)
{
    std::string filter, message;
    // Without association rows the filter fails and explains itself in the message, unlike rows
    // that name no unit, which succeed further down.
    EXPECT_FALSE(FirePickerFilter(*db, *ws, filter, message));
    EXPECT_EQ("ERROR:No fire associations specified.", message);

    Exec("INSERT INTO [cvrFireAssociations] VALUES ('045421',7,NULL,NULL,NULL)");
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('045421',7,70,NULL,NULL)");
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('045421',7,NULL,NULL,NULL)");
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('045421',7,70,701,7011)");
    ASSERT_TRUE(FirePickerFilter(*db, *ws, filter, message));
    // Of the four rows only two name a unit. The last one contributes just its most specific id,
    // subunit 7011, not region 70 again. Finding the text at position 0 makes this a check of how
    // the filter begins.
    EXPECT_EQ(0, filter.rfind("([RegionID] = 70 or [SubunitID] = 7011) and (", 0)) << filter;
    // A row without a unit must not leave an empty term between two joining words, which would
    // break the SQL.
    EXPECT_EQ(std::string::npos, filter.find("or  or")) << filter;

    // Only association rows without a unit: the date condition alone.
    Exec("DELETE FROM [cvrFireAssociations] WHERE [RegionID] IS NOT NULL");
    // Two rows with only an agency remain, so associations still exist and the call succeeds, but
    // there is no unit condition to join.
    ASSERT_TRUE(FirePickerFilter(*db, *ws, filter, message));
    EXPECT_EQ(std::string::npos, filter.find(" or")) << filter;
    EXPECT_NE(std::string::npos, filter.find("Discovery")) << filter;

    // The fires listed: within the years and window, in date order.
    Exec("INSERT INTO [cvrFireAssociations] VALUES ('045421',7,70,NULL,NULL)");
    // Late is inserted before Early, so the order read back has to come from the dates. Winter
    // falls outside the June window, and Elsewhere lies in region 71 while the associations name
    // region 70.
    Exec("INSERT INTO [Fire] ([FireName],[Discovery],[TotalAcres],[AgencyID],[RegionID]) VALUES "
         "('Late','2001-06-25 00:00:00',10,7,70),('Early','2000-06-02 00:00:00',500,7,70),"
         "('Winter','2001-01-05 00:00:00',5,7,70),('Elsewhere','2001-06-05 00:00:00',5,7,71)");
    CFireEditSet fires(db.get());
    ASSERT_TRUE(OpenPickerFires(*db, *ws, fires, message)) << message;
    EXPECT_EQ("Early", fires.m_FireName);
    // Row index 0 is shown as number 1, followed by the date with a two-digit year, the acres and
    // the name.
    EXPECT_EQ((std::array<std::string, 4>{"1", "06/02/00", "500", "Early"}), PickerRow(0, fires));
    fires.MoveNext();
    EXPECT_EQ("Late", fires.m_FireName);
    fires.MoveNext();
    EXPECT_TRUE(fires.IsEOF());
}

} // namespace
