// The fire windows without a user: the summary window in an MDI frame with its 800 x 600 image,
// the associations sheet's lists, the cause-code editor and the fire export dialog.
#include "FiresFixture.h"
#include "tests/support/control_events.h"
#include "tests/support/desktop_message_boxes.h"
#include "tests/support/wx_test_app.h"

#include "db/RefSets.h"
#include "exchange/ui/FireExportDialog.h"
#include "fires/FireSummary.h"
#include "fires/ui/CauseCodeDialogs.h"
#include "fires/ui/FireQuerySheet.h"
#include "fires/ui/FireSummaryWindow.h"
#include "fires/ui/FiresWindow.h"
#include "gui/DrawingOutput.h"
#include "gui/WxServices.h"

#include <wx/docmdi.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

using namespace fires_test;

namespace
{

// Drives the fire windows from code and checks what they show, write to disk and store, with
// twenty fires and one association added before each test. The earlier tests set a selection or
// cursor and call the handlers themselves, while headless services stand in for the user. The last
// two show a cause-code editor modally under desktop services, so their clicks are queued
// beforehand and run inside the modal loop. The installed services are shared state, so those two
// tests put the earlier ones back before they end.
class FireWindows : public FiresTest
{
protected:
    void SetUp() override
    {
        // The application has to exist before a test makes a window. If this fails, the ASSERT
        // leaves SetUp at once and nothing below it runs.
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        FiresTest::SetUp();
        // One fire for each year from 2001 to 2020. The zero keeps the year at four digits: i = 1
        // gives 2001-07-04, 3 and 2, while i = 20 gives 2020-07-04, 60 and 3. The last value wraps
        // through 1 to 9.
        for (int i = 1; i <= 20; ++i)
            AddFire("20" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "-07-04 12:00:00",
                    std::to_string(i * 3), std::to_string(i % 9 + 1));
        Associate("######", 100);
    }
};

} // namespace

TEST_F(FireWindows, SummaryWindowAndItsImage)
{
    wxDocManager manager;
    auto* parent = new wxDocMDIParentFrame(&manager, nullptr, wxID_ANY, "Corvath",
                                           wxDefaultPosition, wxSize(900, 700));
    wxTheApp->SetTopWindow(parent);
    parent->Show();
    firesui::RegisterFireSummaryTemplate(&manager, nullptr);
    auto summary = std::make_unique<CFireSummary>();
    // The range 1900 to 2100 takes in all the fires from SetUp, hence the total of 20 expected
    // below.
    ASSERT_EQ(0, summary->ComputeForYears(db.get(), "######", 1900, 2100));
    // Ownership of the summary moves into this call and the local pointer is null afterwards, so
    // the checks that follow go through the view.
    CFireSumView* view =
        firesui::OpenFireSummary(&manager, std::move(summary), "Fire Summary", std::string());
    ASSERT_NE(nullptr, view);
    wxtest::Flush();
    ASSERT_NE(nullptr, view->GetFrame());
    EXPECT_EQ("Fire Summary", view->GetFrame()->GetLabel());
    EXPECT_EQ(20, view->Scales().totalFires);

    // The view draws on an image canvas through the same Draw call. Reading the saved file back
    // shows that it is a valid image and kept the requested size.
    const auto image = folder / "summary.png";
    ASSERT_TRUE(graphs::SaveDrawingToFile(image, {800, 600},
                                          [view](graphs::Canvas& canvas, const graphs::Rect& r)
                                          { view->Draw(canvas, r); }));
    wxImage saved(wxString::FromUTF8(image.string()));
    ASSERT_TRUE(saved.IsOk());
    EXPECT_EQ(800, saved.GetWidth());
    EXPECT_EQ(600, saved.GetHeight());

    // Order matters here: the documents and their views close first, by force so that none can
    // refuse. Destroy may only queue the frame for deletion, so the flush lets that happen while
    // the manager, a local object, still exists.
    manager.CloseDocuments(true);
    parent->Destroy();
    wxtest::Flush();
}

