// The working-set checks, the typing messages of the year and day fields, the day correction of
// a save, the station/SIG list entries and the version stamp.
#include "app/core/WorkingSetForm.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using namespace corvath;

namespace
{

// A form that passes every check: station chosen, 1990..2000 within data years 1985..2010,
// 1 January to 31 December, one complete station row.
WorkingSetForm ValidForm()
{
    // Years and days are held as the text of their fields, while the data years are numbers. Both
    // years lie inside the data years, 1985 <= 1990 <= 2000 <= 2010, so a case can push one of
    // them out of range without disturbing the other.
    WorkingSetForm f;
    f.stationSelected = true;
    f.startYear = "1990";
    f.endYear = "2000";
    f.yearLow = 1985;
    f.yearHigh = 2010;
    f.periodLengthSelected = true;
    f.startMonthSelected = true;
    f.endMonthSelected = true;
    f.startDay = "1";
    f.endDay = "31";
    // A row starts with the identifier, the name and the fuel model cell, followed by the two
    // classes. The identifier is what the per-row messages quote, so a case that adds a row needs
    // a different one to show which row was refused.
    f.rows = {{"041203", "Cedar", "G - Short-Needle (Heavy Dead)", "2", "3"}};
    return f;
}

// One defect and the message it must bring. The message is compared as a whole, so the trailing
// line breaks that some messages have and others lack are part of the expectation.
struct CheckCase
{
    const char* what;
    // Takes the form by reference and alters the caller's copy in place; a change may touch
    // several fields when the case is about which check comes first.
    std::function<void(WorkingSetForm&)> change;
    const char* message;
};

} // namespace

// The validator stops at its first failure and returns that message alone; an empty string means
// the form passed. Each number at the start of a label is the place of that check in the order, so
// a reordering shows up in the cases that break two rules at once.
TEST(WorkingSetChecks, EachCheckInOrderWithItsMessage)
{
    // Case 4 shows the order at work: with 2005, 2001 and data years from 2010, both years are
    // also out of range, yet the end-before-start message is returned. With data years 2030 and 0,
    // no year can satisfy both bounds, so the start year is refused first.
    const CheckCase cases[] = {
        {"1 no selection", [](auto& f) { f.stationSelected = false; },
         "ERROR: No SIG or Station selected for Active Working Set.\n\n"},
        {"2 start year blank", [](auto& f) { f.startYear = ""; },
         "ERROR: Start year can not zero or blank.\n\n"},
        {"2 start year zero", [](auto& f) { f.startYear = "0"; },
         "ERROR: Start year can not zero or blank.\n\n"},
        {"3 end year blank", [](auto& f) { f.endYear = " "; },
         "ERROR: End year can not zero or blank.\n\n"},
        {"4 end before start, before any range check",
         [](auto& f) { f.startYear = "2005", f.endYear = "2001", f.yearLow = 2010; },
         "ERROR: End year can not be less then Start Year.\n\n"},
        {"5 start year below the data years", [](auto& f) { f.startYear = "1980"; },
         "ERROR: Start year must be from 1985 - 2010\n\n"},
        {"5 no data years: every year fails", [](auto& f) { f.yearLow = 2030, f.yearHigh = 0; },
         "ERROR: Start year must be from 2030 - 0\n\n"},
        {"6 end year above the data years", [](auto& f) { f.endYear = "2011"; },
         "ERROR: End year must be from 1985 - 2010\n\n"},
        {"7 no period length", [](auto& f) { f.periodLengthSelected = false; },
         "ERROR: Analysis period length can not be blank.\n\n"},
        {"8 no start month", [](auto& f) { f.startMonthSelected = false; },
         "ERROR: Start month can not be blank.\n\n"},
        {"9 no end month", [](auto& f) { f.endMonthSelected = false; },
         "ERROR: End month can not be blank.\n\n"},
        {"10 start day zero", [](auto& f) { f.startDay = "0"; },
         "ERROR: Start day can not be zero or blank.\n\n"},
        {"11 start day 45", [](auto& f) { f.startDay = "45"; },
         "ERROR: Start day can not be greater than 31.\n\n"},
        {"12 end day blank", [](auto& f) { f.endDay = ""; },
         "ERROR: End day can not be zero or blank.\n\n"},
        {"13 end day 32", [](auto& f) { f.endDay = "32"; },
         "ERROR: End day can not be greater than 31.\n\n"},
        {"14 name of blanks", [](auto& f) { f.rows[0].name = "   "; },
         "ERROR: No name for Station 041203!"},
        {"15 no fuel model", [](auto& f) { f.rows[0].fuelModel = " "; },
         "ERROR: No NFDRS fuel model for Station 041203!"},
        {"15 fuel model M names no model", [](auto& f) { f.rows[0].fuelModel = "M"; },
         "ERROR: No NFDRS fuel model for Station 041203!"},
        {"15 fuel model V", [](auto& f) { f.rows[0].fuelModel = "V"; },
         "ERROR: No NFDRS fuel model for Station 041203!"},
        {"16 slope class 6", [](auto& f) { f.rows[0].slopeClass = "6"; },
         "ERROR: No slope class for Station 041203!"},
        {"17 climate class 0", [](auto& f) { f.rows[0].climateClass = "0"; },
         "ERROR: No climate class for Station 041203!"},
        {"14..17 per row: the second row's name after the first row's classes",
         [](auto& f) {
             // The first row stays complete, so the loop over the rows has to go on to the second
             // one to find the blank name.
             f.rows.push_back({"041204", "", "A - Western Annual Grasses", "1", "1"});
         },
         "ERROR: No name for Station 041204!"},
        {"the first failure wins", [](auto& f) { f.startDay = "0", f.endDay = "0"; },
         "ERROR: Start day can not be zero or blank.\n\n"},
    };
    // The unchanged form must pass first; otherwise a case below could get its message from a
    // defect in the starting form and not from its own change.
    EXPECT_EQ(ValidateWorkingSetForm(ValidForm()), "");
    for (const CheckCase& c : cases)
    {
        // A fresh form for each case keeps one defect from leaking into the next.
        WorkingSetForm f = ValidForm();
        c.change(f);
        EXPECT_EQ(ValidateWorkingSetForm(f), c.message) << c.what;
    }
}

