// The hourly rain of a station's readings (hourlyrain::RainFromTotals, ImportRain): a dip within
// the gauge's resolution, the limit of a step per hour of elapsed time, hours absent from a
// file, and a stored gauge total to count a later file from.
#include "db/HourlyRain.h"

#include "db/OleDateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{
using hourlyrain::Note;

// Minutes after midnight of 1 July 2023, in days.
double At(int minutes)
{
    // There are 1440 minutes in a day, so At(60) is one twenty-fourth of a day past midnight and
    // reads as 01:00 in the note texts below.
    return COleDateTime(2023, 7, 1, 0, 0, 0).m_dt + minutes / 1440.0;
}

// Filled by position, so the order of the members matters to the tables: {30, 0.99, true} is a
// total read between whole hours, while {180, {}, false, 0.2} has no total and brings its own
// amount.
struct Step
{
    int minutes;
    // Empty stands for an hour that is present but has no total, unlike an hour absent from the
    // file, which has no Step at all.
    std::optional<double> total;
    bool between = false; // a reading within the hour of the row before it
    std::optional<double> amount = std::nullopt;
};

// An empty rain means the hour is missing, and 0.0 means it is known to be dry; the tests must
// keep the two apart.
struct Expected
{
    std::optional<double> rain;
    Note note;
};

// The rows of the readings (the readings between whole hours give none).
std::vector<hourlyrain::RowRain> Count(const std::vector<Step>& steps, double limit)
{
    // A limit of 0.0 refuses no rise here: the single precision case runs with it and still
    // expects a rise of 2.6 to count.
    hourlyrain::RainFromTotals rain(limit);
    std::vector<hourlyrain::RowRain> rows;
    for (const Step& s : steps)
    {
        hourlyrain::Reading r;
        r.time = At(s.minutes);
        r.total = s.total;
        r.amount = s.amount;
        // Such a reading adds no row, so there can be fewer rows than steps, but it must still be
        // fed in time order because it changes the next row: 2.5 at minute 30 turns the row of
        // minute 60 into JumpBefore.
        if (s.between)
            rain.Between(r);
        else
            rows.push_back(rain.Row(r));
    }
    return rows;
}

std::string Shown(const std::optional<double>& rain)
{
    // to_string rounds to six decimals and the cut keeps five characters, so 0.05 becomes "0.050".
    // Below 10 that leaves three decimals, enough for the amounts here.
    return rain ? std::to_string(*rain).substr(0, 5) : "missing";
}