TEST_F(FireWindows, AssociationSheetListsFollowClicks)
{
    CFireQuerySheet sheet("Set Fire Associations for 045421", nullptr, *db, "045421", nullptr,
                          nullptr, nullptr, nullptr);
    CFireQueryPage* page = nullptr;
    // Picks the page by its agency and not by position, so the order of the pages does not matter
    // to the test.
    for (CFireQueryPage* p : sheet.Pages())
        if (p->Model().AgencyId() == 7)
            page = p;
    ASSERT_NE(nullptr, page);
    // The lists are read only after this call. The units stay empty until a region is chosen.
    page->EnsureLoaded();
    ASSERT_EQ(2u, page->m_regions->GetCount());
    EXPECT_EQ(0u, page->m_units->GetCount());
    // Setting a list box selection from code sends no event, so the handler has to be called by
    // hand, here and for the units.
    page->m_regions->SetSelection(0); // "R1 Region"
    page->OnRegions();
    ASSERT_EQ(2u, page->m_units->GetCount());
    EXPECT_EQ("Unit 1", page->m_units->GetString(0));
    page->m_units->SetSelection(1); // "Unit 10"
    page->OnUnits();
    EXPECT_EQ(1u, page->m_subunits->GetCount());
    sheet.SaveAll();
    // Agency 7, region 100 and unit 110 come from the page and the two selections. No subunit was
    // selected, so its column is NULL, which IFNULL shows as a dash.
    EXPECT_EQ("7|100|110|-", Rows("SELECT AgencyID, RegionID, UnitID, IFNULL(SubunitID, '-') "
                                  "FROM cvrFireAssociations WHERE [SIG/Station] = '045421'"));
}

TEST_F(FireWindows, CauseCodeEditorKeepsStandardRowsReadOnly)
{
    fires::CStatCauseSet set(db.get());
    set.Open();
    CStatCauseDialog dialog(nullptr, &set);
    EXPECT_EQ("Statistical Cause Codes - ORVA", dialog.GetTitle());
    ASSERT_EQ(9, dialog.Grid()->GetNumberRows());
    // Row 3 is one of the nine standard rows, so its text cell is locked.
    EXPECT_TRUE(dialog.Grid()->IsReadOnly(3, 1));
    // Delete stands ready only on a code of the user's own.
    wxWindow* remove = dialog.FindWindow(CCauseCodeDialog::IDC_DELETE);
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->IsEnabled());
    // The new row goes to the end, at index 9, and the cursor is on it, which is why Delete
    // becomes enabled.
    dialog.OnNew();
    ASSERT_EQ(10, dialog.Grid()->GetNumberRows());
    EXPECT_TRUE(remove->IsEnabled());
    // Moving the grid cursor from code does send the cell selection event, so the button follows
    // without a handler call.
    dialog.Grid()->SetGridCursor(3, 1);
    EXPECT_FALSE(remove->IsEnabled());
    // With nine codes present the new one gets number 10. The number itself is locked and only the
    // text beside it can be edited.
    EXPECT_EQ("10", dialog.Grid()->GetCellValue(9, 0));
    EXPECT_FALSE(dialog.Grid()->IsReadOnly(9, 1));
    EXPECT_TRUE(dialog.Grid()->IsReadOnly(9, 0));
    // The answer must be queued before OnDelete asks. The cursor also has to return to row 9,
    // since the check above left it on a standard row. After No the grid still has ten rows.
    headless.services.QueueAnswer(platform::Answer::No);
    dialog.Grid()->SetGridCursor(9, 1);
    dialog.OnDelete();
    EXPECT_EQ(10, dialog.Grid()->GetNumberRows());
    set.Close();
}