// Text that is no whole number comes back as 0, the same as a typed zero, so a caller that must
// tell the two apart has to look at the text itself.
TEST(WorkingSetChecks, NumbersAreReadWhole)
{
    EXPECT_EQ(FormWholeNumber(" 1995 "), 1995);
    EXPECT_EQ(FormWholeNumber("-12"), -12);
    // The value decides, not the spelling: a fraction of zero is still a whole number.
    EXPECT_EQ(FormWholeNumber("1995.0"), 1995);
    // No leading part is salvaged: "12.5" gives 0 and not 12, and "1,995" gives 0 and not 1.
    for (const char* text : {"  1995abc", "1,995", "12.5", "x12", "", "  "})
        EXPECT_EQ(FormWholeNumber(text), 0) << text;
    // While a field is typed: text that is no whole number is named with its field.
    EXPECT_EQ(DayFieldMessage("12abc", true),
              "Start Day: \"12abc\" is not a number. Enter a whole number from 1 to 31.");
    // 1995.5 lies between the bounds, so only its fraction can be the reason for the refusal.
    EXPECT_EQ(YearFieldMessage("1995.5", 1990, 2010, false),
              "End Year: 1995.5 is not a whole number. Enter a whole number from 1990 to 2010.");
}

// A year or day is read whole: one with a fraction or with text after its digits is named with
// its field and bounds before the checks read its leading digits; a whole number in any number
// form goes on to them.
TEST(WorkingSetChecks, AYearOrDayThatIsNoWholeNumberIsNamed)
{
    // The fractional values here, such as 12.5 for a day and 1990.5 for a year, are all within
    // their bounds, so a range check alone would let them through. Blank text is left to the
    // numbered checks, which have their own wording for it.
    const CheckCase cases[] = {
        {"start day with text", [](auto& f) { f.startDay = "3rd"; },
         "Start Day: \"3rd\" is not a number. Enter a whole number from 1 to 31."},
        {"start day with a fraction", [](auto& f) { f.startDay = "12.5"; },
         "Start Day: 12.5 is not a whole number. Enter a whole number from 1 to 31."},
        {"end day with a fraction", [](auto& f) { f.endDay = "1.5"; },
         "End Day: 1.5 is not a whole number. Enter a whole number from 1 to 31."},
        {"start year with a fraction", [](auto& f) { f.startYear = "1990.5"; },
         "Start Year: 1990.5 is not a whole number. Enter a whole number from 1985 to 2010."},
        {"end year of letters", [](auto& f) { f.endYear = "abc"; },
         "End Year: \"abc\" is not a number. Enter a whole number from 1985 to 2010."},
        {"whole numbers in other forms", [](auto& f) { f.startDay = " 12.0 ", f.endDay = "+3"; },
         ""},
        {"blank keeps its own message", [](auto& f) { f.startDay = " "; },
         "ERROR: Start day can not be zero or blank.\n\n"},
    };
    for (const CheckCase& c : cases)
    {
        WorkingSetForm f = ValidForm();
        c.change(f);
        EXPECT_EQ(ValidateWorkingSetForm(f), c.message) << c.what;
    }
}

