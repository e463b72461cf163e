// "Set Overlay Options": the modeless dialog that edits the up to three overlay years of a
// run's statistics graphs in a grid (year, colour, width, line style) and stores them on Apply
// or OK. One is open per run; the graph document cancels it when it closes. What the rows mean
// and what Apply stores is graphs/Overlays.
#pragma once

#include "graphs/Overlays.h"
#include "gui/BaseDialog.h"

#include <vector>

class COverlayDialog;
class wxButton;
class wxGrid;
class wxGridEvent;

namespace graphs
{
class CGraphRun;
}

// What an overlay dialog edits: the run whose statistics graphs it sets (a graph document, or a
// window that draws such graphs), the one dialog open for it, and the repaint after Apply.
class COverlayOwner
{
public:
    // The run the dialog reads and writes; null when there is none any more.
    virtual graphs::CGraphRun* OverlayRun() const = 0;
    virtual COverlayDialog* OverlayDialog() const = 0;
    virtual void SetOverlayDialog(COverlayDialog* dialog) = 0;
    // After Apply stored the rows: show the graphs again.
    virtual void OverlaysApplied() = 0;

protected:
    ~COverlayOwner() = default;
};

class COverlayDialog : public CBaseDialog
{
public:
    COverlayDialog(wxWindow* parent, COverlayOwner* owner, int variable);
    ~COverlayDialog() override;

    void OnNew();
    void OnDelete();
    // Stores the rows and repaints the document's graphs; false when a database error stopped
    // it (the message is shown and the dialog stays).
    bool OnApply();
    void OnOK();
    // Closes the dialog without storing anything.
    void Cancel();

    std::vector<graphs::OverlayRow> Rows() const;
    wxGrid* Grid() const { return m_grid; }
    wxButton* DeleteButton() const { return m_delete; }
    // The colour dialog of a row's Color cell; false when cancelled.
    bool ChooseColour(int row);

private:
    void AppendRow(const graphs::OverlayRow& row);
    void OnCellClick(wxGridEvent& event);

    COverlayOwner* m_owner;
    int m_variable;
    wxGrid* m_grid = nullptr;
    wxButton* m_delete = nullptr;
    wxString m_years;
};

// Options > Overlays of a graph window: activates the run's open dialog, or opens one.
COverlayDialog* ShowOverlayDialog(wxWindow* parent, COverlayOwner* owner, int variable);
