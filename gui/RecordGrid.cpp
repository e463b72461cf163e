/*
 * Builds the parts a record window is put together from: toolbar, menu bar, layout, sort menu and
 * command handlers, plus two helpers for its grid. The toolbar and the menu bar take their ids
 * from the same RecordCommandIds, so one BindRecordCommand per id serves both the tool and the
 * menu item. Column freezing is the one part that keeps state: a wanted count that is tried at
 * once and again on later size events.
 */
#include "gui/RecordGrid.h"
#include "gui/FrameKeys.h"
#include "gui/WindowCommands.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace gui
{

void FitColumnsToText(wxGrid& grid, int sampleRows, const std::vector<std::vector<wxString>>& extra,
                      int limit)
{
    wxClientDC dc(&grid);
    const int rows = std::min(grid.GetNumberRows(), sampleRows);
    constexpr int kMargin = 12; // the cell's inner border and a little air
    for (int c = 0; c < grid.GetNumberCols(); ++c)
    {
        // Starting from the present width means text can only widen the column.
        int width = grid.GetColSize(c);
        const auto widen = [&](const wxString& text)
        {
            if (!text.empty())
                width = std::max(width, dc.GetTextExtent(text).GetWidth() + kMargin);
        };
        // The extent depends on the font set in the context, so the label font must be set before
        // the heading is measured and the cell font before the cells.
        dc.SetFont(grid.GetLabelFont());
        widen(grid.GetColLabelValue(c));
        dc.SetFont(grid.GetDefaultCellFont());
        for (int r = 0; r < rows; ++r)
            widen(grid.GetCellValue(r, c));
        if (c < static_cast<int>(extra.size()))
            for (const wxString& text : extra[static_cast<std::size_t>(c)])
                widen(text);
        // A column already wider than the limit keeps its width: with limit 600, text needing 900
        // takes an 80 pixel column to 600 but leaves a 700 pixel one at 700.
        grid.SetColSize(c, std::min(width, std::max(limit, grid.GetColSize(c))));
    }
}

CLeadingColumns::CLeadingColumns(wxGrid& grid) : m_grid(grid)
{
    // The handler captures this object and is not unbound here, so the object must live as long as
    // the grid can receive size events.
    m_grid.Bind(wxEVT_SIZE,
                [this](wxSizeEvent& event)
                {
                    // Skipping lets the grid handle the size itself; the freeze waits until this
                    // event is done.
                    event.Skip();
                    if (m_wanted > 0 && m_grid.GetNumberFrozenCols() != m_wanted)
                        m_grid.CallAfter([this] { Freeze(); });
                });
}

void CLeadingColumns::Keep(int columns)
{
    m_wanted = columns;
    Freeze();
}

void CLeadingColumns::Freeze()
{
    // When FreezeTo refuses, m_wanted stays set, so the next size event tries again.
    if (m_wanted > 0 && m_grid.GetNumberFrozenCols() != m_wanted && m_grid.FreezeTo(0, m_wanted))
        m_grid.ForceRefresh();
}

void PopupSortMenu(wxWindow& window, int ascendingId, int descendingId)
{
    wxMenu menu;
    menu.Append(ascendingId, "Sort &Ascending");
    menu.Append(descendingId, "Sort &Descending");
    window.PopupMenu(&menu);
}

wxToolBar* CreateRecordToolBar(wxWindow* parent, const RecordCommandIds& ids)
{
    auto* bar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT);
    bar->AddTool(ids.exportId, "Export",
                 wxArtProvider::GetBitmap(wxART_FILE_SAVE_AS, wxART_TOOLBAR), "Export");
    if (ids.printId != wxID_NONE)
        bar->AddTool(ids.printId, "Print", wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR),
                     "Print");
    bar->AddTool(ids.deleteId, "Delete Records",
                 wxArtProvider::GetBitmap(wxART_DELETE, wxART_TOOLBAR), "Delete Records");
    // Realize comes after the last AddTool, since tools added later would not show.
    bar->Realize();
    return bar;
}

void LayOutRecordFrame(wxWindow& frame, wxToolBar* bar, wxWindow* grid, wxSizer* between)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(bar, 0, wxEXPAND);
    if (between)
        sizer->Add(between, 0, wxEXPAND);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 1);
    frame.SetSizer(sizer);
}

void BindRecordCommand(wxEvtHandler& frame, int id, std::function<void()> run,
                       std::function<bool()> enabled)
{
    frame.Bind(
        wxEVT_MENU, [run = std::move(run)](wxCommandEvent&) { run(); }, id);
    // Without a predicate no update handler is bound, so nothing here changes the command's state.
    if (enabled)
        frame.Bind(
            wxEVT_UPDATE_UI,
            [enabled = std::move(enabled)](wxUpdateUIEvent& e) { e.Enable(enabled()); }, id);
}

void AnswerFramePrint(wxWindow& frame, const RecordCommandIds& ids)
{
    AnswerFrameCommand(frame, wxID_PRINT, ids.printId);
}

wxMenuBar* CreateRecordMenuBar(const RecordCommandIds& ids, const wxString& dataCaption)
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    AppendCloseItem(file);
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* data = new wxMenu;
    data->Append(ids.exportId, "E&xport");
    if (ids.printId != wxID_NONE)
    {
        data->Append(ids.printId, "&Print");
        data->AppendSeparator();
    }
    data->Append(ids.deleteId, "&Delete Records");
    bar->Append(data, dataCaption);
    return bar;
}

} // namespace gui