TEST(HourlyRain, TotalsStepByStep)
{
    struct Case
    {
        const char* name;
        double limit;
        std::vector<Step> steps;
        std::vector<Expected> rows;
    };
    // With a limit of 2.0, the rise of 2.6 at minute 1140 spans 19 hours and stays under 19 * 2.0
    // = 38, while the same rise within 60 minutes exceeds 2.0 and is a Jump. The refused total
    // still becomes the base: 2.7 - 2.6 gives 0.1 for the next hour. After a dip to 0.99 the base
    // stays at 1.00, so 1.02 gives 0.02 and not 0.03; after a reset to 0.98 it moves, so 1.00
    // gives 0.02.
    const std::vector<Case> cases = {
        {"a dip of 0.01 that comes back makes up no rain",
         0.0,
         {{0, 1.00}, {60, 0.99}, {120, 1.00}, {180, 1.02}},
         {{{}, Note::NoEarlierTotal}, {0.0, Note::None}, {0.0, Note::None}, {0.02, Note::None}}},
        {"a dip of 0.01 between whole hours is no reset either",
         0.0,
         {{0, 1.00}, {30, 0.99, true}, {60, 1.00}, {120, 1.03}},
         {{{}, Note::NoEarlierTotal}, {0.0, Note::None}, {0.03, Note::None}}},
        {"a fall of more than 0.01 is a reset",
         0.0,
         {{0, 1.00}, {60, 0.98}, {120, 1.00}},
         {{{}, Note::NoEarlierTotal}, {0.0, Note::Reset}, {0.02, Note::None}}},
        {"the limit of a step is per hour: 2.6 in over 19 hours is rain",
         2.0,
         {{0, 0.0}, {60, {}}, {120, {}}, {1140, 2.6}},
         {{{}, Note::NoEarlierTotal},
          {{}, Note::Missing},
          {{}, Note::Missing},
          {2.6, Note::AfterMissing}}},
        {"a rise beyond the limit of one hour leaves the hour missing, not dry",
         2.0,
         {{0, 0.0}, {60, 2.6}, {120, 2.7}},
         {{{}, Note::NoEarlierTotal}, {{}, Note::Jump}, {0.1, Note::None}}},
        {"a rise beyond the limit between whole hours leaves the next hour missing",
         2.0,
         {{0, 0.0}, {30, 2.5, true}, {60, 2.6}, {120, 2.7}},
         {{{}, Note::NoEarlierTotal}, {{}, Note::JumpBefore}, {0.1, Note::None}}},
        {"hours absent from the file: the next hour's rise covers them, and says so",
         0.0,
         {{0, 1.00}, {60, 1.10}, {240, 1.40}, {300, 1.40}},
         {{{}, Note::NoEarlierTotal},
          {0.1, Note::None},
          {0.3, Note::OverAbsent},
          {0.0, Note::None}}},
        {"a reset after absent hours hides their rain: the hour is not known",
         0.0,
         {{0, 1.00}, {60, 1.20}, {1260, 0.20}, {1320, 0.30}},
         {{{}, Note::NoEarlierTotal}, {0.2, Note::None}, {{}, Note::Reset}, {0.1, Note::None}}},
        {"rain is kept in whole thousandths: no residue of single precision",
         0.0,
         {{0, static_cast<float>(1.00)}, {60, static_cast<float>(1.05)},
          {120, static_cast<float>(3.65)}},
         {{{}, Note::NoEarlierTotal}, {0.05, Note::None}, {2.6, Note::None}}},
        {"an own amount after absent hours is its hour's, and says so",
         0.0,
         {{0, {}, false, 0.0}, {180, {}, false, 0.2}},
         {{0.0, Note::None}, {0.2, Note::OverAbsent}}},
    };
    for (const Case& c : cases)
    {
        const std::vector<hourlyrain::RowRain> rows = Count(c.steps, c.limit);
        // The loop below indexes both lists by i, so a difference in length has to stop the test
        // here.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            // Compared as text, a missing hour differs from a dry one, but a residue beyond the
            // third decimal is cut off and stays unseen; the exact check below is there for that.
            EXPECT_EQ(Shown(rows[i].rain), Shown(c.rows[i].rain)) << c.name << ", row " << i;
            EXPECT_EQ(rows[i].note, c.rows[i].note) << c.name << ", row " << i;
            // A whole number of thousandths, exactly.
            if (rows[i].rain)
            {
                EXPECT_EQ(*rows[i].rain, std::round(*rows[i].rain * 1000.0) / 1000.0)
                    << c.name << ", row " << i;
            }
        }
    }
}

TEST(HourlyRain, NotesNameTheHoursOverAbsentOnesAndTheTotalRead)
{
    // The third row rises from 1.10 to 1.40 over minutes 60 to 240, which gives the 0.300 and the
    // 01:00 in the text.
    const std::vector<hourlyrain::RowRain> rows = Count({{0, 1.00}, {60, 1.10}, {240, 1.40}}, 0.0);
    EXPECT_EQ(hourlyrain::NoteText(rows[2]),
              "the hours after 07/01/2023 01:00 are absent from the file: its rain (0.300 in) is "
              "the rise of the precipitation total over them and its own hour");
    const std::vector<hourlyrain::RowRain> jump =
        Count({{0, 0.0}, {30, 2.5, true}, {60, 2.6}}, 2.0);
    // The reading at minute 30 makes no row, so index 1 is the hour at minute 60. Only a fragment
    // of its note is checked.
    EXPECT_NE(hourlyrain::NoteText(jump[1]).find("left missing"), std::string::npos);
}

