// The fires browser ("FiresView"): the fires chosen by View Fires of the associations sheet in
// an editable grid, sorted by any column from a right-click menu, exported or deleted by range.
#pragma once

#include "db/FireSets.h"
#include "db/RowNotices.h"
#include "fires/FireBrowser.h"
#include "gui/RecordGrid.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/grid.h>

#include <cstdint>
#include <memory>

class CCorvathSet;
class wxMenuBar;

class CFiresDoc : public wxDocument
{
public:
    ~CFiresDoc() override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    CFireEditSet* FireSet() const { return m_pFireSet.get(); }
    void SetFireSet(std::unique_ptr<CFireEditSet> set) { m_pFireSet = std::move(set); }
    const void* Connection() const { return m_pFireSet ? m_pFireSet->m_pDatabase : nullptr; }

private:
    std::unique_ptr<CFireEditSet> m_pFireSet;
    wxDECLARE_DYNAMIC_CLASS(CFiresDoc);
};

// The grid of the browser over the data source.
// The row whose editor is open and the stored fire (its row id) it showed then.
struct EditedFire
{
    int row = -1;
    std::int64_t id = 0;
};

class FiresCUG : public wxGrid
{
public:
    FiresCUG(wxWindow* parent);
    fires::CFireDataSource& DataSource() { return m_dataSource; }
    // Rebuilds the rows from the data source.
    void Reload();
    // Another window wrote fires: the rows are counted and read again, the cursor kept on its
    // row number. While a cell is being edited this waits for the edit to end.
    void ReadAgain();
    // Watches the fires of the set's database, telling other windows through `Tell`.
    CRowWatch& Watch() { return m_watch; }

private:
    void OnRightClick(wxGridEvent& event);
    void OnSort(bool descending);
    fires::CFireDataSource m_dataSource;
    int m_nMenuColumn = -1;
    bool m_readAgain = false; // waiting for the edit in progress to end
    EditedFire m_edited;
    CRowWatch m_watch;
    gui::CLeadingColumns m_leading{*this}; // the discovery column
};

class CFiresView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // The fires the window shows, chosen for the working set as it is now: the window keeps a
    // copy of it (CopyOfRun, db/WorkingSet.h), which its export describes whatever the working
    // set becomes later (null: no working set).
    void SetFireSet(CFireEditSet* set, CCorvathSet* workingSet);
    FiresCUG* Grid() const;
    CCorvathSet* WorkingSet() const { return m_pWorkingSet.get(); }

    void OnExport();
    void OnPrint();
    void OnDeleteRecords();

private:
    CFireEditSet* m_pFireSet = nullptr;
    std::shared_ptr<CCorvathSet> m_pWorkingSet;
    wxDECLARE_DYNAMIC_CLASS(CFiresView);
};

class CFiresFrame : public wxDocMDIChildFrame
{
public:
    CFiresFrame() = default;
    CFiresFrame(wxDocument* doc, CFiresView* view, wxMDIParentFrame* parent, const wxString& title);
    FiresCUG* Grid() const { return m_grid; }

private:
    FiresCUG* m_grid = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CFiresFrame);
};

namespace firesui
{
wxDocTemplate* RegisterFiresTemplate(wxDocManager* manager, wxClassInfo* documentClass);
// File (Close, Exit) and Data (Export, Print, Delete Records); the workbench adds its Window and
// Help menus.
wxMenuBar* CreateFiresMenuBar();
// Opens the browser on an open fire record set, which the window takes over.
CFiresView* OpenFiresWindow(wxDocManager* manager, std::unique_ptr<CFireEditSet> set,
                            CCorvathSet* workingSet);
} // namespace firesui
