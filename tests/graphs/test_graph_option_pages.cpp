// The graph options sheet's pages without windows: how the style lists pick entries, what each
// page loads, what Apply writes into a graph and what Set As Default stores, the auto-save
// size rules, and the states of the sheet's Apply buttons.
#include "graphs/GraphOptionPages.h"
#include "graphs/GraphSet.h"
#include "tests/graphs/options_db.h"

#include <gtest/gtest.h>

namespace
{

using graphs::CGraphSheetModel;
using graphs::GraphPage;

TEST(GraphOptionPages, StyleListsPickEntriesByNameAndCode)
{
    struct NameCase
    {
        const char* name;
        int entry;
    };
    // A prefix picks the first entry it begins; no match leaves the selection (-1).
    for (const NameCase& c :
         {NameCase{"DashDot", 3}, NameCase{"dashdotdot", 4}, NameCase{"Dash", 1},
          NameCase{"Solid", 0}, NameCase{"D", 1}, NameCase{"Wavy", -1}, NameCase{"", -1}})
        EXPECT_EQ(graphs::StyleEntryForName(c.name), c.entry) << c.name;
    // The projected line's code: 4 is "DashDotDot"; an unknown code falls back to "Solid".
    for (auto [code, entry] : {std::pair{4, 4}, {0, 0}, {2, 2}, {9, 0}, {-1, 0}})
        EXPECT_EQ(graphs::StyleEntryForCode(code), entry) << code;
}

TEST(GraphOptionPages, GeneralPageKeepsTheListSelectionForAnUnknownStyle)
{
    graphs::GeneralPageValues page;
    page.horizontalStyle = 2;
    graphs::CGraphOptions view;
    view.horizontalStyle = "DashDot";
    view.verticalStyle = "Curly";
    page.Load(view);
    EXPECT_EQ(page.horizontalStyle, 3);
    EXPECT_EQ(page.verticalStyle, -1);
    graphs::CGraphOptions out;
    page.Apply(out);
    EXPECT_EQ(out.horizontalStyle, "DashDot");
    EXPECT_EQ(out.verticalStyle, "Curly"); // no entry was chosen: the name stays
}

TEST(GraphOptionPages, AutoSaveKeepsWhatIsStoredAndStoresOnlyASize)
{
    graphfixture::OptionsDatabase data("autosave");
    CGraphSheetModel sheet(&data.db);
    // Opening the page shows the stored 0 x 0 and stores nothing (the batch saves such images
    // at 640 x 480).
    sheet.Load(GraphPage::AutoSave, nullptr, {});
    EXPECT_EQ(sheet.autoSave.width, "0");
    EXPECT_EQ(sheet.autoSave.height, "0");
    EXPECT_EQ(data.Value("SELECT AutoSaveWidth || 'x' || AutoSaveHeight FROM cvrGraphOptions"),
              "0x0");
    EXPECT_EQ(sheet.autoSave.fileType, 3);
    EXPECT_EQ(sheet.autoSave.folder, "/tmp/graphs");

    struct Case
    {
        const char* width;
        const char* height;
        long storedWidth;
        long storedHeight;
    };
    for (const Case& c : {Case{"800", "600", 800, 600}, Case{"", "", 0, 0}, Case{"abc", "0", 0, 0},
                          Case{"12x", "-5", 0, 0}})
    {
        graphs::AutoSavePageValues page = sheet.autoSave;
        page.width = c.width;
        page.height = c.height;
        sheet.Defaults()->m_AutoSaveWidth = 0;
        sheet.Defaults()->m_AutoSaveHeight = 0;
        page.Apply(sheet.Defaults());
        EXPECT_EQ(sheet.Defaults()->m_AutoSaveWidth, c.storedWidth) << c.width;
        EXPECT_EQ(sheet.Defaults()->m_AutoSaveHeight, c.storedHeight) << c.height;
    }
}

TEST(GraphOptionPages, FiresPageCauseOutsideTheRadiosSelectsNoneAndLargeCountsSurvive)
{
    graphs::CGraphOptions view;
    view.cause = 3;
    view.largeFireAcres = 50000;
    graphs::FiresPageValues page;
    page.Load(view);
    EXPECT_EQ(page.CauseRadio(), -1);
    graphs::CGraphOptions out;
    page.Apply(out);
    EXPECT_EQ(out.largeFireAcres, 50000);
    EXPECT_EQ(out.cause, 3);
}

// What Set As Default stores, page by page: each row names a page that alone exists, the
// column it changes and the stored value after the page's control was changed.
TEST(GraphOptionPages, SetAsDefaultStoresOnlyTheExistingPages)
{
    struct Case
    {
        GraphPage page;
        void (*change)(CGraphSheetModel&);
        const char* query;
        const char* stored;
    };
    const Case cases[] = {
        {GraphPage::General, [](CGraphSheetModel& s) { s.general.horizontalStyle = 3; },
         "SELECT [Horizontal Line Style] FROM cvrGraphOptions", "DashDot"},
        {GraphPage::General, [](CGraphSheetModel& s) { s.general.statisticalBars = false; },
         "SELECT InitBargraph FROM cvrGraphOptions", "0"},
        {GraphPage::BarGraph, [](CGraphSheetModel& s) { s.bar.cpTics = true; },
         "SELECT [CP Tics] FROM cvrGraphOptions", "1"},
        {GraphPage::LineAtAverage,
         [](CGraphSheetModel& s)
         {
             s.line.colour[0] = 0x0000FF;
             s.line.width[2] = 7;
         },
         "SELECT LineColor || '/' || MaxsWidth FROM cvrGraphOptions", "255/7"},
        {GraphPage::Fires, [](CGraphSheetModel& s) { s.fires.cause = 2; },
         "SELECT Cause FROM cvrGraphOptions", "2"},
        {GraphPage::Projections,
         [](CGraphSheetModel& s)
         {
             s.projection.colour = 0x00FF00;
             s.projection.style = 4;
         },
         "SELECT LineColor || '/' || LineStyle || '/' || TempPct FROM cvrFxOpts", "65280/4/0.9"},
        {GraphPage::AutoSave, [](CGraphSheetModel& s) { s.autoSave.width = "1024"; },
         "SELECT AutoSaveWidth FROM cvrGraphOptions", "1024"},
    };
    for (const Case& c : cases)
    {
        graphfixture::OptionsDatabase data("setdefault");
        corvath::ProgramOptions program;
        CGraphSheetModel sheet(&data.db);
        sheet.SetExists(c.page);
        sheet.LoadExisting(nullptr, program);
        c.change(sheet);
        const std::string before =
            data.Value("SELECT [Horizontal Line Style] || Cause || [CP Tics] FROM cvrGraphOptions");
        ASSERT_TRUE(sheet.SetAsDefault(program));
        EXPECT_EQ(data.Value(c.query), c.stored) << c.query;
        // The pages that were never shown keep their stored values.
        if (c.page != GraphPage::General && c.page != GraphPage::Fires &&
            c.page != GraphPage::BarGraph)
        {
            EXPECT_EQ(data.Value("SELECT [Horizontal Line Style] || Cause || [CP Tics] FROM "
                                 "cvrGraphOptions"),
                      before);
        }
    }
}

TEST(GraphOptionPages, GeneralPageStoresTheOverallPercentilesInTheProgramOptions)
{
    graphfixture::OptionsDatabase data("general");
    corvath::ProgramOptions program;
    program.CP1 = 1;
    program.CP2Color = 0x123456;
    CGraphSheetModel sheet(&data.db);
    sheet.SetExists(GraphPage::General);
    sheet.LoadExisting(nullptr, program);
    EXPECT_TRUE(sheet.general.cp1);
    EXPECT_EQ(sheet.general.cp2Colour, 0x123456u);
    EXPECT_EQ(sheet.general.horizontalStyle, 2); // "Dot"
    sheet.general.cp1 = false;
    sheet.general.cp1Colour = 0x00FF00;
    ASSERT_TRUE(sheet.SetAsDefault(program));
    EXPECT_EQ(program.CP1, 0);
    EXPECT_EQ(program.CP1Color, 0x00FF00);

    // Without a database the page still loads and stores the program options; Set As Default
    // stores nothing.
    CGraphSheetModel none(nullptr);
    none.SetExists(GraphPage::General);
    none.SetExists(GraphPage::Projections);
    program.CP2 = 0;
    none.LoadExisting(nullptr, program);
    EXPECT_FALSE(none.general.cp2);
    EXPECT_EQ(none.projection.width, 3);
    EXPECT_EQ(none.projection.style, 0);
    EXPECT_FALSE(none.SetAsDefault(program));
}

TEST(GraphOptionPages, ApplyChangesTheGraphAndStoresNothing)
{
    graphfixture::OptionsDatabase data("apply");
    corvath::ProgramOptions program;
    CGraphSheetModel sheet(&data.db);
    for (GraphPage p : {GraphPage::General, GraphPage::LineAtAverage, GraphPage::Projections,
                        GraphPage::AutoSave})
        sheet.SetExists(p);
    graphs::CGraphOptions view;
    view.averageColour = 0x111111;
    view.rangeTics = 1;
    sheet.LoadExisting(&view, program);
    EXPECT_EQ(sheet.line.colour[0], 0x111111u);
    sheet.line.colour[0] = 0x0000FF;
    sheet.line.width[0] = 4;
    sheet.general.horizontalStyle = 1;
    sheet.projection.style = 2;
    sheet.autoSave.width = "1024";
    sheet.bar.rangeTics = false; // the Bar Graph page was never shown

    const std::string stored = data.Value(
        "SELECT LineColor || [Line Width] || [Horizontal Line Style] || AutoSaveWidth FROM "
        "cvrGraphOptions");
    sheet.ApplyTo(view);
    EXPECT_EQ(view.averageColour, 0x0000FFu);
    EXPECT_EQ(view.averageWidth, 4);
    EXPECT_EQ(view.horizontalStyle, "Dash");
    EXPECT_EQ(view.projectedStyle, 2);
    EXPECT_EQ(view.rangeTics, 1);
    sheet.Close();
    EXPECT_EQ(data.Value("SELECT LineColor || [Line Width] || [Horizontal Line Style] || "
                         "AutoSaveWidth FROM cvrGraphOptions"),
              stored);
    EXPECT_EQ(data.Value("SELECT LineStyle FROM cvrFxOpts"), "1");
}

TEST(GraphOptionPages, SetAsDefaultAfterApplyStoresTheAppliedAutoSaveSize)
{
    graphfixture::OptionsDatabase data("applythenstore");
    corvath::ProgramOptions program;
    CGraphSheetModel sheet(&data.db);
    sheet.SetExists(GraphPage::AutoSave);
    sheet.LoadExisting(nullptr, program);
    sheet.autoSave.width = "1024";
    graphs::CGraphOptions view;
    sheet.ApplyTo(view); // the size reaches the row's buffer only
    ASSERT_TRUE(sheet.SetAsDefault(program));
    EXPECT_EQ(data.Value("SELECT AutoSaveWidth FROM cvrGraphOptions"), "1024");
}

// A page that shows the stored defaults stores only what its user changed, onto what another
// window stored meanwhile: each case changes one field on the page and, through SQL as another
// window would, another field of the same page; Set As Default keeps both. Reread then shows
// what is stored, keeping a change the user has not stored.
TEST(GraphOptionPages, SetAsDefaultKeepsWhatAnotherWindowStored)
{
    struct Case
    {
        GraphPage page;
        void (*change)(CGraphSheetModel&);
        const char* otherWindow;
        const char* query;
        const char* stored;
    };
    const Case cases[] = {
        {GraphPage::General, [](CGraphSheetModel& s) { s.general.horizontalStyle = 3; },
         "UPDATE cvrGraphOptions SET [Vertical Line Style] = 'Solid', InitBargraph = 0",
         "SELECT [Horizontal Line Style] || '/' || [Vertical Line Style] || '/' || InitBargraph "
         "FROM cvrGraphOptions",
         "DashDot/Solid/0"},
        {GraphPage::BarGraph, [](CGraphSheetModel& s) { s.bar.cpTics = true; },
         "UPDATE cvrGraphOptions SET [Range Tics] = 0",
         "SELECT [Range Tics] || '/' || [CP Tics] FROM cvrGraphOptions", "0/1"},
        {GraphPage::LineAtAverage, [](CGraphSheetModel& s) { s.line.width[2] = 7; },
         "UPDATE cvrGraphOptions SET MinsWidth = 9",
         "SELECT MinsWidth || '/' || MaxsWidth FROM cvrGraphOptions", "9/7"},
        {GraphPage::Fires, [](CGraphSheetModel& s) { s.fires.cause = 2; },
         "UPDATE cvrGraphOptions SET LFDAcres = 300",
         "SELECT Cause || '/' || LFDAcres FROM cvrGraphOptions", "2/300"},
        {GraphPage::Projections, [](CGraphSheetModel& s) { s.projection.style = 1; },
         "UPDATE cvrFxOpts SET LineWidth = 5",
         "SELECT LineWidth || '/' || LineStyle FROM cvrFxOpts", "5/1"},
        {GraphPage::AutoSave, [](CGraphSheetModel& s) { s.autoSave.fileType = 1; },
         "UPDATE cvrGraphOptions SET AutoSaveWidth = 1280",
         "SELECT AutoSaveWidth || '/' || AutoSaveFileType FROM cvrGraphOptions", "1280/1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.query);
        graphfixture::OptionsDatabase data("keep");
        data.db.ExecuteDirect("UPDATE cvrFxOpts SET LineWidth = 3, LineStyle = 0");
        corvath::ProgramOptions program;
        CGraphSheetModel sheet(&data.db);
        sheet.SetExists(c.page);
        sheet.LoadExisting(nullptr, program);
        c.change(sheet);
        data.db.ExecuteDirect(c.otherWindow);
        ASSERT_TRUE(sheet.SetAsDefault(program));
        EXPECT_EQ(data.Value(c.query), c.stored);

        // Another window stores again; the page shows it and keeps the user's next change.
        data.db.ExecuteDirect("UPDATE cvrFxOpts SET LineColor = 255");
        data.db.ExecuteDirect("UPDATE cvrGraphOptions SET MaxsColor = 255");
        sheet.projection.width = 8;
        ASSERT_TRUE(sheet.Reread(c.page, program));
        if (c.page == GraphPage::Projections)
        {
            EXPECT_EQ(sheet.projection.colour, 255u);
            EXPECT_EQ(sheet.projection.width, 8);
            EXPECT_EQ(sheet.projection.style, 1);
        }
        if (c.page == GraphPage::LineAtAverage)
        {
            EXPECT_EQ(sheet.line.colour[2], 255u);
            EXPECT_EQ(sheet.line.width[1], 9);
            EXPECT_EQ(sheet.line.width[2], 7);
        }
    }

    // A page that shows a graph's options stores them all as the defaults.
    graphfixture::OptionsDatabase data("keepview");
    corvath::ProgramOptions program;
    CGraphSheetModel sheet(&data.db);
    sheet.SetExists(GraphPage::Projections);
    graphs::CGraphOptions view;
    view.projectedWidth = 2;
    view.projectedStyle = 3;
    sheet.LoadExisting(&view, program);
    EXPECT_FALSE(sheet.Reread(GraphPage::Projections, program));
    data.db.ExecuteDirect("UPDATE cvrFxOpts SET LineWidth = 5");
    ASSERT_TRUE(sheet.SetAsDefault(program));
    EXPECT_EQ(data.Value("SELECT LineWidth || '/' || LineStyle FROM cvrFxOpts"), "2/3");
}

TEST(GraphOptionPages, SheetButtonsFollowTheWindowOrder)
{
    struct Case
    {
        std::vector<bool> graphs; // active window first
        bool apply;
        bool applyToAll;
    };
    for (const Case& c :
         {Case{{}, false, false}, Case{{true}, true, false}, Case{{false, true}, false, true},
          Case{{true, false, true}, true, true}, Case{{false, false}, false, false}})
    {
        const graphs::SheetButtonStates s = graphs::SheetButtons(c.graphs);
        EXPECT_EQ(s.apply, c.apply);
        EXPECT_EQ(s.applyToAll, c.applyToAll);
    }
}

} // namespace
