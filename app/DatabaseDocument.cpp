#include "DatabaseDocument.h"

#include "ConnectionWindows.h"
#include "CorvathView.h"
#include "app/core/ProgramFiles.h"
#include "app/core/SessionLeftovers.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "engine/SowSets.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "runs/batch/BatchJob.h"

#include <wx/filename.h>

wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseDocument, wxDocument);

namespace fs = std::filesystem;

namespace
{
// The program options are the application's: each open loads its database's row into them
// (a NULL column keeps the value in force), and each close writes the values in force then.
void MirrorOptions(const ProgramOptions& o)
{
    corvath::CAppState& app = corvath::AppState();
    app.m_opts.CP1 = o.CP1;
    app.m_opts.CP1Color = o.CP1Color;
    app.m_opts.CP2 = o.CP2;
    app.m_opts.CP2Color = o.CP2Color;
    app.m_opts.EnableFuture = o.EnableFuture;
    for (int i = 0; i < 3; ++i)
    {
        app.m_opts.OverlayYear[i] = o.OverlayYear[i];
        app.m_opts.OverlayColor[i] = o.OverlayColor[i];
        app.m_opts.OverlayWidth[i] = o.OverlayWidth[i];
        app.m_opts.OverlayStyle[i] = o.OverlayStyle[i];
    }
    for (int i = 0; i < 4; ++i)
    {
        app.m_opts.MergeColor[i] = o.MergeColor[i];
        app.m_opts.MergeWidth[i] = o.MergeWidth[i];
        app.m_opts.MergeStyle[i] = o.MergeStyle[i];
    }
    app.m_opts.VarSortOrder = o.VarSortOrder;
    app.m_nMaxMissingWx = o.MaxMissingWx;
    app.m_nPctWxVarID = o.PctWxVarID;
    app.m_nImageType = o.ImageType;
}

void TakeOptions(ProgramOptions& o)
{
    const corvath::CAppState& app = corvath::AppState();
    o.CP1 = app.m_opts.CP1;
    o.CP1Color = app.m_opts.CP1Color;
    o.CP2 = app.m_opts.CP2;
    o.CP2Color = app.m_opts.CP2Color;
    o.EnableFuture = app.m_opts.EnableFuture;
    for (int i = 0; i < 3; ++i)
    {
        o.OverlayYear[i] = app.m_opts.OverlayYear[i];
        o.OverlayColor[i] = app.m_opts.OverlayColor[i];
        o.OverlayWidth[i] = app.m_opts.OverlayWidth[i];
        o.OverlayStyle[i] = app.m_opts.OverlayStyle[i];
    }
    for (int i = 0; i < 4; ++i)
    {
        o.MergeColor[i] = app.m_opts.MergeColor[i];
        o.MergeWidth[i] = app.m_opts.MergeWidth[i];
        o.MergeStyle[i] = app.m_opts.MergeStyle[i];
    }
    o.VarSortOrder = app.m_opts.VarSortOrder;
    o.MaxMissingWx = app.m_nMaxMissingWx;
    o.PctWxVarID = app.m_nPctWxVarID;
    o.ImageType = app.m_nImageType;
}
} // namespace

CDatabaseDocument::CDatabaseDocument() = default;

CDatabaseDocument::~CDatabaseDocument()
{
    if (m_doc)
    {
        TakeOptions(m_doc->m_options);
        m_doc->OnCloseDocument();
    }
}

CDatabase* CDatabaseDocument::Database() const
{
    return m_doc ? m_doc->m_pDatabase : nullptr;
}

CCorvathSet* CDatabaseDocument::WorkingSet() const
{
    return m_doc ? m_doc->m_pWorkingSet : nullptr;
}

bool CDatabaseDocument::PrepareWorkingSet()
{
    CCorvathView* view = CCorvathView::Of(this);
    return view && view->ValidateAndSave();
}

bool CDatabaseDocument::OnNewDocument()
{
    // A database is always created from the template (File > New) and then opened.
    return false;
}

bool CDatabaseDocument::OnOpenDocument(const wxString& name)
{
    // The database's path is absolute from here on (a name given on the command line, in the
    // recent-file list or by a test may be relative): no later change of the working folder
    // can make it name another file.
    const fs::path path = corvath::AbsolutePath(fs::u8path(name.utf8_string()));
    const wxString filename = wxString::FromUTF8(path.string());
    // The options in force now are the start values of the new database's (a NULL column keeps
    // them).
    ProgramOptions current;
    TakeOptions(current);
    auto doc = std::make_unique<CCorvathDoc>(current);
    doc->m_masterPath = corvath::TemplateDatabasePath(corvath::AppState().m_strProgramFolder);
    doc->m_deriveStateOfWeather = [](CDatabase& db, const std::string& station)
    { RecalcSowWetFlag(db, station, "[ObsDate]"); };
    if (!doc->OnOpenDocument(path))
        return false;
    if (m_doc)
        m_doc->OnCloseDocument();
    m_doc = std::move(doc);
    MirrorOptions(m_doc->m_options);

    m_strFolder = path.parent_path();
    corvath::CAppState& app = corvath::AppState();
    app.SetLastFolder(path.string());
    app.m_strDatabaseFolder = m_strFolder;

    SetFilename(filename, true);
    SetTitle(wxString::FromUTF8(path.filename().string()));
    Modify(false);

    // What killed sessions and interrupted writes left in the folder goes now.
    std::vector<fs::path> open{path};
    if (wxDocManager* manager = wxDocManager::GetDocumentManager())
        for (wxDocument* doc : manager->GetDocumentsVector())
            if (auto* database = dynamic_cast<CDatabaseDocument*>(doc);
                database && database != this)
                open.push_back(fs::u8path(database->GetFilename().utf8_string()));
    corvath::RemoveAbandonedFiles(m_strFolder, open);
    corvath::RemoveSessionLeftovers(batch::OutputRoot(*m_doc->m_pDatabase));

    UpdateAllViews();
    return true;
}

bool CDatabaseDocument::OnSaveModified()
{
    CCorvathView* view = CCorvathView::Of(this);
    return !view || view->ReadyToClose();
}

bool CDatabaseDocument::OnCloseDocument()
{
    // The working-set form is stored while its database is still open.
    if (CCorvathView* view = CCorvathView::Of(this))
        view->StoreBeforeClose();
    // The option sheets and the windows that hold record sets on this database go before it
    // closes (the commands that close every database have closed those windows already). A
    // document whose open failed has no database and no windows of its own: it closes none of
    // the others' (no connection would mean every window).
    if (const void* connection = DatabaseConnection())
    {
        CloseConnectionWindows(connection);
        CloseDependentWindows(connection);
    }
    // The database writes back the program options in force now, whichever database was opened
    // last, and removes the state files it wrote.
    if (m_doc)
    {
        TakeOptions(m_doc->m_options);
        m_doc->OnCloseDocument();
        m_doc.reset();
    }
    return wxDocument::OnCloseDocument();
}

wxString CDatabaseDocument::FileTitle() const
{
    return wxFileName(GetFilename()).GetFullName();
}
