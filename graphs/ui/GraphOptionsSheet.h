// The modeless "Graph Display Options" sheet: six pages (General, Bar Graph, Line At Average,
// Fires, Fire Danger Projections, Batch AutoSave) applied to the active statistics graph
// (Apply), to every statistics graph window (Apply To All) or stored as the graph defaults
// (Set As Default). The pages reload whenever the sheet is activated from the main window, so
// they follow the graph window the user last activated. What the pages hold, load and store is
// graphs::CGraphSheetModel; this file only moves values in and out of controls.
//
// The sheet keeps the graph-options row of its database open for its whole life; it must be
// destroyed before that connection closes (Destroy closes the row first).
#pragma once

#include "db/RowNotices.h"
#include "graphs/GraphOptionPages.h"
#include "gui/BaseDialog.h"
#include "gui/ColorButton.h"
#include "gui/TypedFields.h"

#include <wx/panel.h>

#include <array>
#include <memory>
#include <vector>

class CDatabase;
class CNumSpinCtrl;
class CSplitterFrame;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxMDIChildFrame;
class wxMDIParentFrame;
class wxNotebook;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;
class wxBookCtrlEvent;
class CGraphPropSheet;

namespace graphpages
{

// A colour button that tells its sheet a colour dialog was shown, so that returning from it
// does not reload the pages.
class CSheetColorButton : public CColorButton
{
public:
    CSheetColorButton(wxWindow* parent, wxWindowID id, CGraphPropSheet* sheet);
    bool OnClicked() override;

private:
    CGraphPropSheet* m_sheet;
};

class CGeneralGraphProp : public wxPanel
{
public:
    CGeneralGraphProp(wxWindow* parent, CGraphPropSheet* sheet);
    void ToControls(const graphs::GeneralPageValues& v);
    void FromControls(graphs::GeneralPageValues& v) const;

    wxCheckBox* m_horizontal = nullptr; // 1064
    wxCheckBox* m_vertical = nullptr;   // 1065
    wxChoice* m_horizontalStyle = nullptr;
    wxChoice* m_verticalStyle = nullptr;
    wxRadioButton* m_bars = nullptr; // 1168
    wxRadioButton* m_line = nullptr; // 1169
    wxCheckBox* m_cp1 = nullptr;     // 1161
    wxCheckBox* m_cp2 = nullptr;     // 1158
    CColorButton* m_cp1Colour = nullptr;
    CColorButton* m_cp2Colour = nullptr;
};

class CBargraphProp : public wxPanel
{
public:
    explicit CBargraphProp(wxWindow* parent);
    void ToControls(const graphs::BarPageValues& v);
    void FromControls(graphs::BarPageValues& v) const;

    wxCheckBox* m_rangeTics = nullptr;
    wxCheckBox* m_cpTics = nullptr;
};

class CLineGraphProp : public wxPanel
{
public:
    CLineGraphProp(wxWindow* parent, CGraphPropSheet* sheet);
    void ToControls(const graphs::LinePageValues& v);
    void FromControls(graphs::LinePageValues& v) const;

    // Rows: Average, Mins, Maxs, CP 1, CP 2 (the Average row has no check box).
    std::array<wxCheckBox*, 5> m_shown{};
    std::array<CColorButton*, 5> m_colour{};
    std::array<CNumSpinCtrl*, 5> m_width{};
    // The number fields: a width left as shown keeps the loaded one.
    CTypedFields m_fields;
};

class CGraphFiresPage : public wxPanel
{
public:
    explicit CGraphFiresPage(wxWindow* parent);
    void ToControls(const graphs::FiresPageValues& v);
    void FromControls(graphs::FiresPageValues& v) const;

    wxCheckBox* m_fireDays = nullptr;
    wxCheckBox* m_largeFireDays = nullptr;
    wxCheckBox* m_multiFireDays = nullptr;
    std::array<wxRadioButton*, 3> m_cause{}; // All, Lightning, Human
    CNumSpinCtrl* m_acres = nullptr;
    CNumSpinCtrl* m_fires = nullptr;
    int m_nCause = 0; // set by the radios; the radios are not read back
    CTypedFields m_fields;

private:
    wxRadioButton* m_none = nullptr; // hidden: no cause radio checked
};

class CFDProjPage : public wxPanel
{
public:
    CFDProjPage(wxWindow* parent, CGraphPropSheet* sheet);
    void ToControls(const graphs::ProjectionPageValues& v);
    void FromControls(graphs::ProjectionPageValues& v) const;

    CColorButton* m_colour = nullptr;
    CNumSpinCtrl* m_width = nullptr;
    wxChoice* m_style = nullptr;
    CTypedFields m_fields;
};

class CGraphAutoSaveProp : public wxPanel
{
public:
    explicit CGraphAutoSaveProp(wxWindow* parent);
    void ToControls(const graphs::AutoSavePageValues& v);
    void FromControls(graphs::AutoSavePageValues& v) const;
    // Takes what the controls show as what the page holds (after the sheet took the values).
    void MarkShown();

    wxTextCtrl* m_folder = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxChoice* m_type = nullptr;
    CTypedFields m_fields;

private:
    // What the controls showed when loaded: a control left so keeps the loaded value (a folder
    // longer than the box, a file type of no entry).
    wxString m_shownFolder;
    int m_shownType = -1;
};

} // namespace graphpages