TEST_F(FireWindows, ExportDialogListsAndShapefile)
{
    // Gives every fire the same position, 45 degrees 30 minutes by -120 degrees 15 minutes, for
    // the shapefile to use.
    Exec("UPDATE Fire SET LatDD = 45, LatMM = 30, LatSS = 0, LonDD = -120, LonMM = 15, LonSS = 0");
    CFireShapeFileExportDialog dialog(nullptr, *db, {"[RegionID] = 100", "[Discovery]"}, nullptr);
    // The two lists share 23 fields, 15 selected and 8 available, so selecting all must later give
    // 23.
    EXPECT_EQ(15u, dialog.Selected()->GetCount());
    EXPECT_EQ(8u, dialog.Available()->GetCount());
    EXPECT_EQ("Region/Unit/Subunit (NNNNNN)", dialog.Selected()->GetString(0));
    dialog.Selected()->SetSelection(2);
    // The moved field keeps its selection, so OnBottom acts on the same field without a new click:
    // from index 2 to 0, then to 14, the last of 15.
    dialog.OnTop();
    EXPECT_EQ("Fire Number", dialog.Selected()->GetString(0));
    EXPECT_EQ(0, dialog.Selected()->GetSelection());
    dialog.OnBottom();
    EXPECT_EQ("Fire Number", dialog.Selected()->GetString(14));
    dialog.OnRemoveAll();
    EXPECT_EQ(0u, dialog.Selected()->GetCount());
    // With nothing selected, OK has to report the problem. The fields are then put back, as the
    // export below needs them.
    dialog.OnOK();
    EXPECT_TRUE(headless.services.HasMessageContaining("At least one field must be selected"));
    dialog.OnSelectAll();
    EXPECT_EQ(23u, dialog.Selected()->GetCount());

    EXPECT_EQ(",", dialog.Options().delimiter);
    // Setting a radio button from code sends no event, so Options has to reflect the current state
    // of the buttons.
    dialog.m_none->SetValue(true);
    EXPECT_EQ("", dialog.Options().delimiter);
    dialog.m_space->SetValue(true);
    EXPECT_EQ(" ", dialog.Options().delimiter);

    const auto path = folder / "Out.shp";
    // Replaces the file chooser, so no dialog waits for a user. The lambda holds path by
    // reference, so path must outlive the export.
    dialog.m_chooseFile = [&](const std::string&, const std::string&) { return path; };
    EXPECT_TRUE(dialog.ExportShapefile());
    // A shapefile is a group of files, so the attribute table is expected beside the chosen .shp
    // under the same base name.
    EXPECT_TRUE(std::filesystem::exists(folder / "Out.dbf"));
    EXPECT_TRUE(headless.services.HasMessageContaining("20 records written to"));
}

namespace
{

// The ORVA or the DOI cause-code editor on its table's rows (the sets stay the caller's).
std::unique_ptr<CCauseCodeDialog> CauseEditor(bool orva, fires::CStatCauseSet& orvaSet,
                                              CDOICauseSet& doiSet)
{
    // Each set is opened before its dialog is built on it. The dialog gets a plain pointer, so the
    // caller must keep the set alive longer than the dialog.
    if (orva)
    {
        orvaSet.Open();
        return std::make_unique<CStatCauseDialog>(nullptr, &orvaSet);
    }
    doiSet.m_strSort = "[GeneralCause],[SpecificCause]";
    doiSet.Open();
    return std::make_unique<CDOICauseDialog>(nullptr, &doiSet);
}

} // namespace

