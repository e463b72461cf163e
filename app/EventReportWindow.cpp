/*
 * Builds the report window that lists located events and keeps the details of the search within
 * reach of tools opened from it. The document holds a shared context that SetSearch fills,
 * OnSaveDocument updates and OnAddToTerm passes to one handler kept for the whole process.
 * OpenEventReport finds its template by name, so RegisterEventReportTemplate has to run first. The
 * open flag tells holders of the context when they must stop using the database pointer.
 */
#include "EventReportWindow.h"

#include "CommandIds.h"
#include "DatabaseDocument.h"
#include "MainFrame.h"
#include "Menus.h"
#include "RichView.h"
#include "db/WorkingSet.h"
#include "engine/WeatherFunctions.h"

#include <wx/app.h>
#include <wx/menu.h>

wxIMPLEMENT_DYNAMIC_CLASS(CEventLocatorDoc, CRichDoc);
wxIMPLEMENT_DYNAMIC_CLASS(CEventFrame, CRichFrame);

namespace
{

constexpr const char* kEventTemplate = "EventLocatorDoc";

// The function-local static is built on first use, so a handler can be installed even during the
// static initialisation of another source file.
AddToTermHandler& Handler()
{
    static AddToTermHandler handler;
    return handler;
}

// Takes the key by value and strips blanks and NULs from the end only, so "ABC  " becomes "ABC"
// and an all-blank key becomes empty.
std::string TrimmedKey(std::string key)
{
    while (!key.empty() && (key.back() == ' ' || key.back() == '\0'))
        key.pop_back();
    return key;
}

} // namespace

CEventLocatorDoc::CEventLocatorDoc() : m_context(std::make_shared<EventReportContext>()) {}

// A handler may hold the context longer than the document lives; clearing the flag here covers a
// document destroyed without passing through OnCloseDocument.
CEventLocatorDoc::~CEventLocatorDoc()
{
    m_context->open = false;
}

// Call after the document has its file name, because the report path is read from it. Without a
// working set the database and path are still set, and the key and dates keep the values they had.
void CEventLocatorDoc::SetSearch(CDatabase* database, CCorvathSet* workingSet)
{
    m_context->database = database;
    m_context->reportPath = GetFilename().utf8_string();
    if (!workingSet)
        return;
    m_context->workingSet = CopyOfRun(*workingSet);
    m_context->key = TrimmedKey(workingSet->m_SIGStation);
    m_context->startYear = static_cast<int>(workingSet->m_StartYear);
    m_context->startMonth = MonthFromName(workingSet->m_StartMonth);
    m_context->startDay = static_cast<int>(workingSet->m_StartDay);
    m_context->endYear = static_cast<int>(workingSet->m_EndYear);
}

bool CEventLocatorDoc::OnSaveDocument(const wxString& filename)
{
    if (!CRichDoc::OnSaveDocument(filename))
        return false;
    // Tools read the events from the file as last saved.
    m_context->reportPath = filename.utf8_string();
    return true;
}

bool CEventLocatorDoc::OnCloseDocument()
{
    m_context->open = false;
    return CRichDoc::OnCloseDocument();
}

wxDocMDIChildFrame* CEventLocatorDoc::CreateReportFrame(wxView* view, wxMDIParentFrame* parent,
                                                        const wxString& title)
{
    return new CEventFrame(this, view, parent, title);
}

bool CEventLocatorDoc::OnAddToTerm()
{
    // Calling an empty std::function throws, hence the test. The local copy keeps the callable
    // alive if the handler is replaced while it runs.
    const AddToTermHandler handler = Handler();
    if (!handler)
        return false;
    handler(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, m_context);
    return true;
}

CEventFrame::CEventFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent,
                         const wxString& title)
    : CRichFrame(doc, view, parent, title)
{
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&)
        {
            if (auto* report = dynamic_cast<CEventLocatorDoc*>(GetDocument()))
                report->OnAddToTerm();
        },
        cmd::ID_ADD_TO_TERM);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(HasAddToTermHandler()); },
        cmd::ID_ADD_TO_TERM);
}

AddToTermHandler SetAddToTermHandler(AddToTermHandler handler)
{
    AddToTermHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

bool HasAddToTermHandler()
{
    return static_cast<bool>(Handler());
}

wxMenuBar* CreateEventReportMenuBar()
{
    wxMenuBar* bar = CreateTextReportMenuBar();
    const int at = bar->FindMenu("Options");
    if (at != wxNOT_FOUND)
    {
        wxMenu* options = bar->GetMenu(at);
        // Destroy deletes the item and the rest move up, so position 0 is taken until the menu is
        // empty.
        while (options->GetMenuItemCount() > 0)
            options->Destroy(options->FindItemByPosition(0));
        options->Append(cmd::ID_ADD_TO_TERM, "&Add to Term",
                        "Add the first event of each year to a term");
    }
    return bar;
}

wxDocTemplate* RegisterEventReportTemplate(wxDocManager* manager)
{
    if (!manager)
        return nullptr;
    // A second call returns the template already in the manager instead of adding a duplicate.
    for (auto* node = manager->GetTemplates().GetFirst(); node; node = node->GetNext())
        if (static_cast<wxDocTemplate*>(node->GetData())->GetDocumentName() == kEventTemplate)
            return static_cast<wxDocTemplate*>(node->GetData());
    return new wxDocTemplate(manager, wxString(), "*.txt", wxString(), "txt", kEventTemplate,
                             kEventTemplate, CLASSINFO(CEventLocatorDoc), CLASSINFO(CRichView),
                             wxTEMPLATE_INVISIBLE);
}

CEventLocatorDoc* OpenEventReport(const std::filesystem::path& path, CDatabase* database,
                                  CCorvathSet* workingSet)
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    wxDocTemplate* temp = nullptr;
    for (auto* node = manager->GetTemplates().GetFirst(); node && !temp; node = node->GetNext())
        if (static_cast<wxDocTemplate*>(node->GetData())->GetDocumentName() == kEventTemplate)
            temp = static_cast<wxDocTemplate*>(node->GetData());
    if (!temp)
        return nullptr;
    const wxString file = wxString::FromUTF8(path.string());
    auto* doc = dynamic_cast<CEventLocatorDoc*>(temp->CreateDocument(file, wxDOC_SILENT));
    if (!doc)
        return nullptr;
    doc->SetDocumentName(temp->GetDocumentName());
    if (!doc->OnOpenDocument(file))
    {
        // The reason has been shown; the file stays on disk.
        doc->DeleteAllViews();
        return nullptr;
    }
    // Set only after the read succeeded, which is why a failed open leaves the file in place.
    doc->SetTemporary(true);
    doc->SetSearch(database, workingSet);
    if (CDatabaseDocument* db = CMainFrame::ActiveDatabase())
        doc->SetDatabaseName(db->FileTitle());
    // The key comes from SetSearch, so the title has to be built after it; without a working set
    // the title is just " - Events".
    const wxString title = wxString::FromUTF8(doc->Context()->key + " - Events");
    doc->SetTitle(title);
    if (wxView* view = doc->GetFirstView())
    {
        if (wxWindow* frame = view->GetFrame())
            frame->SetLabel(title);
        view->Activate(true);
    }
    return doc;
}
