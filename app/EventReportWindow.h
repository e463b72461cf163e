// The Event Locator Report window (template "EventLocatorDoc"): the text-report window of the
// event locator, whose document also remembers the working set of the search so that tools
// opened from the window (Options > Add to Term) can act on the events it lists.
//
// Tools reach the report through an EventReportContext shared with the document: it names the
// database, the working set of the search (a copy, as it was then) and the report file as last
// opened or saved, and its `open` flag is cleared when the window closes. The window closes with
// its database, so while `open` is set the database is valid.
//
// Options > Add to Term is served by a handler that the terms tools install with
// SetAddToTermHandler; without one the command stays disabled.
#pragma once

#include "app/ChildFrame.h"
#include "app/RichDoc.h"
#include "app/RichFrame.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CDatabase;
class CCorvathSet;
class wxWindow;

struct EventReportContext
{
    bool open = true;                  // cleared when the report window closes
    CDatabase* database = nullptr;     // the working set's connection at the time of the search
    // The working set of the search as it was then (CopyOfRun, db/WorkingSet.h), whatever the
    // working set becomes later.
    std::shared_ptr<CCorvathSet> workingSet;
    std::string key;                   // [SIG/Station], trailing blanks removed
    int startYear = 0;                 // [StartYear]
    int startMonth = 1;                // 1..12 from [StartMonth]
    int startDay = 1;                  // [StartDay]
    int endYear = 0;                   // [EndYear]
    std::filesystem::path reportPath;  // the report file, or the file it was last saved as
};

class CEventLocatorDoc : public CRichDoc, public CDatabaseWindow
{
public:
    CEventLocatorDoc();
    ~CEventLocatorDoc() override;

    bool OnSaveDocument(const wxString& filename) override;
    bool OnCloseDocument() override;
    wxDocMDIChildFrame* CreateReportFrame(wxView* view, wxMDIParentFrame* parent,
                                          const wxString& title) override;
    const void* DatabaseConnection() const override { return m_context->database; }

    // Copies the working set (done once, when the report is delivered).
    void SetSearch(CDatabase* database, CCorvathSet* workingSet);
    const std::shared_ptr<EventReportContext>& Context() const { return m_context; }

    // Options > Add to Term: hands the context to the installed handler (parent: the main
    // window). False when no handler is installed.
    bool OnAddToTerm();

private:
    std::shared_ptr<EventReportContext> m_context;
    wxDECLARE_DYNAMIC_CLASS(CEventLocatorDoc);
};

// The frame of an event report window; its class name, "CEventFrame", picks its menu.
class CEventFrame : public CRichFrame
{
public:
    CEventFrame() = default;
    CEventFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);

private:
    wxDECLARE_DYNAMIC_CLASS(CEventFrame);
};

// What Options > Add to Term runs: the parent window for its dialog and the report's context.
using AddToTermHandler =
    std::function<void(wxWindow* parent, std::shared_ptr<EventReportContext> context)>;
// Installs the handler (an empty one disables the command again); returns the previous one.
AddToTermHandler SetAddToTermHandler(AddToTermHandler handler);
bool HasAddToTermHandler();

// The menu of an event report window: the text-report menu with Options > Add to Term.
wxMenuBar* CreateEventReportMenuBar();

// Registers the "EventLocatorDoc" template (document CEventLocatorDoc, view CRichView).
wxDocTemplate* RegisterEventReportTemplate(wxDocManager* manager);

// Opens a written report in an event report window that owns the file, titled "<key> -
// Events", with the search's working set. Null when there is no such template or the file could
// not be read (the file then stays on disk).
CEventLocatorDoc* OpenEventReport(const std::filesystem::path& path, CDatabase* database,
                                  CCorvathSet* workingSet);
