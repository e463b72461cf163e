// The notice of changed rows that windows of one database send each other: who is told (the
// watches of the same connection that name the table, never the sender), what a watch ended or a
// notice sent while others are told does, a re-read that fails, and the merge of a re-read row
// with the fields its user changed.
#include "db/Database.h"
#include "db/RowNotices.h"
#include "platform/Headless.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Two connections are told apart by their addresses only; nothing is opened.
const CDatabase* const kFirst = reinterpret_cast<const CDatabase*>(0x1000);
const CDatabase* const kSecond = reinterpret_cast<const CDatabase*>(0x2000);

std::string Told(const RowChange& c)
{
    std::string keys;
    for (const std::string& k : c.keys)
        keys += (keys.empty() ? "" : ",") + k;
    return c.table + "(" + keys + ")";
}

} // namespace

TEST(RowNotices, TellsTheWatchesOfTheTableOnTheSameConnectionButNotTheSender)
{
    std::vector<std::string> grid, dialog, other, elsewhere;
    CRowWatch gridWatch(kFirst, {"WxStation", "cvrDescription"},
                        [&](const RowChange& c) { grid.push_back(Told(c)); });
    CRowWatch dialogWatch(kFirst, {"wxstation"},
                          [&](const RowChange& c) { dialog.push_back(Told(c)); });
    CRowWatch otherTable(kFirst, {"cvrTerm"},
                         [&](const RowChange& c) { other.push_back(Told(c)); });
    CRowWatch otherDatabase(kSecond, {"WxStation"},
                            [&](const RowChange& c) { elsewhere.push_back(Told(c)); });

    dialogWatch.Tell("WxStation", {"045421"});
    RowsChanged(kFirst, "WXSTATION");
    RowsChanged(nullptr, "WxStation");

    EXPECT_EQ(grid, (std::vector<std::string>{"WxStation(045421)", "WXSTATION()"}));
    EXPECT_EQ(dialog, (std::vector<std::string>{"WXSTATION()"}));
    EXPECT_TRUE(other.empty());
    EXPECT_TRUE(elsewhere.empty());

    // A stopped watch hears nothing; a moved one hears its new connection.
    gridWatch.Stop();
    otherDatabase.Watch(kFirst, {"WxStation"},
                        [&](const RowChange& c) { elsewhere.push_back(Told(c)); });
    RowsChanged(kFirst, "WxStation", {"452701"});
    EXPECT_EQ(grid.size(), 2u);
    EXPECT_EQ(elsewhere, (std::vector<std::string>{"WxStation(452701)"}));
}

TEST(RowNotices, KeysAreComparedWithoutCaseAndTrailingBlanks)
{
    const RowChange some{kFirst, "WxStation", {"abc123  ", "045421"}, nullptr};
    EXPECT_TRUE(some.Touches("ABC123"));
    EXPECT_TRUE(some.Touches("045421 "));
    EXPECT_FALSE(some.Touches("045422"));
    EXPECT_FALSE(some.Touches(" 045421"));
    const RowChange all{kFirst, "WxStation", {}, nullptr};
    EXPECT_TRUE(all.WholeTable());
    EXPECT_TRUE(all.Touches("anything"));
    EXPECT_TRUE(all.IsTable("wxstation"));
    EXPECT_FALSE(all.IsTable("WxStations"));
}

// A window that closes while the others are told (its watch ends), and a window that writes as
// it re-reads (a notice sent from a handler): the closed one is not told, the second notice comes
// after the first has reached everyone.
TEST(RowNotices, WatchEndedAndNoticeSentWhileTelling)
{
    std::vector<std::string> order;
    auto closing = std::make_unique<CRowWatch>();
    CRowWatch first(kFirst, {"cvrTerm", "cvrTermDates"},
                    [&](const RowChange& c)
                    {
                        order.push_back("first " + Told(c));
                        if (c.IsTable("cvrTerm"))
                        {
                            closing.reset();
                            RowsChanged(kFirst, "cvrTermDates", {"3"});
                        }
                    });
    closing->Watch(kFirst, {"cvrTerm"},
                   [&](const RowChange& c) { order.push_back("closing " + Told(c)); });
    CRowWatch last(kFirst, {"cvrTerm", "cvrTermDates"},
                   [&](const RowChange& c) { order.push_back("last " + Told(c)); });

    RowsChanged(kFirst, "cvrTerm", {"3"});
    EXPECT_EQ(order, (std::vector<std::string>{"first cvrTerm(3)", "last cvrTerm(3)",
                                               "first cvrTermDates(3)", "last cvrTermDates(3)"}));
}

TEST(RowNotices, FailedReReadIsShownAndTheOthersAreStillTold)
{
    platform::ScopedHeadless headless;
    bool told = false;
    CRowWatch failing(kFirst, {"cvrFxOpts"},
                      [](const RowChange&) { throw CDBException("database disk image is bad"); });
    CRowWatch other(kFirst, {"cvrFxOpts"}, [&](const RowChange&) { told = true; });
    RowsChanged(kFirst, "cvrFxOpts");
    EXPECT_TRUE(told);
    EXPECT_TRUE(headless.services.HasMessageContaining("database disk image is bad"));
    EXPECT_TRUE(headless.services.HasMessageContaining("cvrFxOpts"));
    // The registry is usable again afterwards.
    told = false;
    other.Tell("cvrFxOpts");
    RowsChanged(kFirst, "cvrFxOpts");
    EXPECT_TRUE(told);
}

TEST(RowNotices, KeptEditsTakesTheStoredValueOfEveryFieldNotChanged)
{
    using Row = std::array<std::string, 3>;
    struct Case
    {
        const char* what;
        Row loaded, shown, stored, kept;
    };
    const Case cases[] = {
        {"nothing typed: all as stored",
         {"28", "175", "B"},
         {"28", "175", "B"},
         {"40", "200", "B"},
         {"40", "200", "B"}},
        {"a typed field stays, the others follow the store",
         {"28", "175", "B"},
         {"28", "180", "B"},
         {"40", "200", "C"},
         {"40", "180", "C"}},
        {"typed back to what was loaded counts as unchanged",
         {"28", "175", "B"},
         {"28", "175", "B"},
         {"28", "175", "U"},
         {"28", "175", "U"}},
        {"typed the value now stored",
         {"28", "175", "B"},
         {"40", "175", "B"},
         {"40", "175", "B"},
         {"40", "175", "B"}},
        {"a field emptied stays empty",
         {"28", "175", "B"},
         {"", "175", "B"},
         {"40", "175", "B"},
         {"", "175", "B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptEdits(c.loaded, c.shown, c.stored), c.kept) << c.what;

    // Rows of other lengths: the fields beyond the shorter count as unchanged.
    const std::vector<int> loaded{1, 2}, shown{1, 5}, stored{7, 8, 9};
    EXPECT_EQ(KeptEdits(loaded, shown, stored), (std::vector<int>{7, 5, 9}));
}
