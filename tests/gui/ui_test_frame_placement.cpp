// The size, position and maximised state of a top-level window kept in the settings.
#include "tests/support/wx_test_app.h"

#include "gui/FramePlacement.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

namespace
{

// Checks that a window's rectangle and maximised state survive a save and a restore through a
// settings file, and that a missing or unusable placement is refused. The fixture gives a test its
// own empty config, which Store fills with a placement under "/Window", the same group the tests
// hand to CFramePlacement. Tests create a frame, attach a CFramePlacement, call Restore and
// compare its result and the frame's size with what was stored. A least size is set before
// Restore, since the outcome depends on it.
struct FramePlacementTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp());
        // The process id in the name keeps test programs running at the same time off one
        // another's file.
        path = std::filesystem::temp_directory_path() /
               ("corvath_placement_" + std::to_string(::getpid()) + ".ini");
        std::filesystem::remove(path);
        config = std::make_unique<wxFileConfig>(wxString(), wxString(),
                                                wxString::FromUTF8(path.string()), wxString(),
                                                wxCONFIG_USE_LOCAL_FILE);
    }
    void TearDown() override
    {
        // The config goes first: wxFileConfig writes pending changes when destroyed, which would
        // recreate a file already removed.
        config.reset();
        std::filesystem::remove(path);
    }
    void Store(long x, long y, long width, long height, bool maximized)
    {
        config->Write("/Window/X", x);
        config->Write("/Window/Y", y);
        config->Write("/Window/Width", width);
        config->Write("/Window/Height", height);
        config->Write("/Window/Maximized", maximized);
    }

    std::filesystem::path path;
    std::unique_ptr<wxFileConfig> config;
};

TEST_F(FramePlacementTest, SavedPlacementComesBack)
{
    auto* first = new wxFrame(nullptr, wxID_ANY, "First", wxPoint(10, 10), wxSize(400, 300));
    CFramePlacement placement(first, "/Window");
    // Differs from the constructor's 400 by 300, so the saved values must come from the window as
    // it stands now.
    first->SetSize(wxRect(40, 30, 700, 500));
    first->Show();
    ASSERT_TRUE(wxtest::Settle(first)); // placed and sized on the screen
    const wxRect saved = first->GetRect();
    placement.Save(config.get());
    first->Destroy();
    EXPECT_EQ(config->ReadLong("/Window/Width", 0), saved.width);
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check.
    EXPECT_FALSE(config->ReadBool("/Window/Maximized", true));

    auto* second = new wxFrame(nullptr, wxID_ANY, "Second", wxDefaultPosition, wxSize(400, 300));
    CFramePlacement restored(second, "/Window");
    EXPECT_TRUE(restored.Restore(config.get()));
    EXPECT_EQ(second->GetSize(), saved.GetSize());
    EXPECT_EQ(restored.NormalRect(), saved);
    second->Destroy();
}

TEST_F(FramePlacementTest, UnusablePlacementsAreNotApplied)
{
    struct Case
    {
        const char* what;
        long x, y, width, height;
        wxSize least; // the window's least size
    };
    // The last two cases miss a least size of 600 by 450 by one pixel in one direction only: 599
    // wide, then 449 high.
    const Case cases[] = {
        {"too small", 10, 10, 100, 80, wxDefaultSize},
        {"off every display", 50000, 50000, 800, 600, wxDefaultSize},
        {"narrower than the window's least size", 10, 10, 599, 700, wxSize(600, 450)},
        {"lower than the window's least size", 10, 10, 800, 449, wxSize(600, 450)},
    };
    for (const Case& c : cases)
    {
        Store(c.x, c.y, c.width, c.height, false);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Frame", wxPoint(5, 5), wxSize(400, 300));
        frame->SetMinSize(c.least);
        CFramePlacement placement(frame, "/Window");
        EXPECT_FALSE(placement.Restore(config.get())) << c.what;
        // Still 400 by 300 where the least size is 600 by 450: refusing a placement does not
        // enlarge the window.
        EXPECT_EQ(frame->GetSize(), wxSize(400, 300)) << c.what;
        frame->Destroy();
    }
    // Nothing stored yet.
    config->DeleteAll();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Frame", wxPoint(5, 5), wxSize(400, 300));
    CFramePlacement placement(frame, "/Window");
    EXPECT_FALSE(placement.Restore(config.get()));
    frame->Destroy();
}

// A window that keeps its own size (nothing stored, or nothing usable) is made no larger than
// the display's work area, and no smaller than its least size: the main window of 1024 by 720
// opened on a display of 640 by 480 without a window manager ran past the screen.
TEST_F(FramePlacementTest, OwnSizeFitsTheDisplay)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    struct Case
    {
        const char* what;
        wxSize own, least, expected;
    };
    // On a work area of 640 by 480, the first case asks for 1024 by 720 and gets 640 by 480; the
    // second cuts 580 to 480 and leaves the width at 400; the last starts at 940 by 780 and stops
    // at its least size, 740 by 580.
    const Case cases[] = {
        {"larger than the display", area.GetSize() + wxSize(384, 240), wxSize(320, 240),
         area.GetSize()},
        {"taller only", wxSize(400, area.height + 100), wxDefaultSize, wxSize(400, area.height)},
        {"inside the display", wxSize(400, 300), wxDefaultSize, wxSize(400, 300)},
        {"least size larger than the display", area.GetSize() + wxSize(300, 300),
         area.GetSize() + wxSize(100, 100), area.GetSize() + wxSize(100, 100)},
    };
    for (const Case& c : cases)
    {
        config->DeleteAll();
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Frame", wxPoint(0, 0), c.own);
        frame->SetMinSize(c.least);
        CFramePlacement placement(frame, "/Window");
        // False means only that no stored placement was applied; the window may still have been
        // resized.
        EXPECT_FALSE(placement.Restore(config.get())) << c.what;
        EXPECT_EQ(frame->GetSize(), c.expected) << c.what;
        frame->Destroy();
    }
}

TEST_F(FramePlacementTest, MaximisedStateIsKeptWithTheNormalRectangle)
{
    Store(20, 20, 640, 480, true);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Frame", wxDefaultPosition, wxSize(400, 300));
    CFramePlacement placement(frame, "/Window");
    ASSERT_TRUE(placement.Restore(config.get()));
    frame->Show();
    // Maximised once the display has told the window so.
    EXPECT_TRUE(wxtest::PumpUntil([frame] { return frame->IsMaximized(); }));
    // Saved while maximised, when the window's current size is no longer the 640 by 480 expected
    // below.
    placement.Save(config.get());
    EXPECT_TRUE(config->ReadBool("/Window/Maximized", false));
    // The rectangle before maximising is what comes back next time.
    EXPECT_EQ(config->ReadLong("/Window/Width", 0), 640);
    EXPECT_EQ(config->ReadLong("/Window/Height", 0), 480);
    frame->Destroy();
}

} // namespace
