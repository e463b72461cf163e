// The term windows: the term list ("Term", Weather > Term), the modeless term dates dialog
// ("Edit Term Data") with its "Save && Run", the key-probabilities dialog and the Term Report
// window (the report text beside the graph "Waiting Time to Term Event", with the Term menu).
// The logic lives in reports/Terms.h, TermDates.h, TermAnalysis.h, TermFile.h and
// graphs/TermGraph.h.
//
// Modeless term windows keep the database connection of the window they came from; before every
// action they check that its database window is still open, and a term dates dialog closes with
// the database window that is its parent.
#pragma once

#include "app/ChildFrame.h"
#include "app/EventReportWindow.h"
#include "app/RichDoc.h"
#include "app/RichView.h"
#include "db/RowNotices.h"
#include "gui/BaseDialog.h"
#include "reports/TermAnalysis.h"
#include "reports/TermDates.h"

#include <wx/docmdi.h>
#include <wx/grid.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CCorvathSet;
class wxChoice;
class CNumSpinCtrl;
class wxStatusBar;
class wxSplitterWindow;
class wxTextCtrl;

// True while a database window holds this connection.
bool TermDatabaseOpen(const CDatabase* db);
// Replaces that check (tests, whose connections belong to no window); returns the previous one.
std::function<bool(const CDatabase*)>
SetTermDatabaseCheck(std::function<bool(const CDatabase*)> check);

// The years a term dialog offers: the working set's, or 1985..2010 without one.
struct TermYears
{
    int start = 1985;
    int end = 2010;
    static TermYears Of(const CCorvathSet* workingSet);
};

class CTermDatesDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_GRID = 1039,
        IDC_NAME = 1546,
        IDC_START_DAY = 1547,
        IDC_START_YEAR = 1548,
        IDC_END_YEAR = 1550,
        IDC_APPLY = 1552,
        IDC_SAVE = 1556,
        IDC_COMMENT = 1558,
        IDC_KEY_PROBABILITIES = 1569,
    };

    // madeByNew: the term was made by New for this dialog; leaving the dialog without saving
    // takes it back (when nothing else wrote to it meanwhile).
    CTermDatesDialog(wxWindow* parent, long termId, CDatabase& db, TermYears years,
                     bool madeByNew = false);

    // The buttons' work. Save and Save && Run show what stops them and return false.
    void OnApply();
    bool OnSave();
    bool OnSaveAndRun(); // closes the dialog on success
    void OnKeyProbabilities();

    std::vector<reports::TermDateRow> Rows() const;
    void SetRows(const std::vector<reports::TermDateRow>& rows);
    long TermId() const { return m_termId; }
    wxGrid* Grid() const { return m_grid; }
    wxTextCtrl* NameCtrl() const { return m_name; }
    wxTextCtrl* StartDayCtrl() const { return m_startDay; }
    wxTextCtrl* CommentCtrl() const { return m_comment; }
    CNumSpinCtrl* StartYearCtrl() const { return m_startYear; }
    CNumSpinCtrl* EndYearCtrl() const { return m_endYear; }

private:
    bool ReadEdit(reports::TermEdit& edit);
    // The years typed; false (the message shown) when either is no year from 1900 to 3000.
    bool ReadYears(TermYears& years);
    // Another window wrote the term or its dates: read again, keeping what was typed here. A
    // term deleted meanwhile is noted; Save then says so and writes nothing.
    void OnRowsChanged(const RowChange& change);
    // False (with the message) when the term is gone.
    bool TermStillStored();
    // Close, Escape, the title bar: the dialog goes without saving, with the term New made for
    // it while that is still as New made it.
    void CloseUnsaved();

    long m_termId;
    CDatabase* m_db;
    std::string m_key;
    wxGrid* m_grid = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_startDay = nullptr;
    wxTextCtrl* m_comment = nullptr;
    CNumSpinCtrl* m_startYear = nullptr;
    CNumSpinCtrl* m_endYear = nullptr;
    TermYears m_years;                  // as opened, then as last applied
    std::vector<std::int64_t> m_stored; // per grid row, the stored row it shows (0: none)
    reports::TermAsRead m_read;         // the term as last read or saved
    bool m_termGone = false;            // the term was deleted while the dialog was open
    bool m_madeByNew = false;           // New made the term for this dialog; not saved since
    CRowWatch m_watch;
};

// Tells the other windows of the database that a term (its row, dates and key probabilities)
// was written or deleted.
void TellTermChanged(CDatabase& db, long termId, const void* sender = nullptr);

// Creates and shows a modeless term dates dialog (madeByNew: see CTermDatesDialog).
CTermDatesDialog* OpenTermDatesDialog(wxWindow* parent, long termId, CDatabase& db,
                                      TermYears years, bool madeByNew = false);

// "Term Key Probabilities": one term's list (modal).
class CTermProbabilitiesDialog : public CBaseDialog
{
public:
    CTermProbabilitiesDialog(wxWindow* parent, long termId, CDatabase& db);

    void Insert();
    void Append();
    void Delete();
    void Sort(bool ascending);
    void LoadDefaults();
    bool SetAsDefaults();
    bool Save(); // OK: writes the term's list when every row is valid

    wxGrid* Grid() const { return m_grid; }
    std::vector<std::string> Cells() const;
    void SetValues(const std::vector<double>& values);

private:
    bool Validate(std::vector<double>& values);
    long m_termId;
    CDatabase& m_db;
    wxGrid* m_grid = nullptr;
};