// A season in two files: the stored rows of the first keep their gauge totals, and the first
// hour of the second file counts from the last of them. A stored hour whose rain is missing is
// counted over by the next file from the last total the gauge read, which its note names.
TEST(HourlyRain, ImportCountsFromStoredTotals)
{
    using Source = hourlyrain::ImportRain::Source;
    // A StoredTotal row has both a gauge total in value and its rain in stored, a Stored row has
    // no total, and a Total row is the file's own, whose rain is still to be counted.
    struct Row
    {
        int minutes;
        Source source;
        std::optional<double> value;
        std::optional<double> stored;
    };
    struct Case
    {
        const char* name;
        std::vector<Row> rows;
        std::optional<double> rain; // of the last row (the file's)
        Note note;
        const char* text; // of its note, or empty
    };
    // The expected amounts follow from the totals: 1.70 - 1.65 = 0.05 in the first case; 2.729 -
    // 1.65 = 1.079, above the 0.50 named in the note, in the second; and 1.65 - 1.45 = 0.20, less
    // the 0.10 already stored for 01:00, in the last.
    const std::vector<Case> cases = {
        {"the first hour of a later file counts from the stored total, and says so",
         {{0, Source::StoredTotal, 1.50, 0.0},
          {60, Source::StoredTotal, 1.65, 0.15},
          {120, Source::Total, 1.70, {}}},
         0.05,
         Note::StoredTotal,
         "its rain (0.050 in) is counted from the precipitation total another import stored for "
         "07/01/2023 01:00 (1.650 in): the rise to 1.700 in"},
        {"a later file on another base: the rise from the stored total is no rain",
         {{0, Source::StoredTotal, 1.50, 0.0},
          {60, Source::StoredTotal, 1.65, 0.15},
          {120, Source::Total, 2.729, {}}},
         {},
         Note::StoredTotal,
         "its rain is left missing: the rise from the precipitation total another import stored "
         "for 07/01/2023 01:00 (1.650 in) to 2.729 in is more than 0.50 in, taken for a "
         "total on another base"},
        {"without a stored total the first hour has nothing to count from",
         {{60, Source::Stored, {}, 0.15}, {120, Source::Total, 1.70, {}}},
         {},
         Note::NoEarlierTotal,
         "its rain is left missing: there is no earlier precipitation total to count it from"},
        {"a stored hour missing: counted over from the total the gauge read",
         {{0, Source::StoredTotal, 1.45, 0.0},
          {60, Source::Stored, {}, 0.10},
          {120, Source::Stored, {}, {}},
          {180, Source::Total, 1.65, {}}},
         0.10,
         Note::AfterMissing,
         "the precipitation total before it is missing: its rain (0.100 in) is counted from the "
         "last total read (1.450 in at 07/01/2023 00:00), after the 0.100 in counted for the "
         "hours since"},
    };
    for (const Case& c : cases)
    {
        // A new counter for each case, so no stored total carries over from the case before.
        hourlyrain::ImportRain rain;
        std::vector<hourlyrain::ImportRain::Result> ready;
        std::int64_t id = 0;
        for (const Row& r : c.rows)
        {
            hourlyrain::ImportRain::Row row;
            row.id = ++id;
            row.time = At(r.minutes);
            row.source = r.source;
            row.value = r.value;
            row.stored = r.stored;
            // Both flags are set for the file's row alone; rows that another import stored go in
            // with both false.
            row.holds = row.added = r.source == Source::Total;
            rain.Add(row, ready);
        }
        // Results are looked at only after Finish, which gets the same list as Add and so can
        // still append to it.
        rain.Finish(ready);
        // Stored rows serve as a base and give no result of their own. The check must also stop
        // the test on an empty list, since ready[0] is read next.
        ASSERT_EQ(ready.size(), 1u) << c.name; // the file's row only
        const hourlyrain::RowRain& counted = ready[0].counted;
        EXPECT_EQ(Shown(counted.rain), Shown(c.rain)) << c.name;
        EXPECT_EQ(counted.note, c.note) << c.name;
        EXPECT_EQ(hourlyrain::NoteText(counted), c.text) << c.name;
    }
}

} // namespace
