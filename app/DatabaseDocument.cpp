#include "DatabaseDocument.h"

#include "Calculator.h"
#include "CommandIds.h"
#include "ConnectionWindows.h"
#include "MainFrame.h"
#include "app/core/AppServices.h"
#include "app/core/AppState.h"
#include "app/core/ProgramFiles.h"
#include "db/Database.h"
#include "platform/Platform.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <fstream>
#include <unistd.h>

wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CDatabaseView, wxView);

namespace fs = std::filesystem;

CDatabaseDocument::CDatabaseDocument() = default;

CDatabaseDocument::~CDatabaseDocument() = default;

bool CDatabaseDocument::OnNewDocument()
{
    // A database is always created from the template (File > New) and then opened.
    return false;
}

bool CDatabaseDocument::OnOpenDocument(const wxString& filename)
{
    const fs::path path = filename.utf8_string();
    std::error_code ec;
    if (!fs::exists(path, ec))
    {
        platform::Get().Message("Error: File does not exist:\n" + path.string());
        return false;
    }
    if (access(path.c_str(), W_OK) != 0)
    {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec || access(path.c_str(), W_OK) != 0)
        {
            platform::Get().Message("Error: Could not gain write access to the file:\n" +
                                    path.string());
            return false;
        }
    }
    if (!std::ifstream(path).good())
    {
        platform::Get().Message("Error: File could not be opened:\n" + path.string());
        return false;
    }

    auto database = std::make_unique<CDatabase>();
    try
    {
        database->Open(path, false, true);
    }
    catch (const CDBException& error)
    {
        corvath::ReportDBException(error);
        return false;
    }
    if (m_pDatabase)
        m_pDatabase->Close();
    m_pDatabase = std::move(database);

    m_strFolder = path.parent_path();
    corvath::CAppState& app = corvath::AppState();
    app.SetLastFolder(path.string());
    app.m_strDatabaseFolder = m_strFolder;

    SetFilename(filename, true);
    SetTitle(wxString::FromUTF8(path.filename().string()));
    Modify(false);
    UpdateAllViews();
    return true;
}

bool CDatabaseDocument::OnCloseDocument()
{
    // The fire-danger library's state files of this database's folder go with it.
    corvath::DeleteStateFiles(m_strFolder);
    // The option sheets that hold record sets on this database go before it closes.
    CloseConnectionWindows(DatabaseConnection());
    if (m_pDatabase)
        m_pDatabase->Close();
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
        if (!doc->m_strFolder.empty())
            corvath::AppState().m_strDatabaseFolder = doc->m_strFolder;
}