TEST(WorkingSetChecks, TypingMessagesOfYearAndDayFields)
{
    // An empty day is refused at once, whereas a short year is let pass: "19" on the way to 1995
    // would otherwise be reported as below 1990.
    EXPECT_EQ(DayFieldMessage("", true), "Error: Start Day must be from 1 to 31");
    EXPECT_EQ(DayFieldMessage("32", false), "Error: End Day must be from 1 to 31");
    EXPECT_EQ(DayFieldMessage("31", true), "");
    // Nothing is said until a fourth character is typed.
    EXPECT_EQ(YearFieldMessage("19", 1990, 2010, true), "");
    EXPECT_EQ(YearFieldMessage("1985", 1990, 2010, true),
              "Error: Start Year must be from 1990 to 2010");
    EXPECT_EQ(YearFieldMessage("2011", 1990, 2010, false),
              "Error: End Year must be from 1990 to 2010");
    EXPECT_EQ(YearFieldMessage("1995", 1990, 2010, false), "");
    // A station without data (range 2030 down to 0) is left to the checks of the commands.
    EXPECT_EQ(YearFieldMessage("1995", 2030, 0, true), "");
}

// The day is lowered to the last day of the named month and is otherwise returned as it is. No
// year is passed in, so February ends at 28 even in a leap year, and 29 becomes 28.
TEST(WorkingSetSave, DayCorrection)
{
    EXPECT_EQ(CorrectedDay(31, "April"), 30);
    EXPECT_EQ(CorrectedDay(31, "June"), 30);
    EXPECT_EQ(CorrectedDay(31, "September"), 30);
    EXPECT_EQ(CorrectedDay(31, "November"), 30);
    EXPECT_EQ(CorrectedDay(30, "April"), 30);
    EXPECT_EQ(CorrectedDay(29, "February"), 28);
    EXPECT_EQ(CorrectedDay(30, "February"), 28);
    EXPECT_EQ(CorrectedDay(28, "February"), 28);
    EXPECT_EQ(CorrectedDay(31, "January"), 31);
    EXPECT_EQ(CorrectedDay(31, "December"), 31);
    // A text that is no month name counts as December: the day stays.
    EXPECT_EQ(CorrectedDay(31, "Smarch"), 31);
}

TEST(WorkingSetSave, VersionStamp)
{
    platform::ScopedHeadless headless;
    // The fields count from their own bases: years from 1900 and months from 0, so 6 is July. A
    // negative tm_isdst lets mktime work out daylight saving time itself, which keeps 09:05 the
    // local time in any time zone.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 4;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_isdst = -1;
    headless.services.SetNow(std::mktime(&t));
    // The stamp writes month before day and pads with zeros, so 4 July at 9:05 reads
    // 07/04/2024-09:05. The version and build are spelled out here, so this text has to follow
    // them when they change.
    EXPECT_EQ(MakeVersionStamp(), "CV+4.2 build 24.19 07/04/2024-09:05");
}

