// Program options per document: load with NULL columns keeping their values, the sort order kept
// in range, write-back at close of each document's own values, run saving, state files.
#include "db/CorvathDoc.h"
#include "db/ProgramOptions.h"
#include "platform/Headless.h"
#include "support_open.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace schema_test;
using namespace open_test;
namespace fs = std::filesystem;

namespace
{

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { ui.services.SetProgramFolder(CORVATH_PROGRAM_DIR); }
    platform::ScopedHeadless ui;
    ScratchFolder folder;
};

} // namespace

TEST_F(OptionsTest, RoundTripThroughCloseAndOpen)
{
    const auto file = NewUserDatabase(folder, "Opts.cvr");
    ProgramOptions changed;
    {
        CCorvathDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        doc.m_options.CP1 = 90;
        doc.m_options.CP2Color = 0x00FF00;
        doc.m_options.MaxMissingWx = 3;
        doc.m_options.ImageType = 2;
        doc.m_options.OverlayYear = {1999, 2000, 2001};
        doc.m_options.MergeWidth = {2, 3, 4, 5};
        doc.m_options.EnableFuture = 1;
        changed = doc.m_options;
        doc.OnEnableRunSaving(); // toggled once
        const int saving = doc.m_bRunSaving;
        doc.OnCloseDocument();

        auto db = Connect(file);
        EXPECT_EQ(Int(*db, "SELECT RunSaveOn FROM cvrOpts"), saving);
        EXPECT_EQ(Int(*db, "SELECT MergeWidth4 FROM cvrOpts"), 5);
    }
    ProgramOptions other;
    other.CP1 = 11;
    other.OverlayYear = {1, 2, 3};
    CCorvathDoc doc(other);
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(doc.m_options, changed);
    doc.OnCloseDocument();
}

TEST_F(OptionsTest, NullColumnKeepsTheValueAndSortOrderIsKeptInRange)
{
    const auto file = NewUserDatabase(folder, "Nulls.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("UPDATE cvrOpts SET CP1 = NULL, CP2 = 70, OverlayColor2 = NULL, "
                          "VarSortOrder = 7, RunSaveOn = 1");
    }
    ProgramOptions start;
    start.CP1 = 77;
    start.OverlayColor = {5, 6, 7};
    CCorvathDoc doc(start);
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(doc.m_options.CP1, 77);
    EXPECT_EQ(doc.m_options.CP2, 70);
    EXPECT_EQ(doc.m_options.OverlayColor[1], 6);
    EXPECT_EQ(doc.m_options.VarSortOrder, 0);
    EXPECT_TRUE(doc.IsRunSavingChecked());
    {
        auto db = Connect(file);
        EXPECT_EQ(Int(*db, "SELECT VarSortOrder FROM cvrOpts"), 0);
    }
    doc.OnCloseDocument();
    auto db = Connect(file);
    EXPECT_EQ(Int(*db, "SELECT CP1 FROM cvrOpts"), 77);
}

TEST_F(OptionsTest, EmptyOptionsTableLeavesOptionsAndWritesNothing)
{
    const auto file = NewUserDatabase(folder, "Empty.cvr");
    {
        auto db = Connect(file);
        db->ExecuteDirect("DELETE FROM cvrOpts");
    }
    ProgramOptions start;
    start.PctWxVarID = 31;
    CCorvathDoc doc(start);
    ASSERT_TRUE(doc.OnOpenDocument(file));
    EXPECT_EQ(doc.m_options, start);
    EXPECT_FALSE(doc.IsRunSavingChecked());
    // Nowhere to store the switch: it stays off (saved-run recording reads the table, so a mark
    // would promise runs that are never saved), and the user is told.
    doc.OnEnableRunSaving();
    EXPECT_FALSE(doc.IsRunSavingChecked());
    EXPECT_TRUE(ui.services.HasMessageContaining(
        "Error: Run saving could not be turned on; it stays off.\nThe database holds no program "
        "options"));
    doc.OnCloseDocument();
    auto db = Connect(file);
    EXPECT_EQ(Int(*db, "SELECT count(*) FROM cvrOpts"), 0);
}