// "Term": the list of terms, all of them or those of a working set's station or SIG.
class CTermsDialog : public CBaseDialog
{
public:
    // key: the working set's key, empty for all terms.
    CTermsDialog(wxWindow* parent, CDatabase& db, const std::string& key, TermYears years);

    void Refresh();
    // The buttons' work; the ids of terms created, or 0. New asks for a station or SIG when the
    // list shows all terms (the key may be given instead).
    long New(const std::string& chosenKey = std::string());
    void Edit();
    bool Delete(bool confirmed = false);
    long Copy(bool confirmed = false);
    long Import(const std::string& path = std::string(), const std::string& chosenKey = {});
    long Export(const std::string& path = std::string());

    wxGrid* Grid() const { return m_grid; }
    long CurrentTermId() const;
    const std::vector<long>& TermIds() const { return m_ids; }

private:
    void OpenDates(long termId, bool madeByNew = false);
    std::string AskKey();
    CDatabase& m_db;
    std::string m_key;
    TermYears m_years;
    wxGrid* m_grid = nullptr;
    std::vector<long> m_ids;
};

// Writes a term to a file chosen in a save dialog (or given), with the completion message.
long ExportTermCommand(wxWindow* parent, CDatabase& db, long termId,
                       const std::string& path = std::string());

// ---- the Term Report window ----

class CRichTermDoc : public CRichDoc, public CDatabaseWindow
{
public:
    CRichTermDoc() = default;
    void SetAnalysis(std::unique_ptr<reports::CTermAnalysis> analysis);
    const reports::CTermAnalysis* Analysis() const { return m_analysis.get(); }
    void SetDatabase(CDatabase* db) { m_db = db; }
    CDatabase* Database() const { return m_db; }
    void SetYears(TermYears years) { m_years = years; }

    // The window: the report text on the left, the graph on the right (a CTermFrame).
    wxDocMDIChildFrame* CreateReportFrame(wxView* view, wxMDIParentFrame* parent,
                                          const wxString& title) override;
    // The window closes with its database.
    const void* DatabaseConnection() const override { return m_db; }

    // The Term menu.
    long NewTerm(const std::string& chosenKey = std::string());
    void EditTerm();
    long CopyTerm();
    void ExportTerm(const std::string& path = std::string());

private:
    bool CheckDatabase() const;
    std::unique_ptr<reports::CTermAnalysis> m_analysis;
    CDatabase* m_db = nullptr;
    TermYears m_years;
    wxDECLARE_DYNAMIC_CLASS(CRichTermDoc);
};

class CTermGraphPanel;

class CTermFrame : public wxDocMDIChildFrame
{
public:
    CTermFrame() = default;
    CTermFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent, const wxString& title);

    wxSplitterWindow* Splitter() const { return m_splitter; }
    CTermGraphPanel* Graph() const { return m_graph; }
    // The pointer readout's bar: the message, "Term Date:", the date, "Term Probability:" and
    // the probability.
    wxStatusBar* Status() const { return m_status; }
    // Moves the report's text control into the left pane.
    void AdoptText(wxTextCtrl* text);
    // Gives the graph nearly the whole width.
    void MaximizeGraph();
    // File > Save > Graph: a 640 x 480 image (the path may be given).
    bool SaveGraph(const std::string& path = std::string());
    void PrintGraph();

private:
    wxSplitterWindow* m_splitter = nullptr;
    CTermGraphPanel* m_graph = nullptr;
    wxStatusBar* m_status = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CTermFrame);
};

class CTermGraphPanel : public wxWindow
{
public:
    CTermGraphPanel(wxWindow* parent, CRichTermDoc* doc);
    const reports::CTermAnalysis* Analysis() const;
    // The pointer readout at x, shown in the frame's status bar.
    void ShowReadout(int x);

private:
    void OnPaint(wxPaintEvent&);
    CRichTermDoc* m_doc;
};

// Writes the report of an analysis and opens it in a Term Report window, which takes the
// analysis. The document, or null when the report could not be written or shown.
CRichTermDoc* OpenTermReport(std::unique_ptr<reports::CTermAnalysis> analysis, CDatabase& db,
                             TermYears years);

// "Add Events to Term" (Options > Add to Term of an event report window): the first event of
// each season of the report (from the annual window's start day, beginning with the working
// set's first year) becomes that season year's date of a new term of the report's station or SIG
// or of an existing one; the term dates dialog then opens on the term. Modeless; it acts only
// while the report window is open.
class CAddToTermDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_TERMS = 1560,
        IDC_ADD_NEW = 1561,
        IDC_ADD_EXISTING = 1562,
    };
    CAddToTermDialog(wxWindow* parent, std::shared_ptr<EventReportContext> context);

    // The buttons' work: the term written, or 0 when nothing was done.
    long OnAddToNewTerm();
    long OnAddToExistingTerm();
    wxChoice* Terms() const { return m_terms; }

private:
    bool ReportOpen() const;
    // The terms of the report's station or SIG, read again when another window changes terms.
    void FillTerms();
    std::shared_ptr<EventReportContext> m_context;
    wxChoice* m_terms = nullptr;
    wxWindow* m_addExisting = nullptr;
    std::vector<long> m_ids;
    CRowWatch m_watch;
};

wxMenuBar* CreateTermWindowMenuBar();

// Registers the "Term" template, Weather > Term > General and Working Set, and the event
// reports' Add to Term.
void InstallTermWindows(wxDocManager* manager);