TEST(StationListEntries, KeysOfStationsAndSigs)
{
    EXPECT_EQ(StationListEntry("041203", "Cedar"), "041203 - Cedar");
    // Trailing blanks of a stored identifier are dropped before the separator is added.
    EXPECT_EQ(StationListEntry("1234  ", "Short"), "1234 - Short");
    EXPECT_EQ(SigListEntry("North"), "SIG - North");

    // A six-character identifier and the whole SIG entry are the keys.
    EXPECT_EQ(WorkingSetKeyOfEntry("041203 - Cedar"), "041203");
    // The key keeps its "SIG - " prefix, which is how a SIG is told from a station wherever only
    // the key is at hand.
    EXPECT_EQ(WorkingSetKeyOfEntry("SIG - North"), "SIG - North");
    EXPECT_EQ(SigNameOfEntry("SIG - North"), "North");
    // Shorter identifiers keep their own text, without " -" or blanks.
    EXPECT_EQ(WorkingSetKeyOfEntry("1234 - Short"), "1234");
    EXPECT_EQ(WorkingSetKeyOfEntry("12345 - Five"), "12345");
    // Cutting at six characters would give "A - On" here, so a short identifier has to end at its
    // separator.
    EXPECT_EQ(WorkingSetKeyOfEntry("A - One"), "A");
    // A station without a name.
    EXPECT_EQ(WorkingSetKeyOfEntry("041203 - "), "041203");

    EXPECT_TRUE(EntryMatchesKey("041203 - Cedar", false, "041203"));
    EXPECT_TRUE(EntryMatchesKey("1234 - Short", false, "1234"));
    // The key an earlier release stored for a four-character identifier.
    EXPECT_TRUE(EntryMatchesKey("1234 - Short", false, "1234 -"));
    // "1234" is a prefix of "123456", but the whole identifier has to agree; a plain prefix test
    // would select the wrong station.
    EXPECT_FALSE(EntryMatchesKey("123456 - Other", false, "1234"));
    EXPECT_TRUE(EntryMatchesKey("SIG - North", true, "SIG - North"));
    EXPECT_FALSE(EntryMatchesKey("SIG - North", true, "SIG - Nort"));
    // An empty key is a prefix of any text, so it has to be turned down explicitly or it would
    // pick an entry when nothing is chosen.
    EXPECT_FALSE(EntryMatchesKey("041203 - Cedar", false, ""));
}

TEST(StationListEntries, SortedByTextWithoutRegardToCase)
{
    // By character code, capitals come before small letters and "SIG - b" would precede "sat001 -
    // y"; without regard to case, "sa" comes before "si". Identifiers compare as text and not as
    // numbers, so "041203" stands before "9".
    std::vector<std::string> entries = {"SIG - b", "041203 - x", "sat001 - y", "SIG - A", "9 - z"};
    SortListEntries(entries);
    EXPECT_EQ(entries, (std::vector<std::string>{"041203 - x", "9 - z", "sat001 - y", "SIG - A",
                                                 "SIG - b"}));
}

// A refusal depends on both the command number and the selected key, and an empty string lets the
// command run. The same SIG key gets a different message from each of the two restricted commands
// and none from 32830.
TEST(CommandRoutes, RefusalsOfCommandsThatTakeOneStation)
{
    const std::string sig = "ERROR: Wendo analysis can not be done with SIGs.\n";
    const std::string inits =
        "You cannot create custom inits for a SIG. To create custom inits for an individual "
        "station within a SIG, first select that station in the 'Working Set' window.";
    EXPECT_EQ(CommandRefusal(32785, "SIG - North"), sig);
    EXPECT_EQ(CommandRefusal(32785, "041203"), "");
    EXPECT_EQ(CommandRefusal(32934, "SIG - North"), inits);
    // A key that does not read as a positive number is refused too.
    EXPECT_EQ(CommandRefusal(32934, "000000"), "");
    EXPECT_EQ(CommandRefusal(32934, "AB1234"), "");
    EXPECT_EQ(CommandRefusal(32934, "041203"), "");
    // Other commands take SIGs.
    EXPECT_EQ(CommandRefusal(32830, "SIG - North"), "");
    EXPECT_EQ(std::string(kFireSummaryMessages[0]), "######");
}
