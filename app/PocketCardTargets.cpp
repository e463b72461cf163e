#include "app/PocketCardTargets.h"

#include "app/ChildFrame.h"
#include "app/CorvathApp.h"
#include "app/CorvathView.h"
#include "app/DatabaseDocument.h"
#include "app/DibPaint.h"
#include "app/core/Dib.h"
#include "db/WorkingSet.h"
#include "engine/ClimAnalysis.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"
#include "projections/PocketCardOptions.h"
#include "projections/PocketCardSet.h"
#include "projections/ui/PocketCardDialog.h"
#include "projections/ui/PocketCardWindow.h"
#include "runs/batch/BatchJob.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/utils.h>

#include <ctime>
#include <memory>

namespace
{

// The card's document, naming the database connection it depends on (so that closing the
// database closes the card first).
class CPocketCardDatabaseDoc : public CPocketCardDoc, public CDatabaseWindow
{
public:
    const void* DatabaseConnection() const override
    {
        return m_pAnalysis ? m_pAnalysis->Database() : nullptr;
    }

private:
    wxDECLARE_DYNAMIC_CLASS(CPocketCardDatabaseDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(CPocketCardDatabaseDoc, CPocketCardDoc);

// The area-locator picture of a card; a missing file is reported, an unreadable one is not.
bool ReadLogo(const std::string& path, graphs::Image& image)
{
    corvath::PackedDib dib;
    switch (corvath::ReadPackedDib(path, dib))
    {
    case corvath::DibResult::Ok:
        image = DibToImage(dib);
        return !image.IsEmpty();
    case corvath::DibResult::NotFound:
        platform::Get().Message("File Not Found!", "Error", platform::Buttons::Ok,
                                platform::Icon::Error);
        return false;
    case corvath::DibResult::NotBitmap:
        break;
    }
    return false;
}

std::string TrimRight(const std::string& text)
{
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Runs the climatology of one variable with the view's window disabled; the window is enabled
// again however the run ends.
int RunOneVariable(CCorvathView& view, CClimAnalysis& analysis, int variableId,
                   CCorvathSet& workingSet)
{
    analysis.SetVornex(&corvath::AppState().m_Vornex);
    struct Disabled
    {
        wxWindow* window;
        explicit Disabled(wxWindow* w) : window(w)
        {
            if (window)
                window->Enable(false);
        }
        ~Disabled()
        {
            if (window)
                window->Enable(true);
        }
    } disabled(view.GetFrame());
    return analysis.Run(std::vector<int>{variableId}, workingSet);
}

void PocketCard(CCorvathView& view, CDatabase& db, CCorvathSet& workingSet)
{
    CPocketCardSet settings(&db);
    try
    {
        settings.FindOrCreate(TrimRight(workingSet.m_SIGStation));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
        return;
    }
    CPocketCardDialog dialog(view.GetFrame(), workingSet, settings, view.m_nYearHigh, true);
    if (dialog.ShowModal() != wxID_OK)
    {
        settings.Close();
        return;
    }
    const int variableId = dialog.VariableId();
    try
    {
        // One-day periods, and the current year for the year to date, in memory only: the stored
        // working set keeps the analyst's values.
        CRunWorkingSet oneDay(workingSet);
        oneDay.OneDayPeriods();

        auto analysis = std::make_unique<CClimAnalysis>(&db);
        if (RunOneVariable(view, *analysis, variableId, workingSet) != kClimDone)
        {
            settings.Close();
            return;
        }
        analysis->FreeFireDays();
        auto options = std::make_unique<CPocketCardOptions>();
        LoadPocketCardOptions(*analysis, settings, variableId, *options);

        if (dialog.YearToDate())
        {
            const int year = COleDateTime(platform::Get().Now()).GetYear();
            std::unique_ptr<CClimAnalysis> current;
            int result = kClimDone;
            {
                CRunWorkingSet thisYear(workingSet);
                thisYear.Years(year, year);
                current = std::make_unique<CClimAnalysis>(&db);
                current->m_bReadFires = false;
                result = RunOneVariable(view, *current, variableId, workingSet);
            }
            if (result != kClimDone)
            {
                settings.Close();
                return;
            }
            current->FreeFireDays();
            options->SetYearToDate(std::move(current));
        }
        pocketcard::ShowPocketCard(std::move(analysis), std::move(options));
    }
    catch (const CDBException& e)
    {
        corvath::ReportDBException(e);
    }
    settings.Close();
}

} // namespace

void InstallPocketCardTargets(wxDocManager* manager)
{
    pocketcard::InstallPocketCardWindows(manager, CLASSINFO(CPocketCardDatabaseDoc));
    // The templates are registered before the start-up loads the indicator bitmaps: every card
    // asks the application for them when it is drawn, never here.
    const CCorvathApp* app = &TheApp();
    pocketcard::SetPictureSource(
        [app]
        {
            return PocketCardPictures{
                app->Picture(CCorvathApp::kRY), app->Picture(CCorvathApp::kYR),
                app->Picture(CCorvathApp::kY),  app->Picture(CCorvathApp::kGY),
                app->Picture(CCorvathApp::kYG), app->Picture(CCorvathApp::kCheck)};
        });
    SetPocketCardLogoReader(&ReadLogo);
    // A batch replays saved pocket-card runs into card windows or image files.
    batch::SetPocketCardOutput(
        {[](std::shared_ptr<CClimAnalysis> analysis, std::unique_ptr<CPocketCardOptions> options)
         { return pocketcard::ShowPocketCard(std::move(analysis), std::move(options)) != nullptr; },
         &pocketcard::SaveCardImage});
    CCorvathView::SetCommandTarget(
        32796,
        [](CCorvathView& view)
        {
            auto* doc = dynamic_cast<CDatabaseDocument*>(view.GetDocument());
            CDatabase* database = doc ? doc->Database() : nullptr;
            CCorvathSet* workingSet = doc ? doc->WorkingSet() : nullptr;
            if (!database || !workingSet || !workingSet->IsOpen() || workingSet->IsEOF())
            {
                platform::ShowError("Error: the database has no working set.");
                return;
            }
            PocketCard(view, *database, *workingSet);
        });
}
