#include "DatabaseDocument.h"

#include "Calculator.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "app/core/AppServices.h"
#include "app/core/AppState.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "platform/Platform.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>


wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseView, wxView);

namespace fs = std::filesystem;

CDatabaseDocument::CDatabaseDocument() = default;

bool CDatabaseDocument::OnNewDocument()
{
    // A database is always created from the template (File > New) and then opened.
    return false;
}

namespace
{

// The document whose options the application's members show now.
CDatabaseDocument* g_optionsOwner = nullptr;

} // namespace

CDatabaseDocument::~CDatabaseDocument()
{
    if (g_optionsOwner == this)
        g_optionsOwner = nullptr;
}

CDatabase* CDatabaseDocument::Database() const
{
    return m_doc ? m_doc->m_pDatabase : nullptr;
}

void CDatabaseDocument::MirrorOptionsToApp()
{
    if (!m_doc)
        return;
    corvath::CAppState& app = corvath::AppState();
    const ProgramOptions& o = m_doc->m_options;
    app.m_nMaxMissingWx = o.MaxMissingWx;
    app.m_nImageType = o.ImageType;
    app.m_nPctWxVarID = o.PctWxVarID;
    app.m_opts.CP1 = o.CP1;
    app.m_opts.CP1Color = o.CP1Color;
    app.m_opts.CP2 = o.CP2;
    app.m_opts.CP2Color = o.CP2Color;
    app.m_opts.EnableFuture = o.EnableFuture;
    app.m_opts.VarSortOrder = o.VarSortOrder;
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
    g_optionsOwner = this;
}

void CDatabaseDocument::TakeOptionsFromApp()
{
    if (!m_doc || g_optionsOwner != this)
        return;
    const corvath::CAppState& app = corvath::AppState();
    ProgramOptions& o = m_doc->m_options;
    o.MaxMissingWx = app.m_nMaxMissingWx;
    o.ImageType = app.m_nImageType;
    o.PctWxVarID = app.m_nPctWxVarID;
    o.CP1 = app.m_opts.CP1;
    o.CP1Color = app.m_opts.CP1Color;
    o.CP2 = app.m_opts.CP2;
    o.CP2Color = app.m_opts.CP2Color;
    o.EnableFuture = app.m_opts.EnableFuture;
    o.VarSortOrder = app.m_opts.VarSortOrder;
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
}

bool CDatabaseDocument::OnOpenDocument(const wxString& filename)
{
    const fs::path path = filename.utf8_string();

    // The new database starts from the options in force now; its row replaces what it holds.
    auto doc = std::make_unique<CCorvathDoc>();
    if (g_optionsOwner && g_optionsOwner->m_doc)
    {
        g_optionsOwner->TakeOptionsFromApp();
        doc->m_options = g_optionsOwner->m_doc->m_options;
    }
    if (!doc->OnOpenDocument(path))
        return false;
    if (m_doc)
        m_doc->OnCloseDocument();
    m_doc = std::move(doc);

    m_strFolder = m_doc->m_strFolder;
    corvath::CAppState& app = corvath::AppState();
    app.SetLastFolder(path.string());
    app.m_strDatabaseFolder = m_strFolder;
    MirrorOptionsToApp();

    SetFilename(filename, true);
    SetTitle(wxString::FromUTF8(path.filename().string()));
    Modify(false);
    UpdateAllViews();
    return true;
}

bool CDatabaseDocument::OnCloseDocument()
{
    // Options written back and this database's state files removed by the database document.
    if (m_doc)
    {
        TakeOptionsFromApp();
        m_doc->OnCloseDocument();
    }
    if (g_optionsOwner == this)
        g_optionsOwner = nullptr;
    return wxDocument::OnCloseDocument();
}

// ---------------------------------------------------------------------------------------------

bool CDatabaseView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* frame = new CChildFrame(doc, this, CMainFrame::Get(), doc->GetUserReadableName());
    auto* panel = new wxPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_label = new wxStaticText(panel, wxID_ANY, wxString());
    sizer->Add(m_label, 0, wxALL, 16);
    panel->SetSizer(sizer);
    SetFrame(frame);
    frame->Show(true);

    // File > Close closes the window as its close box does, so that the windows that depend on
    // this database are offered for closing first and none is left on a closed connection.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { GetFrame()->Close(); }, wxID_CLOSE);

    // Weather > Mireth works from the database window without checking the working set.
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { StartCalculator(); }, cmd::ID_WEATHER_CALCULATOR);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); },
        cmd::ID_WEATHER_CALCULATOR);
    return true;
}

void CDatabaseView::OnUpdate(wxView*, wxObject*)
{
    if (!m_label)
        return;
    m_label->SetLabel("Database: " + GetDocument()->GetFilename() +
                      "\n\nThe working-set form of this database is not part of this build yet.");
    m_label->GetParent()->Layout();
}

bool CDatabaseView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    return true;
}

void CDatabaseView::OnActivateView(bool activate, wxView*, wxView*)
{
    // The active database's folder is where reports, state files and file dialogs go.
    if (!activate)
        return;
    if (auto* doc = wxDynamicCast(GetDocument(), CDatabaseDocument))
    {
        if (!doc->m_strFolder.empty())
            corvath::AppState().m_strDatabaseFolder = doc->m_strFolder;
        if (g_optionsOwner && g_optionsOwner != doc)
            g_optionsOwner->TakeOptionsFromApp();
        doc->MirrorOptionsToApp();
    }
}