class CGraphPropSheet : public CBaseDialog
{
public:
    // `ownerSlot` is the main frame's pointer to the sheet, cleared when the sheet goes. A
    // database error while the row opens is reported; the sheet then works like one without a
    // database.
    CGraphPropSheet(wxWindow* parent, CDatabase* database, wxMDIParentFrame* mainFrame,
                    wxWindow** ownerSlot);
    ~CGraphPropSheet() override;

protected:
    // Record mode: a modal sheet whose pages load from the stored defaults when first shown and
    // whose OK stores the pages that were shown as the defaults (no graph window is followed).
    struct RecordMode
    {
    };
    CGraphPropSheet(wxWindow* parent, CDatabase* database, RecordMode);

public:
    // Closes the graph-options row before the window goes, so the connection can close right
    // after.
    bool Destroy() override;

    // The buttons' states, and every existing page reloaded from the active graph window, or
    // from the defaults.
    void Reload();
    // What activation does: the buttons' states; the pages reload only when the graph they
    // follow has changed (another window became active, or the graph's options changed), so
    // that edits survive a drop-down list, a colour dialog or another program.
    void OnActivated();
    void OnApply();
    void OnApplyToAll();
    void OnSetAsDefault();
    // Shows a page as its tab does (0 General ... 5 Batch AutoSave).
    void ShowPage(int index);
    // Called by the pages' colour buttons around their colour dialog.
    void ColourDialogShown();

    graphs::CGraphSheetModel& Model() { return *m_model; }
    // The database the sheet was opened on (null: none).
    CDatabase* OpenedOn() const { return m_openedOn; }
    wxButton* ApplyButton() const { return m_apply; }
    wxButton* ApplyToAllButton() const { return m_applyToAll; }
    graphpages::CGeneralGraphProp* GeneralPage() const { return m_general; }
    graphpages::CLineGraphProp* LinePage() const { return m_line; }
    graphpages::CGraphAutoSaveProp* AutoSavePage() const { return m_autoSave; }
    // A page by its index (0 General ... 5 Batch AutoSave).
    wxWindow* Page(int index) const;

    // The main frame's document windows, the active one first; and the statistics graph frame
    // a window is (null for any other window, merged graphs included).
    static std::vector<wxMDIChildFrame*> WindowOrder(wxMDIParentFrame* mainFrame);
    static CSplitterFrame* AsGraphFrame(wxWindow* window);

private:
    // The model on the graph-options row of `database`, and the six pages.
    void BuildPages(CDatabase* database);
    void OnRecordOK();
    // Tells the other windows of the database that the stored graph (and projection line)
    // defaults changed.
    void TellDefaultsStored();
    // Another window stored graph or projection-line defaults: the pages that show the stored
    // defaults take them again and keep what their user changed. A page whose typed number would
    // be refused is left as the user has it.
    void OnDefaultsStoredElsewhere();
    // One page's controls into the model (its typed numbers read; false when one is refused, its
    // message shown).
    bool PageFromControls(graphs::GraphPage page);
    const CTypedFields* TypedFieldsOf(graphs::GraphPage page) const;
    void OnActivate(wxActivateEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void PageShown(int index);
    void LoadPage(graphs::GraphPage page, const graphs::CGraphOptions* view);
    void ToControls(graphs::GraphPage page);
    // The shown pages' controls into the model; false (with a message naming the field and its
    // bounds, the page shown) when a typed number is refused, leaving the model as it was.
    bool FromControls();
    void ApplyToFrame(CSplitterFrame* frame);
    const graphs::CGraphOptions* ActiveGraphOptions() const;

    std::unique_ptr<graphs::CGraphSheetModel> m_model;
    wxMDIParentFrame* m_mainFrame;
    wxWindow** m_ownerSlot;
    CDatabase* m_openedOn = nullptr;
    wxNotebook* m_book = nullptr;
    graphpages::CGeneralGraphProp* m_general = nullptr;
    graphpages::CBargraphProp* m_bar = nullptr;
    graphpages::CLineGraphProp* m_line = nullptr;
    graphpages::CGraphFiresPage* m_fires = nullptr;
    graphpages::CFDProjPage* m_projection = nullptr;
    graphpages::CGraphAutoSaveProp* m_autoSave = nullptr;
    wxButton* m_apply = nullptr;
    wxButton* m_applyToAll = nullptr;
    void UpdateButtons();
    long long m_colourDialogClosed = 0; // when a page's colour dialog closed (milliseconds)
    // What the pages were last loaded from: the graph window (null: the defaults) and its
    // options then.
    bool m_loaded = false;
    wxWindow* m_loadedFrom = nullptr;
    graphs::CGraphOptions m_loadedOptions;
    bool m_destroying = false;
    CRowWatch m_watch; // the stored defaults, written by other windows
};

// "Graph Options" of the interactive batch window: the sheet in record mode, run modally. OK
// stores the shown pages as the stored default graph options (the graph-options row, the
// overall percentiles of the program options, the projected line) and ends with wxID_OK; a
// database error is shown and the sheet stays open. Cancel stores nothing.
class CQuickBatchGraphSheet : public CGraphPropSheet
{
public:
    CQuickBatchGraphSheet(wxWindow* parent, CDatabase* database);
};

// Options > Graph Options: brings the open sheet (in *slot) to the front when it works on the
// database connection, or builds one on the connection (null: none) with `parent` as its parent,
// stores it in *slot and shows it. A sheet open on another database goes first, as its Close
// button takes it (nothing stored): the command works on the database it was chosen for. Without
// a connection the open sheet comes to the front, whatever its database.
CGraphPropSheet* ShowGraphOptionsSheet(wxMDIParentFrame* mainFrame, CDatabase* database,
                                       wxWindow* parent, wxWindow** slot);