TEST_F(OptionsTest, EachOfTwoOpenDatabasesWritesBackItsOwnOptions)
{
    const auto fileA = NewUserDatabase(folder, "A.cvr");
    const auto fileB = NewUserDatabase(folder, "B.cvr");
    {
        auto db = Connect(fileB);
        db->ExecuteDirect("UPDATE cvrOpts SET CP1 = 60");
    }
    CCorvathDoc a;
    CCorvathDoc b;
    ASSERT_TRUE(a.OnOpenDocument(fileA));
    ASSERT_TRUE(b.OnOpenDocument(fileB));
    a.m_options.CP1 = 99;
    b.OnCloseDocument();
    a.OnCloseDocument();
    EXPECT_EQ(Int(*Connect(fileB), "SELECT CP1 FROM cvrOpts"), 60);
    EXPECT_EQ(Int(*Connect(fileA), "SELECT CP1 FROM cvrOpts"), 99);
}

TEST_F(OptionsTest, CloseRemovesOnlyTheStateFilesThisDatabaseWrote)
{
    const auto file = NewUserDatabase(folder, "State.cvr");
    const auto second = NewUserDatabase(folder, "Second.cvr");
    for (const char* name : {"mine.nfd", "run.nfd", "other.nfd", "notes.txt"})
        std::ofstream(folder / name) << "x";
    CCorvathDoc doc;
    CCorvathDoc neighbour; // another database of the same folder, open at the same time
    ASSERT_TRUE(doc.OnOpenDocument(file));
    ASSERT_TRUE(neighbour.OnOpenDocument(second));
    // Each noted with the stamp of the file written (here by the test); run.nfd as an analysis
    // notes it, and notes.txt, which is no state file, never removed.
    const auto written = [&](const char* name) { return platform::StampOf(folder / name); };
    doc.RecordStateFile(folder / "mine.nfd", written("mine.nfd"));
    RecordStateFileWritten(doc.m_pDatabase, folder / "run.nfd", written("run.nfd"));
    RecordStateFileWritten(neighbour.m_pDatabase, folder / "other.nfd", written("other.nfd"));
    doc.RecordStateFile(folder / "notes.txt", written("notes.txt"));
    doc.OnCloseDocument();
    EXPECT_FALSE(fs::exists(folder / "mine.nfd"));
    EXPECT_FALSE(fs::exists(folder / "run.nfd"));
    EXPECT_TRUE(fs::exists(folder / "other.nfd"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    neighbour.OnCloseDocument();
    EXPECT_FALSE(fs::exists(folder / "other.nfd"));
}

// The program's exit removes the state files that its analyses wrote and no close removed; a
// state file of the same folder that it did not write stays, and so does one that a close
// already removed and something else wrote again.
TEST_F(OptionsTest, ExitRemovesOnlyTheStateFilesThisProgramWrote)
{
    const auto file = NewUserDatabase(folder, "Exit.cvr");
    for (const char* name : {"left.nfd", "closed.nfd", "foreign.nfd"})
        std::ofstream(folder / name) << "x";
    CCorvathDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file));
    RecordStateFileWritten(doc.m_pDatabase, folder / "closed.nfd",
                           platform::StampOf(folder / "closed.nfd"));
    doc.OnCloseDocument();
    std::ofstream(folder / "closed.nfd") << "written again by another program";

    CDatabase batch; // a connection of an analysis without a document
    batch.Open(file);
    RecordStateFileWritten(&batch, folder / "left.nfd", platform::StampOf(folder / "left.nfd"));
    EXPECT_EQ(DeleteStateFilesWrittenByThisProgram(), 1);
    EXPECT_FALSE(fs::exists(folder / "left.nfd"));
    EXPECT_TRUE(fs::exists(folder / "closed.nfd"));
    EXPECT_TRUE(fs::exists(folder / "foreign.nfd"));
    EXPECT_EQ(DeleteStateFilesWrittenByThisProgram(), 0);
}
