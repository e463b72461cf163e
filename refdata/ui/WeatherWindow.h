// The weather observation editor ("WeatherView"): a station's or group's observations in an
// editable grid of 27 columns, read row by row through the data source's key cache; sorted by
// any column from a right-click menu; exported, printed or deleted by range from the window's
// Data menu and toolbar.
#pragma once

#include "db/RowNotices.h"
#include "db/WxSet.h"
#include "gui/RecordGrid.h"
#include "refdata/ObsDataSource.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/grid.h>

#include <memory>

class wxMenuBar;

namespace wxobscmd
{
constexpr int Id(int number)
{
    return number > 32767 ? number - 20000 : number;
}
inline constexpr int ID_EXPORT = Id(32774);
inline constexpr int ID_PRINT = Id(32971);
inline constexpr int ID_DELETE = Id(32972);
inline constexpr int ID_SORT_ASCENDING = Id(32864);
inline constexpr int ID_SORT_DESCENDING = Id(32865);
} // namespace wxobscmd

// Owns the weather record set handed over by the opener; saves nothing.
class CWeatherDoc : public wxDocument
{
public:
    ~CWeatherDoc() override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    CWxSet* WxSet() const { return m_pSet.get(); }
    void SetWxSet(std::unique_ptr<CWxSet> set) { m_pSet = std::move(set); }
    const void* Connection() const { return m_pSet ? m_pSet->m_pDatabase : nullptr; }

private:
    std::unique_ptr<CWxSet> m_pSet;
    wxDECLARE_DYNAMIC_CLASS(CWeatherDoc);
};

// The grid over the data source.
class WxCUG : public wxGrid
{
public:
    explicit WxCUG(wxWindow* parent);
    refdata::CWxDataSource& DataSource() { return m_dataSource; }
    // Attaches the data source's rows anew (after a sort or a deletion) and fits the columns.
    void Reload();
    // Another window wrote observations: the rows are read again, the cursor kept on its row
    // (on the row after it when that was deleted). While a cell is being edited this waits for
    // the edit to end; the edit is stored first, or refused when its row has gone.
    void ReadAgain();
    // Watches the observations of the set's database, telling other windows through `Tell`.
    CRowWatch& Watch() { return m_watch; }
    // Sorts by a column (the right-click menu's commands).
    void SortBy(int col, bool descending);

private:
    void OnRightClick(wxGridEvent& event);
    void OnCellChanging(wxGridEvent& event);
    void OnTabbing(wxGridEvent& event);
    void FitColumns();
    refdata::CWxDataSource m_dataSource;
    int m_nMenuColumn = -1;
    bool m_readAgain = false; // waiting for the edit in progress to end
    CRowWatch m_watch;
    gui::CLeadingColumns m_leading{*this};
};

class CWeatherView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // Attaches the open record set (owned by the document) and shows the grid.
    void SetRecordset(CWxSet* set);
    WxCUG* Grid() const;
    CWxSet* Recordset() const { return m_pSet; }

    void OnExport();
    void OnPrint();
    void OnDeleteRecords();

private:
    CWxSet* m_pSet = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CWeatherView);
};

class CWeatherFrame : public wxDocMDIChildFrame
{
public:
    CWeatherFrame() = default;
    CWeatherFrame(wxDocument* doc, CWeatherView* view, wxMDIParentFrame* parent,
                  const wxString& title);
    WxCUG* Grid() const { return m_grid; }

private:
    WxCUG* m_grid = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CWeatherFrame);
};

namespace wxobsui
{
wxDocTemplate* RegisterWeatherTemplate(wxDocManager* manager, wxClassInfo* documentClass);
// File (Close, Exit) and Data (Export, Print, Delete Records); the workbench adds its Window and
// Help menus.
wxMenuBar* CreateWeatherMenuBar();
// Opens an observation window on an open weather record set, which the window takes over.
// Null when the "WeatherView" template is not registered (the set is discarded).
CWeatherView* OpenWeatherWindow(wxDocManager* manager, std::unique_ptr<CWxSet> set);
// A plain top-level window holding only an observation grid (for benchmarks), and its closing.
WxCUG* OpenBareObservationGrid();
void CloseBareObservationGrid(WxCUG* grid);
} // namespace wxobsui