// After New, Delete and Yes the Delete button that had the focus is disabled (the row it stands
// on is a standard one): the focus goes on within the dialog, and Escape pressed on the keyboard
// still closes it, in both editors. Delete is clicked through the display and the question is the
// desktop's own message box, answered with a click on Yes, as the user does it.
TEST_F(FireWindows, EscapeClosesACauseCodeEditorAfterNewAndDelete)
{
    WxServices desktop;
    // The desktop services replace the headless ones so that a real message box appears. The
    // checks below are EXPECTs, which do not return early, so a failed one cannot skip the restore
    // at the end.
    platform::Services* const before = platform::Install(&desktop);
    for (const bool orva : {true, false})
    {
        SCOPED_TRACE(orva ? "ORVA" : "DOI");
        fires::CStatCauseSet orvaSet(db.get());
        CDOICauseSet doiSet(db.get());
        std::unique_ptr<CCauseCodeDialog> dialog = CauseEditor(orva, orvaSet, doiSet);
        int asked = 0;
        bool disabled = false;
        bool closed = false;
        // ShowModal blocks until the dialog ends, so the steps are queued first and run in its
        // event loop. Capturing by reference works because these locals outlive that loop.
        wxTheApp->CallAfter(
            [&]
            {
                wxDialog& d = *dialog;
                if (!wxtest::TakeKeyboardOrEnd(d))
                    return;
                wxtest::Click(&d, CCauseCodeDialog::IDC_NEW);
                wxWindow* remove = d.FindWindow(CCauseCodeDialog::IDC_DELETE);
                wxtest::Flush();
                {
                    wxtest::DesktopMessageBoxes yes(GTK_RESPONSE_YES);
                    wxtest::ClickOnScreen(remove);
                    // The screen click is handled later by the event loop, so this waits for both
                    // the answer and the disabled button, up to a limit.
                    wxtest::PumpUntil([&] { return yes.Answered() == 1 && !remove->IsEnabled(); },
                                      5000);
                    // The count is copied out because the helper ends with this block, before
                    // Escape is tried.
                    asked = yes.Answered();
                }
                disabled = !remove->IsEnabled();
                closed = wxtest::EscapeCloses(d);
            });
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(disabled) << "Delete stayed enabled on a standard code";
        EXPECT_TRUE(closed) << "Escape did not close the editor";
        dialog.reset();
    }
    platform::Install(before);
}

// New, then Delete answered Yes, pressed through the buttons' own events by the ids the editor gave
// them (each button taking the focus as a click gives it): Escape then closes the editor, in both
// editors, also after a second New and Delete.
TEST_F(FireWindows, EscapeClosesACauseCodeEditorAfterItsButtons)
{
    WxServices desktop;
    platform::Services* const before = platform::Install(&desktop);
    // Two round counts with two editors make four dialogs, each on newly constructed sets.
    for (const int rounds : {1, 2})
        for (const bool orva : {true, false})
        {
            SCOPED_TRACE(std::string(orva ? "ORVA" : "DOI") + ", rounds " + std::to_string(rounds));
            fires::CStatCauseSet orvaSet(db.get());
            CDOICauseSet doiSet(db.get());
            std::unique_ptr<CCauseCodeDialog> dialog = CauseEditor(orva, orvaSet, doiSet);
            int asked = 0;
            bool closed = false;
            wxTheApp->CallAfter(
                [&]
                {
                    wxDialog& d = *dialog;
                    if (!wxtest::TakeKeyboardOrEnd(d))
                        return;
                    const auto press = [&d](int id)
                    {
                        // Click sends only the button's event and moves no focus, so the focus is
                        // set first and flushed to take effect.
                        d.FindWindow(id)->SetFocus();
                        wxtest::Flush();
                        wxtest::Click(&d, id);
                        wxtest::Flush();
                    };
                    for (int r = 0; r < rounds; ++r)
                    {
                        press(CCauseCodeDialog::IDC_NEW);
                        // A new helper for each round counts from zero, so each wait is for one
                        // answer and the sum must equal rounds: 1 + 1 = 2 for two rounds.
                        wxtest::DesktopMessageBoxes yes(GTK_RESPONSE_YES);
                        press(CCauseCodeDialog::IDC_DELETE);
                        wxtest::PumpUntil([&] { return yes.Answered() == 1; }, 5000);
                        asked += yes.Answered();
                    }
                    closed = wxtest::EscapeCloses(d);
                });
            EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
            EXPECT_EQ(asked, rounds);
            EXPECT_TRUE(closed) << "Escape did not close the editor";
            dialog.reset();
        }
    platform::Install(before);
}
