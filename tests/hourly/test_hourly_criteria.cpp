// The hourly event locator's criteria: where it parts from the daily one (the "Hourly" category,
// the hour wording, the names kept as typed, raw period lengths, values shown as typed) and its
// storage in cvrHourlyEvents, defaults included.
#include "db/Schema.h"
#include "hourly/HourlyCriteria.h"
#include "tests/engine/clim_fixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace
{
using hourly::CriteriaRowText;
using hourly::EventCriterion;

const std::vector<hourly::VariableChoice> kVariables = {{0, "Temperature"},
                                                        {8, "Precipitation Amount"}};

TEST(HourlyCriteria, ChecksWithTheHourlyCategoryAndWording)
{
    struct Case
    {
        CriteriaRowText row;
        int hours;
        std::string message; // empty: passes
    };
    const std::vector<Case> cases = {
        {{"", "Temperature", "Hourly", ">=", "80", "Value"}, 6, ""},
        {{"", "Temperature", "Daily", ">=", "80", "Value"},
         1,
         "Error: Line 1, unrecognized category."},
        {{"", "Temperature", "", ">=", "80", "Value"},
         6,
         "Error: Line 1, no category selected.\n(Only necessary for multiple hour periods.)"},
        {{"", "Temperature", "", ">=", "80", "Value"}, 1, ""},
        {{"", "Wind", "Avg", ">=", "80", "Value"}, 1, "Error: Line 1, unrecognized variable name."},
    };
    for (const Case& c : cases)
    {
        std::vector<EventCriterion> built;
        EXPECT_EQ(hourly::ValidateCriteria({c.row}, c.hours, kVariables, built), c.message)
            << c.row.category << " " << c.hours;
        EXPECT_EQ(built.size(), c.message.empty() ? 1u : 0u);
    }

    // The name stays as typed (trailing blanks and all); the id is the variable's.
    std::vector<EventCriterion> built;
    ASSERT_EQ(hourly::ValidateCriteria(
                  {{"", "Temperature", "Hourly", ">=", "80", "Value"},
                   {"OR", "Precipitation Amount  ", "Sum", "<", "0.5", "Percentile"}},
                  6, kVariables, built),
              "");
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].category, EventCriterion::Hourly);
    EXPECT_EQ(built[1].name, "Precipitation Amount  ");
    EXPECT_EQ(built[1].varIndex, 8);
    EXPECT_EQ(built[1].rowOp, 1);
    EXPECT_EQ(built[1].valueOp, EventCriterion::Less);
    EXPECT_EQ(built[1].valueType, 1);
}

class HourlyCriteriaStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = climfixture::FreshFolder(
            std::string("hourly_criteria_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        db.Open(folder / "Criteria.cvr");
        ASSERT_TRUE(CreateHourlyEventsTable(db));
    }
    void TearDown() override
    {
        db.Close();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    CDatabase db;
};

TEST_F(HourlyCriteriaStore, SavedRowsAndDefaults)
{
    // The created table's one default row: two-hour periods, hourly precipitation.
    int hours = 0;
    const auto defaults = hourly::LoadCriteriaRows(db, "######", hours);
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(hours, 2);
    EXPECT_EQ(defaults[0].category, "Hourly");
    EXPECT_EQ(defaults[0].value, "1");

    std::vector<EventCriterion> rows(2);
    rows[0] = {"Temperature", 0, 0, EventCriterion::Hourly, EventCriterion::Greater, 80.0, 0};
    rows[1] = {"Precipitation Amount",       1,    8, EventCriterion::Sum,
               EventCriterion::GreaterEqual, 0.25, 1};
    const std::string key = "SIG - O'Neil  "; // a quote is data; trailing blanks are not kept
    hourly::SaveCriteria(db, key, rows, 0);
    hourly::SaveCriteria(db, key, rows, 0); // replaces, never appends
    hours = 9;
    const auto back = hourly::LoadCriteriaRows(db, "SIG - O'Neil", hours);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(hours, 0); // the stored period length as it is
    EXPECT_EQ(back[0].category, "Hourly");
    EXPECT_EQ(back[0].valueOp, ">");
    EXPECT_EQ(back[0].value, "80");
    EXPECT_EQ(back[1].op, "OR");
    EXPECT_EQ(back[1].category, "Sum");
    EXPECT_EQ(back[1].value, "0.25");
    EXPECT_EQ(back[1].valueType, "Percentile");

    // Defaults keep the rows as typed: an unknown variable stores no id, an unknown category
    // counts as Hourly and an unknown operator as "=".
    hourly::SaveDefaultCriteria(db, {{"", "Wind", "Weekly", "=>", "12", "Value"}}, 3, kVariables);
    hours = 0;
    const auto typed = hourly::LoadCriteriaRows(db, "######", hours);
    ASSERT_EQ(typed.size(), 1u);
    EXPECT_EQ(hours, 3);
    EXPECT_EQ(typed[0].variable, "Wind");
    EXPECT_EQ(typed[0].category, "Hourly");
    EXPECT_EQ(typed[0].valueOp, "=");
    CStatement s = db.Prepare("SELECT [VarID] FROM [cvrHourlyEvents] WHERE [SIG_Station] = "
                              "'######'");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(sqlite3_column_type(s.get(), 0), SQLITE_NULL);
}

} // namespace
