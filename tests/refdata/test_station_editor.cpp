// The station editor's checks, its save (codes kept whole, the county kept when none is chosen,
// the daily-record mark re-derived only when the regular hour changes), the list's rows and the
// delete of a station's records.
#include "refdata/StationEditor.h"

#include "tests/refdata/refdata_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace refdata;

namespace
{
// Covers a station's way through the editor: typed texts become numbers in ReadStationNumbers,
// CheckStation judges the finished values, SaveStation stores them and LoadStation reads them
// back. The checks return a message, empty when all is well, while a failed delete throws. Tests
// seed their own rows in the fixture's database and mostly read the tables directly afterwards, so
// a wrong write can't hide behind a matching wrong read. The later tests follow what a save or
// delete does to observations, group memberships and option rows.
class StationEditor : public reffixture::TemplateDb
{
};

// Starts from NewStationValues so that the fields a test doesn't set hold values CheckStation
// accepts; a test can then spoil one field and know which rule answers. The regular hour is set to
// 13 here.
StationValues Named(const std::string& id, const std::string& name)
{
    StationValues v = NewStationValues();
    v.stationId = id;
    v.name = name;
    v.regularHour = 13;
    return v;
}
} // namespace

TEST_F(StationEditor, ChecksReportTheFirstFailingRule)
{
    // Seeded so that adding 045421 meets an existing id, while the editing cases with the same id
    // must pass.
    Station("045421", "TANBARK");
    struct Case
    {
        const char* id;
        const char* name;
        bool adding;
        const char* message;
    };
    // Each row gives the one message expected, and an empty message means the values are accepted.
    // The last name has 21 characters, one past the limit. The editing case with id ABC passes
    // although it would fail both the length and digit rules when adding.
    const Case cases[] = {
        {"12345", "Short", true, "ERROR: StationID must contain 6 digits.\n"},
        {"1234567", "Long", true, "ERROR: StationID must contain 6 digits.\n"},
        {"12A456", "Letter", true,
         "ERROR: StationID must contain 6 digits.\nNo blanks or characters."},
        {"12 456", "Blank", true,
         "ERROR: StationID must contain 6 digits.\nNo blanks or characters."},
        // The id is checked before the name: a bad id with a blank name names the id.
        {"12345", "   ", true, "ERROR: StationID must contain 6 digits.\n"},
        {"045421", "Again", true, "ERROR: StationID 045421 already exists!\n"},
        {"045422", "   ", true, "ERROR: Station name can not be blank.\n"},
        {"045422", "New one", true, ""},
        // Editing never checks the id.
        {"045421", "  Renamed  ", false, ""},
        {"ABC", "Any", false, ""},
        {"045421", "", false, "ERROR: Station name can not be blank.\n"},
        {"045422", "A name of twenty-one!", true, "Enter no more than 20 characters."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckStation(db, Named(c.id, c.name), c.adding), c.message)
            << c.id << " / '" << c.name << "'";

    StationValues far = Named("045423", "North");
    // Latitude is spoiled first. Once it is back inside its bounds at -89.5, the same object
    // reaches the KBDI rule, where 801 is one past the upper bound.
    far.latitude = 95.0;
    EXPECT_EQ(CheckStation(db, far, true),
              "Please enter a number from -90 to 90 degrees for Latitude (Deg).");
    far.latitude = -89.5;
    far.startKbdi = 801;
    EXPECT_EQ(CheckStation(db, far, true), "Please enter a number from 0 to 800 for Start KBDI.");
}

// The number fields as typed: what is not all one number, or lies outside the bounds of the
// stored value, is refused with a message naming the field and its bounds, and nothing is read.
TEST_F(StationEditor, TypedNumbersOutsideTheirBoundsAreRefused)
{
    // A complete set of acceptable texts, in the order latitude, longitude, elevation, average
    // precipitation, start FM 1000, start KBDI. The cases vary it, and the last part of the test
    // uses it again as the texts the editor showed.
    const StationNumberTexts good{"34.20361", "-117.7675", "2600", "25.50", "15.00", "100"};
    // Takes a pointer to a member, copies the good texts and replaces just that field, so a
    // refusal can only come from the field under test.
    auto with = [&good](std::string StationNumberTexts::*field, const char* text)
    {
        StationNumberTexts t = good;
        t.*field = text;
        return t;
    };
    using T = StationNumberTexts;
    const char* const kLat = "Please enter a number from -90 to 90 degrees for Latitude (Deg).";
    const char* const kLon = "Please enter a number from -180 to 180 degrees for Longitude (Deg).";
    const char* const kElev = "Please enter a number from -1500 to 30000 feet for Elevation (ft).";
    const char* const kPrecip =
        "Please enter a number from 0 to 200 inches for Average Precip (in).";
    const char* const kFm1000 = "Please enter a number from 0 to 100 % for Start FM 1000.";
    const char* const kKbdi = "Please enter a number from 0 to 800 for Start KBDI.";
    struct Case
    {
        StationNumberTexts typed;
        std::string message;
    };
    // Two forms of message appear. A text that can't be read as the wanted kind of number, or is
    // blank, gets a line saying so and then the bounds; a number that is merely out of bounds gets
    // the bounds alone. 1e400 belongs to the second form although it overflows a double. 1500.5
    // lies inside the elevation's bounds but is refused because that field takes whole numbers.
    const Case cases[] = {
        {with(&T::latitude, "nan"), std::string("\"nan\" is not a number.\n") + kLat},
        {with(&T::latitude, "91"), kLat},
        {with(&T::longitude, "-inf"), std::string("\"-inf\" is not a number.\n") + kLon},
        {with(&T::longitude, "1e400"), kLon},
        {with(&T::elevation, "12abc"), std::string("\"12abc\" is not a number.\n") + kElev},
        {with(&T::elevation, "0x10"), std::string("\"0x10\" is not a number.\n") + kElev},
        {with(&T::elevation, "1500.5"), std::string("\"1500.5\" is not a whole number.\n") + kElev},
        {with(&T::elevation, "-1501"), kElev},
        {with(&T::avgPrecip, "201"), kPrecip},
        {with(&T::start1000, "NaN"), std::string("\"NaN\" is not a number.\n") + kFm1000},
        {with(&T::start1000, "100.01"), kFm1000},
        {with(&T::startKbdi, "801"), kKbdi},
        {with(&T::startKbdi, "8 00"), std::string("\"8 00\" is not a number.\n") + kKbdi},
        // A blank is never a number: never 0, never a latitude of 0 for the state of weather.
        {with(&T::latitude, ""), std::string("Latitude (Deg) is empty.\n") + kLat},
        {with(&T::longitude, " "), std::string("Longitude (Deg) is empty.\n") + kLon},
        {with(&T::elevation, ""), std::string("Elevation (ft) is empty.\n") + kElev},
        {with(&T::avgPrecip, ""), std::string("Average Precip (in) is empty.\n") + kPrecip},
        {with(&T::start1000, "\t"), std::string("Start FM 1000 is empty.\n") + kFm1000},
        {with(&T::startKbdi, ""), std::string("Start KBDI is empty.\n") + kKbdi},
    };
    for (const Case& c : cases)
    {
        StationValues v = Named("045421", "Tanbark");
        // A copy taken before the read. A refusal must leave the values as they were, even when
        // the bad text is in the last field: with a start KBDI of 801 the five texts before it are
        // good, yet latitude and elevation must still equal the copy.
        const StationValues untouched = v;
        EXPECT_EQ(ReadStationNumbers(c.typed, v), c.message);
        EXPECT_EQ(v.latitude, untouched.latitude);
        EXPECT_EQ(v.elevation, untouched.elevation);
        EXPECT_EQ(v.startKbdi, untouched.startKbdi);
    }

    // Good texts, blanks around them aside, are read.
    StationValues v = Named("045421", "Tanbark");
    // An exponent is accepted: 1.5e1 reads as 15.0. Zero is the lower bound of start KBDI and is
    // read as a value, unlike a blank.
    EXPECT_EQ(ReadStationNumbers({" 34.2 ", "-117.7675", "2600", "25.5", "1.5e1", "0"}, v), "");
    EXPECT_EQ(v.latitude, 34.2);
    EXPECT_EQ(v.longitude, -117.7675);
    EXPECT_EQ(v.elevation, 2600);
    EXPECT_EQ(v.start1000, 15.0);
    EXPECT_EQ(v.startKbdi, 0);
    // A station below sea level (Badwater, Death Valley) keeps its elevation.
    EXPECT_EQ(ReadStationNumbers({"36.23", "-116.77", "-282", "2.5", "15", "0"}, v), "");
    EXPECT_EQ(v.elevation, -282);
    // A field left blank as it was shown (a station stored without a latitude) keeps its value.
    v.latitude.reset();
    StationNumberTexts shown = good;
    shown.latitude = "";
    // The third argument holds the texts as first shown. The blank latitude equals the shown one,
    // so it counts as unchanged and isn't refused; the blank cases above pass no shown texts and
    // are refused. The latitude must stay without a value rather than become 0.
    EXPECT_EQ(ReadStationNumbers(shown, v, &shown), "");
    EXPECT_FALSE(v.latitude.has_value());
}

// The values themselves, however they were read: a NaN is outside every bound, and no text is
// stored with a control byte, the station id included (editing never checks the id's digits).
TEST_F(StationEditor, NaNValuesAndControlBytesAreRefused)
{
    Station("045421", "TANBARK");
    // A NaN makes every ordered comparison false, so a test of the form "below the minimum or
    // above the maximum" would let it through. The bounds have to be checked in a way that also
    // fails for NaN.
    const double nan = std::nan("");
    struct Case
    {
        // A plain function pointer, so the lambdas in the table can't capture anything. The NaN is
        // therefore handed in as the second argument, which the text cases leave unnamed.
        void (*change)(StationValues&, double);
        bool adding;
        const char* message;
    };
    const Case cases[] = {
        {[](StationValues& v, double n) { v.latitude = n; }, false,
         "Please enter a number from -90 to 90 degrees for Latitude (Deg)."},
        {[](StationValues& v, double n) { v.longitude = n; }, false,
         "Please enter a number from -180 to 180 degrees for Longitude (Deg)."},
        {[](StationValues& v, double n) { v.start1000 = n; }, false,
         "Please enter a number from 0 to 100 % for Start FM 1000."},
        {[](StationValues& v, double n) { v.avgPrecip = n; }, true,
         "Please enter a number from 0 to 200 inches for Average Precip (in)."},
        {[](StationValues& v, double) { v.name = std::string("Tan\0bark", 7); }, false,
         "ERROR: Name holds a control character (NUL).\n"},
        {[](StationValues& v, double)
         {
             // The literal is split because a hex escape takes in as many hex digits as follow:
             // unsplit, the b and a of "bark" would become part of the escape.
             v.name = "Tan\x1b"
                      "bark";
         },
         true, "ERROR: Name holds a control character (0x1B).\n"},
        {[](StationValues& v, double)
         {
             // Split so that the digit 1 isn't read as part of the octal escape. The length of 6
             // is needed as well, since a string built from a bare pointer would end at the NUL
             // and hold just 0454.
             v.stationId = std::string("0454\0"
                                       "1",
                                       6);
         },
         false, "ERROR: Station ID holds a control character (NUL).\n"},
        {[](StationValues& v, double) { v.obsUnit = "ANF\x7f"; }, false,
         "ERROR: Agency Unit holds a control character (0x7F).\n"},
        {[](StationValues& v, double) { v.nesdisId = "3263\n"; }, false,
         "ERROR: NESDIS ID holds a control character (0x0A).\n"},
        {[](StationValues& v, double) { v.wrccId = "C\rA"; }, false,
         "ERROR: WRCC ID holds a control character (0x0D).\n"},
        // So is a character no window shows, as the readers refuse it.
        {[](StationValues& v, double) { v.name = "Tan\xE2\x80\x8B" "bark"; }, false,
         "ERROR: Name holds a control character (U+200B).\n"},
        {[](StationValues& v, double) { v.stationId = "04542\xC2\x81"; }, false,
         "ERROR: Station ID holds a control character (U+0081).\n"},
        {[](StationValues& v, double) { v.obsUnit = "\xEF\xBB\xBF" "ANF"; }, false,
         "ERROR: Agency Unit holds a control character (U+FEFF).\n"},
        // A tab is a control byte in a key or a name, as the readers refuse it.
        {[](StationValues& v, double) { v.name = "Tan\tbark"; }, false,
         "ERROR: Name holds a control character (TAB).\n"},
        {[](StationValues& v, double) { v.obsUnit = "ANF\t"; }, false,
         "ERROR: Agency Unit holds a control character (TAB).\n"},
        {[](StationValues& v, double) { v.nesdisId = "32\t63"; }, false,
         "ERROR: NESDIS ID holds a control character (TAB).\n"},
    };
    for (const Case& c : cases)
    {
        // Adding uses the free id 045422, because 045421 exists and its duplicate message would
        // come instead of the one expected.
        StationValues v = Named(c.adding ? "045422" : "045421", "Tanbark");
        c.change(v, nan);
        EXPECT_EQ(CheckStation(db, v, c.adding), c.message);
    }
}

TEST_F(StationEditor, ThreeDigitCodesAreKeptWhole)
{
    // Codes 10 and 101 share their first two digits. If a code were cut to two characters, 101
    // would turn into 10 and select the first entry instead of the second.
    Exec("INSERT INTO refWxStnType (StnType, TypeDescr) VALUES (10, 'Manual'), (101, 'Remote')");
    Exec("INSERT INTO refWxObsAgy (WxAgy, AgencyDescr) VALUES (12, 'USFS'), (123, 'County')");
    const auto types = StationTypeEntries(db);
    ASSERT_EQ(types, (std::vector<std::string>{"10 - Manual", "101 - Remote"}));
    EXPECT_EQ(LeadingCode(types[1]), 101);
    // FindCode returns a position in the list counted from 0, not the code: 101 is found at 1 and
    // 10 at 0.
    EXPECT_EQ(FindCode(types, 101), 1);
    EXPECT_EQ(FindCode(types, 10), 0);
    EXPECT_EQ(FindCode(ObservingAgencyEntries(db), 123), 1);

    StationValues v = Named("045421", "TANBARK");
    v.stnType = LeadingCode(types[1]);
    v.obsAgy = 123;
    // The codes must also survive storing. One comes from an entry's text through LeadingCode, the
    // other is set directly, and both are expected back with three digits.
    SaveStation(db, v, true);
    StationValues back;
    ASSERT_TRUE(LoadStation(db, "045421", back));
    EXPECT_EQ(back.stnType, 101);
    EXPECT_EQ(back.obsAgy, 123);
}

TEST_F(StationEditor, SaveAndLoadKeepEveryField)
{
    // The blanks around the name are there to be trimmed: the load below expects the bare name.
    StationValues v = Named("045421", "  TANBARK  ");
    v.fuelModel = "B";
    v.use88 = true;
    v.obsUnit = "ANF";
    v.latitude = 34.20361;
    v.longitude = -117.7675;
    v.elevation = 2600;
    v.avgPrecip = 25.5;
    v.slopePosition = "M";
    v.slopeClass = 3;
    v.state = "CA";
    v.county = 37;
    v.aspect = "4";
    v.climateClass = 2;
    v.orvaRegion = 10;
    // The editor shows these dates as month and day without leading zeros, so the checks below
    // compare "3/9" and "10/15" and leave the stored year out.
    v.greenUp = COleDateTime(2008, 3, 9, 0, 0, 0);
    v.freeze = COleDateTime(2008, 10, 15, 0, 0, 0);
    v.herbAnnual = true;
    v.fm1EqualsFm10 = true;
    v.start1000 = 15.0;
    v.startKbdi = 100;
    v.useDormant = true;
    v.useStick = false;
    v.regularHour = 14;
    v.wrccId = "CTAN";
    v.nesdisId = "3263A0D2";
    SaveStation(db, v, true);

    StationValues b;
    ASSERT_TRUE(LoadStation(db, "045421", b));
    EXPECT_EQ(b.name, "TANBARK");
    EXPECT_EQ(b.fuelModel, "B");
    EXPECT_TRUE(b.use88);
    // Dereferenced because latitude may be absent; a station can be stored without one.
    EXPECT_DOUBLE_EQ(*b.latitude, 34.20361);
    EXPECT_DOUBLE_EQ(*b.longitude, -117.7675);
    EXPECT_EQ(*b.elevation, 2600);
    // Compared in single precision, whereas latitude and longitude have to come back as doubles.
    EXPECT_FLOAT_EQ(static_cast<float>(b.avgPrecip), 25.5f);
    EXPECT_EQ(b.slopePosition, "M");
    EXPECT_EQ(b.slopeClass, 3);
    EXPECT_EQ(b.state, "CA");
    EXPECT_EQ(*b.county, 37);
    EXPECT_EQ(b.aspect, "4");
    EXPECT_EQ(b.orvaRegion, 10);
    EXPECT_EQ(MonthDayText(b.greenUp), "3/9");
    EXPECT_EQ(MonthDayText(b.freeze), "10/15");
    EXPECT_TRUE(b.herbAnnual && b.fm1EqualsFm10 && b.useDormant);
    EXPECT_FALSE(b.useStick);
    EXPECT_EQ(*b.startKbdi, 100);
    EXPECT_EQ(*b.regularHour, 14);
    EXPECT_EQ(b.wrccId, "CTAN");
    EXPECT_EQ(b.nesdisId, "3263A0D2");

    // Editing without choosing a county keeps the stored one.
    b.county.reset();
    b.name = "Tanbark Flat";
    SaveStation(db, b, false);
    EXPECT_EQ(Text("SELECT County FROM WxStation WHERE StationID = '045421'"), "37");
    EXPECT_EQ(Text("SELECT Name FROM WxStation WHERE StationID = '045421'"), "Tanbark Flat");
    // Saving with the last argument false updates the station's row; a second row here would mean
    // it had been inserted again.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WxStation"), 1);
}

TEST_F(StationEditor, NullDatesAndFlagsLoadAsTheEditorShowsThem)
{
    // Only the id and name are given, so the load has to supply the values for whatever the table
    // leaves NULL.
    Exec("INSERT INTO WxStation (StationID, Name) VALUES ('045421', 'TANBARK')");
    StationValues v;
    ASSERT_TRUE(LoadStation(db, "045421", v));
    EXPECT_EQ(MonthDayText(v.dormant), "9/16");
    // The year and hour are checked too, since MonthDayText hides them: a missing dormant date
    // becomes 16 September 2007, 9 o'clock.
    EXPECT_EQ(v.dormant.GetYear(), 2007);
    EXPECT_EQ(v.dormant.GetHour(), 9);
    // Missing flags don't share one default: useStick loads as true and useDormant as false. A
    // missing regular hour stays absent instead of taking a number.
    EXPECT_TRUE(v.useStick);
    EXPECT_FALSE(v.useDormant);
    EXPECT_FALSE(v.regularHour.has_value());

    COleDateTime parsed;
    // The text has no year, so the result takes it from the date passed in: "3/15" with a dormant
    // date in 2007 gives 15 March 2007.
    EXPECT_TRUE(ParseMonthDayText("3/15", v.dormant, parsed));
    EXPECT_EQ(parsed.GetYear(), 2007);
    EXPECT_EQ(parsed.GetMonth(), 3);
    EXPECT_EQ(parsed.GetDay(), 15);
    // Refused are the empty text, a lone number, a month 13, a day February never has, the wrong
    // separator and a text with a year added.
    for (const char* bad : {"", "15", "13/1", "2/30", "3-15", "3/15/2001"})
        EXPECT_FALSE(ParseMonthDayText(bad, v.dormant, parsed)) << bad;
    // The class is read from the front of its list entry: LeadingCode gives 3, and class 3 starts
    // at 20.0.
    EXPECT_DOUBLE_EQ(Start1000ForClimateClass(LeadingCode("3 - Subhumid - Humid")), 20.0);
}

TEST_F(StationEditor, ChangingTheRegularHourRederivesTheDailyMark)
{
    Station("045421", "TANBARK", 13);
    Station("045422", "Other", 13);
    // Rows and the mark each takes at 14:00: "O" rows always; "R" rows at 14 with a state of
    // weather; nothing else.
    Obs("045421", "2020-07-01 13:00:00", "O", 13, 0, 1);
    // Marked at the old hour of 13, so this row must lose its mark when the hour becomes 14; the
    // row an hour later gains one.
    Obs("045421", "2020-07-02 13:00:00", "R", 13, 1, 1);
    Obs("045421", "2020-07-02 14:00:00", "R", 14, 1, 0);
    // A state of weather of -1 counts as none, so this row stays unmarked although its hour
    // matches.
    Obs("045421", "2020-07-03 14:00:00", "R", 14, -1, 0);
    // The type is in lower case with a trailing blank, yet it must be treated as "R".
    Obs("045421", "2020-07-04 14:00:00", "r ", 14, 2, 0);
    // Another station with the mark set at 13. Re-deriving is limited to the station being saved,
    // so this mark must stay 1.
    Obs("045422", "2020-07-02 13:00:00", "R", 13, 1, 1);

    StationValues v;
    ASSERT_TRUE(LoadStation(db, "045421", v));
    v.regularHour = 14;
    SaveStation(db, v, false);
    // One digit for each row in date order: the "O" row 1, "R" at 13 gives 0, "R" at 14 with
    // weather 1, "R" at 14 without weather 0, and "r " at 14 gives 1.
    EXPECT_EQ(Text("SELECT group_concat(DailyObs, '') FROM (SELECT DailyObs FROM WXObs WHERE "
                   "StationID = '045421' ORDER BY ObsDate)"),
              "10101");
    EXPECT_EQ(Text("SELECT DailyObs FROM WXObs WHERE StationID = '045422'"), "1");

    // Saving with the hour unchanged does not touch the observations.
    Exec("UPDATE WXObs SET DailyObs = 7 WHERE StationID = '045421' AND ObsType = 'O'");
    v.name = "Renamed";
    SaveStation(db, v, false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs WHERE DailyObs = 7"), 1);
}

TEST_F(StationEditor, ListShowsObservedStationsUnlessShowAll)
{
    // Without observations every station is listed.
    Station("000003", "Gamma");
    Station("000001", "Alpha");
    Station("000002", "Beta");
    auto ids = [](const std::vector<StationRow>& rows)
    {
        std::string out;
        for (const auto& r : rows)
            out += r.id + ":" + r.name + " ";
        return out;
    };
    EXPECT_EQ(ids(StationListRows(db, false)), "000001:Alpha 000002:Beta 000003:Gamma ");

    // With observations: only stations that have them; an id without a station row is passed
    // over and the stations after it still listed.
    Obs("000003", "2020-01-01 13:00:00", "O", 13, 0, 1);
    // Two observations for 000002 must still give one row in the list.
    Obs("000002", "2020-01-01 13:00:00", "O", 13, 0, 1);
    Obs("000002", "2020-01-02 13:00:00", "O", 13, 0, 1);
    // This id has no station row and sorts between 000002 and 000003, so a list that stopped at it
    // would lose Gamma.
    Obs("0000025", "2020-01-01 13:00:00", "O", 13, 0, 1);
    EXPECT_EQ(ids(StationListRows(db, false)), "000002:Beta 000003:Gamma ");
    EXPECT_EQ(ids(StationListRows(db, true)), "000001:Alpha 000002:Beta 000003:Gamma ");
}

TEST_F(StationEditor, DeleteRemovesExactlyTheStationsRecords)
{
    Station("045421", "TANBARK");
    Station("045422", "Other");
    // Both stations get the same rows in every table, so a delete that reaches too far shows up as
    // a missing row of 045422.
    for (const char* id : {"045421", "045422"})
    {
        Obs(id, "2020-07-01 13:00:00", "O", 13, 0, 1);
        Obs(id, "2020-07-01 14:00:00", "R", 14, 0, 0);
        Exec(std::string("INSERT INTO cvrUserVals (StationID, ObsDate) VALUES ('") + id +
             "', '2020-07-01 00:00:00')");
        Exec(std::string("INSERT INTO cvrSIGCatalog (SIG, StationID, WeightFactor) VALUES "
                         "('North', '") +
             id + "', 1.0)");
        Exec(std::string("INSERT INTO cvrSowOptions (SIG_Station) VALUES ('") + id + "')");
        Exec(std::string("INSERT INTO cvrInit (SIG_Station, Enabled) VALUES ('") + id + "', 1)");
        Exec(std::string("INSERT INTO cvrFireAssociations ([SIG/Station], AgencyID) VALUES ('") +
             id + "', 1)");
    }
    Exec("INSERT INTO cvrSIGS (SIG) VALUES ('North')");
    // Counted beforehand because the template may bring threshold rows of its own; the delete must
    // leave that number unchanged.
    const long thresholds = Count("SELECT COUNT(*) FROM cvrSowThresholds");

    EXPECT_EQ(DeleteStationQuestion("045421", "TANBARK"),
              "Delete Station: 045421 - TANBARK?\nWARNING! This will delete all weather records "
              "for\nStation 045421 from the weather observations database.\nThis action is "
              "permanent with no recovery available.\nProceed?");
    // A station without a name keeps the question's form: the id, " - ", no name, "?".
    EXPECT_EQ(DeleteStationQuestion("045421", "").substr(0, 27), "Delete Station: 045421 - ?\n");
    // The counts come from different tables: two observations, one user-value row, one membership,
    // and three option rows, which are one each from cvrSowOptions, cvrInit and
    // cvrFireAssociations.
    const StationDeleteCounts counts = DeleteStationRecords(db, "045421");
    EXPECT_EQ(counts.observations, 2);
    EXPECT_EQ(counts.userValues, 1);
    EXPECT_EQ(counts.memberships, 1);
    EXPECT_EQ(counts.optionRows, 3);

    for (const char* sql :
         {"SELECT COUNT(*) FROM WXObs WHERE StationID = '045421'",
          "SELECT COUNT(*) FROM cvrUserVals WHERE StationID = '045421'",
          "SELECT COUNT(*) FROM cvrSIGCatalog WHERE StationID = '045421'",
          "SELECT COUNT(*) FROM cvrSowOptions WHERE SIG_Station = '045421'",
          "SELECT COUNT(*) FROM cvrInit WHERE SIG_Station = '045421'",
          "SELECT COUNT(*) FROM cvrFireAssociations WHERE [SIG/Station] = '045421'"})
        EXPECT_EQ(Count(sql), 0) << sql;
    // The other station, the group, the defaults row and the station's own row stay.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs WHERE StationID = '045422'"), 2);
    // Counted without a filter: of the two memberships only that of 045422 is left.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSIGCatalog"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSowOptions WHERE SIG_Station = '045422'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrFireAssociations"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSIGS"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSowThresholds"), thresholds);
    // DeleteStationRecords removes what hangs on the station but not its WxStation row, so both
    // stations are still counted.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WxStation"), 2);
    // Show All still lists it; without it only the station with observations is listed.
    EXPECT_EQ(StationListRows(db, true).size(), 2u);
    // Has to be an ASSERT, since the next line reads the first element and would run past an empty
    // list.
    ASSERT_EQ(StationListRows(db, false).size(), 1u);
    EXPECT_EQ(StationListRows(db, false)[0].id, "045422");
}

TEST_F(StationEditor, AFailedDeleteLeavesEverything)
{
    Station("045421", "TANBARK");
    Obs("045421", "2020-07-01 13:00:00", "O", 13, 0, 1);
    Exec("INSERT INTO cvrSIGCatalog (SIG, StationID) VALUES ('North', '045421')");
    Exec("INSERT INTO cvrInit (SIG_Station, Enabled) VALUES ('045421', 1)");
    // The membership delete, after the observations are gone, fails.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON cvrSIGCatalog BEGIN SELECT RAISE(ABORT, "
         "'locked'); END");
    EXPECT_THROW(DeleteStationRecords(db, "045421"), CDBException);
    // The transaction must be ended before the exception reaches the caller, or later work on this
    // connection would fall inside it.
    EXPECT_FALSE(db.InTransaction());
    // The observation had already been deleted when the trigger fired, so a count of 1 proves the
    // rollback; the option row must be there as well.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM WXObs"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrSIGCatalog"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM cvrInit WHERE SIG_Station = '045421'"), 1);
}

TEST_F(StationEditor, TextWithQuotesReachesTheDatabaseAsAValue)
{
    // Refused for its length, as any name over 20 characters is; quotes are no reason to refuse a
    // name.
    StationValues v = Named("045421", "O'Hara'); DROP TABLE WXObs; --");
    EXPECT_EQ(CheckStation(db, v, true), "Enter no more than 20 characters.");
    v.name = "O'Hara";
    // The unit isn't passed through CheckStation here. SaveStation receives it as it stands and
    // must store each quote as part of the text, which the exact comparisons below confirm.
    v.obsUnit = "x' OR '1'='1";
    SaveStation(db, v, true);
    EXPECT_EQ(Text("SELECT Name FROM WxStation WHERE StationID = '045421'"), "O'Hara");
    EXPECT_EQ(Text("SELECT ObsUnit FROM WxStation WHERE StationID = '045421'"), "x' OR '1'='1");
    EXPECT_EQ(DeleteStationRecords(db, "' OR '1'='1").observations, 0);
    EXPECT_TRUE(db.TableExists("WXObs"));
}
