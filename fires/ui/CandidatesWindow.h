// The fire-business candidates window ("CandidatesView"): the rows of cvrCandidates in a grid
// sorted by any column from a right-click menu on its heading, with the column groups of the
// three models shown or hidden, comments written in place, the rows exported as comma-separated
// text and deleted by range. One window per database.
#pragma once

#include "fires/Candidates.h"
#include "gui/RecordGrid.h"

#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/grid.h>

#include <filesystem>
#include <memory>
#include <vector>

class wxCheckBox;
class wxMenuBar;

namespace firesui
{

// Command ids (the historical numbers less 20000).
inline constexpr int ID_CANDIDATES_EXPORT = 12774;
inline constexpr int ID_CANDIDATES_DELETE = 12972;
inline constexpr int ID_VIEW_FIRE_DAY = 12980;
inline constexpr int ID_VIEW_LARGE_FIRE_DAY = 12981;
inline constexpr int ID_VIEW_MULTI_FIRE_DAY = 12982;

} // namespace firesui

class CCandidatesDoc : public wxDocument
{
public:
    ~CCandidatesDoc() override;
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    CCandidateSet* Recordset() const { return m_set.get(); }
    void SetRecordset(std::unique_ptr<CCandidateSet> set) { m_set = std::move(set); }
    const void* Connection() const { return m_set ? m_set->m_pDatabase : nullptr; }

    bool m_bFireDay = true;
    bool m_bLargeFireDay = true;
    bool m_bMultiFireDay = true;

private:
    std::unique_ptr<CCandidateSet> m_set;
    wxDECLARE_DYNAMIC_CLASS(CCandidatesDoc);
};

class CandidatesCUG : public wxGrid
{
public:
    explicit CandidatesCUG(wxWindow* parent);
    fires::CCandidatesDataSource& DataSource() { return m_source; }
    // Rebuilds the rows from the data source.
    void Reload();
    // Shows or hides the three models' column groups.
    void ShowGroups(bool fireDay, bool largeFireDay, bool multiFireDay);
    void SortBy(int col, bool descending);

private:
    void OnLabelRightClick(wxGridEvent& event);
    void OnTab(wxGridEvent& event);
    fires::CCandidatesDataSource m_source;
    // The station to the model (the first five columns) stay in view while there are rows.
    gui::CLeadingColumns m_leading{*this};
    int m_menuColumn = -1;
    // The width of each column when shown: its nominal width, widened to fit its texts.
    std::vector<int> m_widths;
};

class CCandidatesView : public wxView
{
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    CandidatesCUG* Grid() const;
    // Hands the record set to the grid (counting its rows), or refreshes it after a change.
    void SetRecordset(CCandidateSet* set);
    void ResetRecordset();

    // The commands. Export writes to the path (asking for one when it is empty).
    bool Export(const std::filesystem::path& path = {});
    void OnDeleteRecords();
    void ToggleGroup(int id);

private:
    wxDECLARE_DYNAMIC_CLASS(CCandidatesView);
};

class CCandidatesFrame : public wxDocMDIChildFrame
{
public:
    CCandidatesFrame() = default;
    CCandidatesFrame(wxDocument* doc, CCandidatesView* view, wxMDIParentFrame* parent);
    CandidatesCUG* Grid() const { return m_grid; }
    wxCheckBox* Box(int group) const { return m_boxes[group]; }
    // Sets the bar's check boxes from the document's flags.
    void RefreshBar();

private:
    CandidatesCUG* m_grid = nullptr;
    wxCheckBox* m_boxes[3] = {nullptr, nullptr, nullptr};
    wxDECLARE_DYNAMIC_CLASS(CCandidatesFrame);
};

namespace firesui
{
wxDocTemplate* RegisterCandidatesTemplate(wxDocManager* manager, wxClassInfo* documentClass);
wxMenuBar* CreateCandidatesMenuBar();
// Opens the window on the database, or refreshes and raises the one already open on it.
CCandidatesView* OpenCandidatesView(wxDocManager* manager, CDatabase* database);
// Refreshes the window open on the database; opens none.
void RefreshCandidatesView(wxDocManager* manager, CDatabase* database);
} // namespace firesui
