// The climatology options window (document template "ClimSet"): a grid of the variables of the
// climatology options table with the outputs chosen for each, the list of chosen outputs, and the
// buttons "Run" and "Clear All". Only one such window exists at a time.
#pragma once

#include "db/RowNotices.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/grid.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CClimateSet;
class CCorvathSet;
class CDatabase;
class wxListBox;
class wxButton;

// The document of the window: the working set of a database window (not owned).
class CClimDoc : public wxDocument
{
public:
    CClimDoc() = default;
    bool OnNewDocument() override { return true; }
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }
    bool Save() override { return true; } // saving does nothing in this window
    bool SaveAs() override { return false; }

    CCorvathSet* m_pWorkingSet = nullptr;

private:
    wxDECLARE_DYNAMIC_CLASS(CClimDoc);
};

// The grid of the window, seven columns over the options rows.
class ClimateCUG : public wxGrid
{
public:
    ClimateCUG(wxWindow* parent, wxWindowID id);
    enum Column
    {
        kVariable,
        kStatsTable,
        kStatsGraph,
        kCP1,
        kCP2,
        kDailyFreqs,
        kDataCount,
        kColumnCount
    };
    bool IsChecked(int row, int col) const;
    void SetChecked(int row, int col, bool checked);
    // A whole number cell, 0 when empty.
    long Number(int row, int col) const;
    // Column widths in thirtieths of the client width.
    void FitColumns();
};

class CClimateView : public wxView
{
public:
    CClimateView() = default;
    ~CClimateView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // The window's commands, callable from tests.
    void FillGrid();
    // Writes the grid back into the options table; false (and the database's message in
    // `error`) when a row could not be stored.
    bool StoreGrid(std::string* error = nullptr);
    void OnRun();
    void OnClearAll();
    void OnNextSortOrder();
    // A check box of the grid changed.
    void UpdateOutputList(int row, int col, bool checked);
    // The message refusing text typed into a CP column (a whole number 0 to 99, as the
    // percentile is stored); empty when the text is one.
    static std::string CriticalPercentileMessage(int col, const wxString& text);

    ClimateCUG* Grid() const { return m_grid; }
    wxListBox* OutputList() const { return m_list; }
    CClimateSet* OptionsSet() const { return m_options.get(); }

    // The climatology window opened last of those still open, if any.
    static CClimateView* OpenWindow();
    // The open climatology window of a database (one per database), if any.
    static CClimateView* OpenWindowOn(const CDatabase* database);
    // The database the window works on.
    CDatabase* Database() const;

private:
    // The choices of a grid row (columns 1 to 6: "1" or "0" for a box, the text of a
    // percentile) and the variable (VarID) of the row.
    struct RowChoices
    {
        long varId = 0;
        std::array<std::string, 6> cells;
    };
    RowChoices ShownChoices(int row) const;
    // Another window stored climatology options: the grid shows them, keeping what was chosen
    // here and not yet stored.
    void OnRowsChanged(const RowChange& change);
    void OnGridClick(wxGridEvent& event);
    void OnGridChanging(wxGridEvent& event);
    void OnGridChanged(wxGridEvent& event);
    void OnLabelClick(wxGridEvent& event);

    CCorvathSet* m_pSet = nullptr;
    std::unique_ptr<CClimateSet> m_options;
    ClimateCUG* m_grid = nullptr;
    wxListBox* m_list = nullptr;
    std::vector<std::string> m_entries;
    std::vector<RowChoices> m_read; // the rows as last read or stored, in grid order
    CRowWatch m_watch;
    static std::vector<CClimateView*> s_open; // in the order they were opened

    wxDECLARE_DYNAMIC_CLASS(CClimateView);
};

namespace climui
{

// Makes the frame of the window; the workbench installs one that makes its plain MDI child
// frame class. Without one the window gets a generic document child frame.
using FrameFactory = std::function<wxDocMDIChildFrame*(wxDocument*, wxView*, wxMDIParentFrame*,
                                                       const wxString& title)>;
void SetFrameFactory(FrameFactory factory);

// Registers the "ClimSet" template with the document manager.
wxDocTemplate* RegisterClimatologyTemplate(wxDocManager* manager);

// Weather > Climatology: brings the climatology window of the working set's database to the
// top, or opens one for the working set through the "ClimSet" template (a window of another
// database stays where it is). Null when no window could be opened.
CClimateView* OpenClimatologyWindow(wxDocManager* manager, CCorvathSet* workingSet);

} // namespace climui
