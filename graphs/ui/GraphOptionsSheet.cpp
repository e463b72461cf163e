/*
 * Runs the graph options dialog: six notebook pages of controls, a model that holds their values,
 * and the buttons that push those values into open graph windows or the stored defaults. Values
 * travel from a graph's options or the defaults through the model to a page's ToControls, and back
 * through FromControls before anything is applied or stored. A page takes part only once it has
 * been shown, which the model records through SetExists and Exists. The sheet also remembers which
 * graph window filled it, reloads when another becomes active, and clears its owner's pointer when
 * it goes away.
 */
#include "graphs/ui/GraphOptionsSheet.h"

#include "db/Database.h"
#include "db/RowNotices.h"
#include "graphs/ui/GraphWindow.h"
#include "gui/CNumSpinCtrl.h"
#include "gui/DirDialog.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/docmdi.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/time.h>

#include <algorithm>

using graphs::GraphPage;

namespace
{

constexpr int kIdSetAsDefault = 1164;
constexpr int kIdClose = 1167;
constexpr int kIdApply = 1058;
constexpr int kIdApplyToAll = 1165;
// Activations this soon after a page's colour dialog closed come from that dialog.
constexpr long long kColourDialogGraceMs = 1500;

// Entries follow the order of graphs::kLineStyleNames, so a selection index doubles as the style
// number kept in the page values: picking the third name gives 2. Reordering that table would
// change which name a kept number shows.
wxChoice* StyleList(wxWindow* parent, wxWindowID id)
{
    auto* list = new wxChoice(parent, id);
    for (const char* name : graphs::kLineStyleNames)
        list->Append(name);
    return list;
}

void SetButtonColour(CColorButton* button, std::uint32_t rgb)
{
    button->SetColor(rgb);
    button->Refresh();
}

std::uint32_t ButtonColour(const CColorButton* button)
{
    return static_cast<std::uint32_t>(button->GetColor());
}

} // namespace

namespace graphpages
{

CSheetColorButton::CSheetColorButton(wxWindow* parent, wxWindowID id, CGraphPropSheet* sheet)
    : CColorButton(parent, id), m_sheet(sheet)
{
}

// The sheet is told after the base call returns, so the time it notes is when the choosing ended,
// not when it began. It is told whatever the outcome, because a cancelled dialog hands activation
// back to the sheet too. The button works without a sheet pointer, and then nobody is told.
bool CSheetColorButton::OnClicked()
{
    const bool chosen = CColorButton::OnClicked();
    if (m_sheet)
        m_sheet->ColourDialogShown();
    return chosen;
}

// ---- General ----

CGeneralGraphProp::CGeneralGraphProp(wxWindow* parent, CGraphPropSheet* sheet)
    : wxPanel(parent, 192)
{
    auto* grid = new wxStaticBoxSizer(wxVERTICAL, this, "Grid Lines");
    // Controls in a group are created as children of the static box, not of the panel, which is
    // the parenting wxWidgets recommends for wxStaticBoxSizer.
    wxWindow* gb = grid->GetStaticBox();
    m_horizontal = new wxCheckBox(gb, 1064, "Horizontal");
    m_horizontalStyle = StyleList(gb, 1069);
    m_vertical = new wxCheckBox(gb, 1065, "Vertical");
    m_verticalStyle = StyleList(gb, 1068);
    auto* gridRows = new wxFlexGridSizer(2, 8, 12);
    gridRows->Add(m_horizontal, 0, wxALIGN_CENTER_VERTICAL);
    gridRows->Add(m_horizontalStyle);
    gridRows->Add(m_vertical, 0, wxALIGN_CENTER_VERTICAL);
    gridRows->Add(m_verticalStyle);
    grid->Add(gridRows, 0, wxALL, 6);

    auto* type = new wxStaticBoxSizer(wxVERTICAL, this, "Graph Type");
    // wxRB_GROUP starts a new radio group here, and the next button joins it because it is created
    // right after without the flag. Creation order therefore decides the grouping.
    m_bars = new wxRadioButton(type->GetStaticBox(), 1168, "Statistical Bars", wxDefaultPosition,
                               wxDefaultSize, wxRB_GROUP);
    m_line = new wxRadioButton(type->GetStaticBox(), 1169, "Line At Average");
    type->Add(m_bars, 0, wxALL, 4);
    type->Add(m_line, 0, wxALL, 4);

    auto* overall = new wxStaticBoxSizer(wxVERTICAL, this, "Overall Percentiles");
    wxWindow* ob = overall->GetStaticBox();
    m_cp1 = new wxCheckBox(ob, 1161, "CP 1");
    // The colour buttons get the sheet pointer so that closing their dialog is reported to it; see
    // CGraphPropSheet::OnActivate.
    m_cp1Colour = new CSheetColorButton(ob, 1077, sheet);
    m_cp2 = new wxCheckBox(ob, 1158, "CP 2");
    m_cp2Colour = new CSheetColorButton(ob, 1078, sheet);
    auto* cpRows = new wxFlexGridSizer(2, 8, 12);
    cpRows->Add(m_cp1, 0, wxALIGN_CENTER_VERTICAL);
    cpRows->Add(m_cp1Colour);
    cpRows->Add(m_cp2, 0, wxALIGN_CENTER_VERTICAL);
    cpRows->Add(m_cp2Colour);
    overall->Add(cpRows, 0, wxALL, 6);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(type, 0, wxEXPAND | wxBOTTOM, 8);
    right->Add(overall, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(grid, 0, wxALL, 8);
    sizer->Add(right, 0, wxALL, 8);
    SetSizer(sizer);
}

void CGeneralGraphProp::ToControls(const graphs::GeneralPageValues& v)
{
    // One flag drives both radios, and FromControls reads back only the bars button, so the two
    // must stay exact opposites.
    m_bars->SetValue(v.statisticalBars);
    m_line->SetValue(!v.statisticalBars);
    m_horizontal->SetValue(v.horizontal);
    m_vertical->SetValue(v.vertical);
    m_horizontalStyle->SetSelection(v.horizontalStyle);
    m_verticalStyle->SetSelection(v.verticalStyle);
    m_cp1->SetValue(v.cp1);
    m_cp2->SetValue(v.cp2);
    SetButtonColour(m_cp1Colour, v.cp1Colour);
    SetButtonColour(m_cp2Colour, v.cp2Colour);
}

void CGeneralGraphProp::FromControls(graphs::GeneralPageValues& v) const
{
    v.statisticalBars = m_bars->GetValue();
    v.horizontal = m_horizontal->GetValue();
    v.vertical = m_vertical->GetValue();
    v.horizontalStyle = m_horizontalStyle->GetSelection();
    v.verticalStyle = m_verticalStyle->GetSelection();
    v.cp1 = m_cp1->GetValue();
    v.cp2 = m_cp2->GetValue();
    v.cp1Colour = ButtonColour(m_cp1Colour);
    v.cp2Colour = ButtonColour(m_cp2Colour);
}

// ---- Bar Graph ----

CBargraphProp::CBargraphProp(wxWindow* parent) : wxPanel(parent, 193)
{
    // This page has only check boxes and no typed numbers, so TypedFieldsOf gives null for it and
    // its values can be taken without a validity check.
    m_rangeTics = new wxCheckBox(this, 1066, "Range Tics");
    m_cpTics = new wxCheckBox(this, 1060, "Critical Percentile Tics");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_rangeTics, 0, wxALL, 8);
    sizer->Add(m_cpTics, 0, wxALL, 8);
    SetSizer(sizer);
}

void CBargraphProp::ToControls(const graphs::BarPageValues& v)
{
    m_rangeTics->SetValue(v.rangeTics);
    m_cpTics->SetValue(v.cpTics);
}

void CBargraphProp::FromControls(graphs::BarPageValues& v) const
{
    v.rangeTics = m_rangeTics->GetValue();
    v.cpTics = m_cpTics->GetValue();
}

// ---- Line At Average ----

CLineGraphProp::CLineGraphProp(wxWindow* parent, CGraphPropSheet* sheet) : wxPanel(parent, 220)
{
    static constexpr const char* kRows[5] = {"Average", "Mins", "Maxs", "CP 1", "CP 2"};
    // The first row has no check box, so the leading 0 is never used as an id. 1161 and 1158, like
    // colour ids 1077 and 1078, are also used on the General page, so an id search from the sheet
    // would be ambiguous; the code reaches controls through member pointers instead.
    static constexpr int kCheck[5] = {0, 1163, 1160, 1161, 1158};
    static constexpr int kColour[5] = {1074, 1075, 1076, 1077, 1078};
    static constexpr int kSpin[5] = {1433, 1435, 1437, 1439, 1441};
    // A flex grid with three columns fills from left to right, so the order of the Add calls is
    // the layout: three headings, then exactly three cells for each of the five lines. Leaving out
    // a cell would shift everything after it.
    auto* rows = new wxFlexGridSizer(3, 6, 16);
    rows->Add(new wxStaticText(this, wxID_ANY, "Line"));
    rows->Add(new wxStaticText(this, wxID_ANY, "Color"));
    rows->Add(new wxStaticText(this, wxID_ANY, "Width"));
    for (int i = 0; i < 5; ++i)
    {
        if (i == 0)
            rows->Add(new wxStaticText(this, wxID_ANY, kRows[i]), 0, wxALIGN_CENTER_VERTICAL);
        else
        {
            m_shown[i] = new wxCheckBox(this, kCheck[i], kRows[i]);
            rows->Add(m_shown[i], 0, wxALIGN_CENTER_VERTICAL);
        }
        m_colour[i] = new CSheetColorButton(this, kColour[i], sheet);
        rows->Add(m_colour[i]);
        m_width[i] = WholeSpin(this, graphs::LinePageValues::kMinWidth,
                               graphs::LinePageValues::kMaxWidth, 1, kSpin[i]);
        // The name joins the row label and " Width", for example "Mins Width", so each of the five
        // boxes is registered under its own name with the same limits as its spin control.
        m_fields.Add(m_width[i], std::string(kRows[i]) + " Width",
                     graphs::LinePageValues::kMinWidth, graphs::LinePageValues::kMaxWidth, true);
        rows->Add(m_width[i]);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 0, wxALL, 10);
    SetSizer(sizer);
}

void CLineGraphProp::ToControls(const graphs::LinePageValues& v)
{
    for (int i = 0; i < 5; ++i)
    {
        // Row 0 has no check box and its pointer is expected to be null, so the test is what keeps
        // this loop from using it.
        if (m_shown[i])
            m_shown[i]->SetValue(v.shown[i]);
        SetButtonColour(m_colour[i], v.colour[i]);
        m_width[i]->SetValue(v.width[i]);
    }
    // Marked last, once all the widths are set, so that later edits are measured against the
    // values just shown.
    m_fields.MarkShown();
}

void CLineGraphProp::FromControls(graphs::LinePageValues& v) const
{
    for (int i = 0; i < 5; ++i)
    {
        // The average line has no switch and counts as shown at all times. The test on i also
        // stops the evaluation before m_shown[0] is touched.
        v.shown[i] = i == 0 || m_shown[i]->GetValue();
        v.colour[i] = ButtonColour(m_colour[i]);
        std::optional<double> typed;
        // A width that cannot be read, or that yields no value, leaves the previous one in v. A
        // box that reads as 3.0 stores the int 3.
        if (m_fields.Read(m_width[i], typed) && typed)
            v.width[i] = static_cast<int>(*typed);
    }
}

// ---- Fires ----

CGraphFiresPage::CGraphFiresPage(wxWindow* parent) : wxPanel(parent, 208)
{
    auto* types = new wxStaticBoxSizer(wxVERTICAL, this, "Types");
    m_fireDays = new wxCheckBox(types->GetStaticBox(), 1197, "Fire Days");
    m_largeFireDays = new wxCheckBox(types->GetStaticBox(), 1190, "Large Fire Days");
    m_multiFireDays = new wxCheckBox(types->GetStaticBox(), 1191, "Multi Fire Days");
    for (wxCheckBox* box : {m_fireDays, m_largeFireDays, m_multiFireDays})
        types->Add(box, 0, wxALL, 4);

    auto* cause = new wxStaticBoxSizer(wxVERTICAL, this, "Cause");
    const char* names[3] = {"All", "Lightning", "Human"};
    for (int i = 0; i < 3; ++i)
    {
        // Ids run from 1192 to 1194 in the order of names, and only the first button carries
        // wxRB_GROUP, so the ones after it join its group.
        m_cause[i] = new wxRadioButton(cause->GetStaticBox(), 1192 + i, names[i], wxDefaultPosition,
                                       wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        cause->Add(m_cause[i], 0, wxALL, 4);
        // A click stores the button's index, so "Human" sets m_nCause to 2. i is captured by value
        // because the loop variable is gone by the time the handler runs.
        m_cause[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { m_nCause = i; });
    }
    // The toolkit always keeps one radio of a group on: a hidden fourth stands for none.
    m_none = new wxRadioButton(cause->GetStaticBox(), wxID_ANY, wxString());
    m_none->Hide();

    m_acres = WholeSpin(this, graphs::FiresPageValues::kMinSpin, graphs::FiresPageValues::kMaxSpin,
                        1, 1435);
    m_fires = WholeSpin(this, graphs::FiresPageValues::kMinSpin, graphs::FiresPageValues::kMaxSpin,
                        1, 1434);
    m_fields.Add(m_acres, "Large Fire (Acres)", graphs::FiresPageValues::kMinSpin,
                 graphs::FiresPageValues::kMaxSpin, true);
    m_fields.Add(m_fires, "Multi Fire Day (Fires)", graphs::FiresPageValues::kMinSpin,
                 graphs::FiresPageValues::kMaxSpin, true);
    auto* sizes = new wxFlexGridSizer(2, 6, 8);
    sizes->Add(new wxStaticText(this, wxID_ANY, "Large Fire (Acres):"), 0, wxALIGN_CENTER_VERTICAL);
    sizes->Add(m_acres);
    sizes->Add(new wxStaticText(this, wxID_ANY, "Multi Fire Day (Fires):"), 0,
               wxALIGN_CENTER_VERTICAL);
    sizes->Add(m_fires);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(types, 0, wxRIGHT, 12);
    top->Add(cause, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxALL, 8);
    sizer->Add(sizes, 0, wxALL, 8);
    SetSizer(sizer);
}

void CGraphFiresPage::ToControls(const graphs::FiresPageValues& v)
{
    // Setting a radio from code sends no wxEVT_RADIOBUTTON, so the handlers bound in the
    // constructor do not run and the cause has to be copied here by hand.
    m_nCause = v.cause;
    m_fireDays->SetValue(v.fireDays);
    m_largeFireDays->SetValue(v.largeFireDays);
    m_multiFireDays->SetValue(v.multiFireDays);
    m_acres->SetValue(v.largeFireAcres);
    m_fires->SetValue(v.multiFireCount);
    m_fields.MarkShown();
    const int radio = v.CauseRadio();
    if (radio >= 0)
        m_cause[static_cast<std::size_t>(radio)]->SetValue(true);
    Refresh();
}

void CGraphFiresPage::FromControls(graphs::FiresPageValues& v) const
{
    // The cause comes from m_nCause, not from the radios. A loaded value that no radio stands for
    // thus goes back unchanged unless the user clicks one of the three.
    v.cause = m_nCause;
    v.fireDays = m_fireDays->GetValue();
    v.largeFireDays = m_largeFireDays->GetValue();
    v.multiFireDays = m_multiFireDays->GetValue();
    std::optional<double> acres, fires;
    // As with the line widths, a number that cannot be read keeps the value already in v.
    if (m_fields.Read(m_acres, acres) && acres)
        v.largeFireAcres = static_cast<int>(*acres);
    if (m_fields.Read(m_fires, fires) && fires)
        v.multiFireCount = static_cast<int>(*fires);
}

// ---- Fire Danger Projections ----

CFDProjPage::CFDProjPage(wxWindow* parent, CGraphPropSheet* sheet) : wxPanel(parent, 292)
{
    m_colour = new CSheetColorButton(this, 1345, sheet);
    m_width = WholeSpin(this, graphs::ProjectionPageValues::kMinWidth,
                        graphs::ProjectionPageValues::kMaxWidth, 3, 1436);
    m_fields.Add(m_width, "Line Width", graphs::ProjectionPageValues::kMinWidth,
                 graphs::ProjectionPageValues::kMaxWidth, true);
    m_style = StyleList(this, 1346);
    auto* rows = new wxFlexGridSizer(2, 8, 8);
    rows->Add(new wxStaticText(this, wxID_ANY, "Line Color:"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(m_colour);
    rows->Add(new wxStaticText(this, wxID_ANY, "Line Width:"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(m_width);
    rows->Add(new wxStaticText(this, wxID_ANY, "Line Style:"), 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(m_style);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 0, wxALL, 10);
    SetSizer(sizer);
}

void CFDProjPage::ToControls(const graphs::ProjectionPageValues& v)
{
    SetButtonColour(m_colour, v.colour);
    m_width->SetValue(v.width);
    m_style->SetSelection(v.style);
    m_fields.MarkShown();
}

void CFDProjPage::FromControls(graphs::ProjectionPageValues& v) const
{
    v.colour = ButtonColour(m_colour);
    std::optional<double> width;
    // The width is replaced only when the box yields a number; colour and style are taken in any
    // case.
    if (m_fields.Read(m_width, width) && width)
        v.width = static_cast<int>(*width);
    v.style = m_style->GetSelection();
}

// ---- Batch AutoSave ----

CGraphAutoSaveProp::CGraphAutoSaveProp(wxWindow* parent) : wxPanel(parent, 194)
{
    m_folder = new wxTextCtrl(this, 1470, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    m_folder->SetMaxLength(graphs::AutoSavePageValues::kMaxFolder);
    auto* browse = new wxButton(this, 1471, "Browse for folder");
    // The size boxes take every key and any length of typed text: the rule refuses what is not
    // a size of 1..9999 as a whole, where a filter or a limit of four characters would drop
    // characters unseen ("12.5" taken as 125).
    m_width = new wxTextCtrl(this, 1431, wxEmptyString, wxDefaultPosition, wxSize(70, -1));
    m_height = new wxTextCtrl(this, 1432, wxEmptyString, wxDefaultPosition, wxSize(70, -1));
    m_fields.Add(m_width, "Width", graphs::AutoSavePageValues::kMinSize,
                 graphs::AutoSavePageValues::kMaxSize, true);
    m_fields.Add(m_height, "Height", graphs::AutoSavePageValues::kMinSize,
                 graphs::AutoSavePageValues::kMaxSize, true);
    m_type = new wxChoice(this, 1469);
    for (const char* type : {"BMP", "GIF", "JPEG", "PNG"})
        m_type->Append(type);

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    folderRow->Add(m_folder, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    folderRow->Add(browse, 0);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(m_width, 0);
    sizeRow->Add(new wxStaticText(this, wxID_ANY, "x"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    sizeRow->Add(m_height, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Save images to directory/folder:"), 0,
               wxLEFT | wxTOP | wxRIGHT, 10);
    sizer->Add(folderRow, 0, wxALL | wxEXPAND, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Save at resolution:"), 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(sizeRow, 0, wxALL, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "File Type:"), 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(m_type, 0, wxALL, 10);
    SetSizer(sizer);

    browse->Bind(wxEVT_BUTTON,
                 [this](wxCommandEvent&)
                 {
                     CDirDialog chooser;
                     // A cancelled chooser leaves the text as it was. A chosen path goes in as
                     // ordinary text, so FromControls sees it as a change against m_shownFolder
                     // just like typing.
                     if (chooser.DoBrowse(this))
                         m_folder->SetValue(wxString::FromUTF8(chooser.m_strResultPath));
                 });
}

void CGraphAutoSaveProp::ToControls(const graphs::AutoSavePageValues& v)
{
    m_width->ChangeValue(wxString::FromUTF8(v.width));
    m_height->ChangeValue(wxString::FromUTF8(v.height));
    // A file type outside the list is shown as no selection. With four entries the valid indexes
    // are 0 to 3, so a stored 7 shows nothing, m_shownType becomes wxNOT_FOUND, and FromControls
    // leaves the 7 alone until the user picks an entry.
    m_type->SetSelection(v.fileType >= 0 && v.fileType < static_cast<int>(m_type->GetCount())
                             ? v.fileType
                             : wxNOT_FOUND);
    ShowStoredText(m_folder, wxString::FromUTF8(v.folder), graphs::AutoSavePageValues::kMaxFolder);
    // Has to come after all the controls are filled, since it copies what they show at this
    // moment.
    MarkShown();
}

// Records what the controls show as the baseline for FromControls. It runs after loading and again
// after each taking of values. Example: 640 is shown, 800 is typed and taken, then 640 is typed
// again. Measured against the first 640 this would look like no change and the model would keep
// 800; measured against the re-marked 800 it is a change.
void CGraphAutoSaveProp::MarkShown()
{
    m_shownType = m_type->GetSelection();
    m_shownFolder = m_folder->GetValue();
    m_fields.MarkShown();
}

// Writes only the fields that differ from the baseline. Stored text that the controls cannot show
// exactly, such as an unknown file type, therefore survives unless the user edits that field. The
// folder is compared with the text the control really held after loading, not with the stored
// string.
void CGraphAutoSaveProp::FromControls(graphs::AutoSavePageValues& v) const
{
    if (m_fields.Changed(m_width))
        v.width = m_width->GetValue().utf8_string();
    if (m_fields.Changed(m_height))
        v.height = m_height->GetValue().utf8_string();
    if (m_type->GetSelection() != m_shownType)
        v.fileType = m_type->GetSelection();
    if (m_folder->GetValue() != m_shownFolder)
        v.folder = m_folder->GetValue().utf8_string();
}

} // namespace graphpages

// ---------------------------------------------------------------------------------------------
// The sheet

CGraphPropSheet::CGraphPropSheet(wxWindow* parent, CDatabase* database, wxMDIParentFrame* mainFrame,
                                 wxWindow** ownerSlot)
    : CBaseDialog(parent, wxID_ANY, "Graph Display Options", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE),
      m_mainFrame(mainFrame), m_ownerSlot(ownerSlot), m_openedOn(database)
{
    BuildPages(database);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* setDefault = new wxButton(this, kIdSetAsDefault, "Set As Default");
    auto* close = new wxButton(this, kIdClose, "Close");
    m_apply = new wxButton(this, kIdApply, "Apply");
    m_applyToAll = new wxButton(this, kIdApplyToAll, "Apply To All");
    for (wxButton* b : {setDefault, close, m_apply, m_applyToAll})
    {
        b->SetMinSize(wxSize(120, -1));
        buttons->Add(b, 0, wxALL | wxEXPAND, 6);
    }
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_book, 1, wxALL | wxEXPAND, 6);
    sizer->Add(buttons, 0, wxTOP | wxRIGHT, 24);
    SetSizerAndFit(sizer);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetAsDefault(); }, kIdSetAsDefault);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Destroy(); }, kIdClose);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kIdApply);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnApplyToAll(); }, kIdApplyToAll);
    // Both the Close button and the window's own close box go through Destroy. The default
    // handling of a modeless wxDialog would only hide it, leaving the database watch running and
    // the owner's slot filled.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    Bind(wxEVT_ACTIVATE, &CGraphPropSheet::OnActivate, this);

    // The General page exists from the start.
    PageShown(0);
    // Follows PageShown(0) so that the General page already counts as existing. It also records
    // the window and options the sheet was filled from, which OnActivated compares with, and sets
    // the state of the Apply buttons, which must have been created by now.
    Reload();
}

// The unnamed RecordMode argument only selects this constructor. With no main frame,
// ActiveGraphOptions gives null and pages are loaded without a graph. There is no owner slot, no
// activation handler and no Apply button, and m_apply and m_applyToAll are expected to stay null.
CGraphPropSheet::CGraphPropSheet(wxWindow* parent, CDatabase* database, RecordMode)
    : CBaseDialog(parent, wxID_ANY, "Graph Options", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE),
      m_mainFrame(nullptr), m_ownerSlot(nullptr)
{
    BuildPages(database);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->Add(ok, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_book, 1, wxALL | wxEXPAND, 6);
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 6);
    SetSizerAndFit(sizer);
    ok->SetDefault();
    // The handler does not skip the event, so wxDialog's own OK handling does not close the
    // dialog; only OnRecordOK decides that. Cancel keeps the default behaviour.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnRecordOK(); }, wxID_OK);

    // The General page is shown first; the others load from the defaults when first shown.
    m_loaded = true;
    PageShown(0);
}

void CGraphPropSheet::BuildPages(CDatabase* database)
{
    // A database error while the row opens is reported; the sheet then has no row.
    try
    {
        m_model = std::make_unique<graphs::CGraphSheetModel>(database);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
        // The rest of the class uses m_model without checking that it was built, so a failed open
        // is replaced by a model on no database instead of leaving the pointer empty.
        m_model = std::make_unique<graphs::CGraphSheetModel>(nullptr);
    }
    // What other windows store into the same rows is shown here too.
    if (m_model->Database())
        m_watch.Watch(m_model->Database(), {"cvrGraphOptions", "cvrFxOpts"},
                      [this](const RowChange&) { OnDefaultsStoredElsewhere(); });
    m_book = new wxNotebook(this, wxID_ANY);
    m_general = new graphpages::CGeneralGraphProp(m_book, this);
    m_bar = new graphpages::CBargraphProp(m_book);
    m_line = new graphpages::CLineGraphProp(m_book, this);
    m_fires = new graphpages::CGraphFiresPage(m_book);
    m_projection = new graphpages::CFDProjPage(m_book, this);
    m_autoSave = new graphpages::CGraphAutoSaveProp(m_book);
    // The tab order must match the values of GraphPage: PageShown casts a tab index to that enum,
    // and FromControls casts it back to select a tab. Inserting a page means changing both
    // together.
    m_book->AddPage(m_general, "General", true);
    m_book->AddPage(m_bar, "Bar Graph");
    m_book->AddPage(m_line, "Line At Average");
    m_book->AddPage(m_fires, "Fires");
    m_book->AddPage(m_projection, "Fire Danger Projections");
    m_book->AddPage(m_autoSave, "Batch AutoSave");
    // Bound after the pages are added, so a change event sent while adding them cannot load a page
    // early. The constructors call PageShown(0) themselves for the first tab.
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CGraphPropSheet::OnPageChanged, this);
    // Wide enough for every tab, with room for the padding the toolkit draws around a label.
    int tabs = 0;
    for (std::size_t page = 0; page < m_book->GetPageCount(); ++page)
        tabs += m_book->GetTextExtent(m_book->GetPageText(page)).GetWidth() + m_book->FromDIP(40);
    // Each tab adds its label width plus 40 device-independent pixels, so six tabs need 240 on top
    // of their text at normal scale. The larger of that sum and the notebook's own best width
    // wins; -1 leaves the height free.
    m_book->SetMinSize(wxSize(std::max(m_book->GetBestSize().GetWidth(), tabs), -1));
}

// The dialog stays open if a field is refused or the storing throws, so the user's input is not
// lost. If SetAsDefault returns false the dialog still ends with OK, but other windows are not
// told.
void CGraphPropSheet::OnRecordOK()
{
    if (!FromControls())
        return;
    try
    {
        if (m_model->SetAsDefault(corvath::AppState().m_opts))
            TellDefaultsStored();
    }
    catch (const CDBException& e)
    {
        platform::ShowError("The graph options could not be stored.\n" + e.GetErrorMessage());
        return;
    }
    EndModal(wxID_OK);
}

CQuickBatchGraphSheet::CQuickBatchGraphSheet(wxWindow* parent, CDatabase* database)
    : CGraphPropSheet(parent, database, RecordMode{})
{
}

// Repeats part of Destroy for a sheet that is deleted directly, for example along with its parent.
// After a normal Destroy the model is closed a second time here, so Close has to accept that. The
// slot is cleared only if it still points to this sheet, because by now it may hold a successor.
CGraphPropSheet::~CGraphPropSheet()
{
    if (m_model)
        m_model->Close();
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
}

// wxWidgets normally deletes a top-level window later, from the idle loop, so events can still
// arrive after this call. The flag makes OnActivate and OnDefaultsStoredElsewhere return early
// during that time, and clearing the slot at once lets a new sheet be opened before this one is
// deleted.
bool CGraphPropSheet::Destroy()
{
    m_destroying = true;
    m_watch.Stop();
    if (m_model)
        m_model->Close();
    if (m_ownerSlot && *m_ownerSlot == this)
        *m_ownerSlot = nullptr;
    return wxDialog::Destroy();
}

// Lists the child frames with the active one first, leaving out those being deleted. Depending on
// the wxWidgets port, child frames are children of the main frame or of its client window, so both
// are searched, and the find drops duplicates. With B active among A, B and C the result is B, A,
// C.
std::vector<wxMDIChildFrame*> CGraphPropSheet::WindowOrder(wxMDIParentFrame* mainFrame)
{
    std::vector<wxMDIChildFrame*> frames;
    if (!mainFrame)
        return frames;
    wxMDIChildFrame* active = mainFrame->GetActiveChild();
    if (active && !active->IsBeingDeleted())
        frames.push_back(active);
    const auto collect = [&](const wxWindowList& children)
    {
        for (wxWindow* child : children)
        {
            auto* frame = dynamic_cast<wxMDIChildFrame*>(child);
            if (frame && !frame->IsBeingDeleted() &&
                std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
    };
    collect(mainFrame->GetChildren());
    if (mainFrame->GetClientWindow())
        collect(mainFrame->GetClientWindow()->GetChildren());
    return frames;
}

// Accepts a window only if its wxWidgets class name is exactly "CSplitterFrame". A derived class
// registered under its own name is turned down, although the cast alone would take it. Null gives
// null, so callers can pass the active child unchecked.
CSplitterFrame* CGraphPropSheet::AsGraphFrame(wxWindow* window)
{
    if (!window || !window->GetClassInfo() ||
        wxString(window->GetClassInfo()->GetClassName()) != "CSplitterFrame")
        return nullptr;
    return dynamic_cast<CSplitterFrame*>(window);
}

// The pointer refers to the live options inside the graph, so it is valid only as long as that
// graph. Callers use it at once, and Reload keeps a copy for later comparison.
const graphs::CGraphOptions* CGraphPropSheet::ActiveGraphOptions() const
{
    CSplitterFrame* frame = AsGraphFrame(m_mainFrame ? m_mainFrame->GetActiveChild() : nullptr);
    if (!frame || !frame->GraphView() || !frame->GraphView()->Graph())
        return nullptr;
    return &frame->GraphView()->Graph()->Options();
}

void CGraphPropSheet::ColourDialogShown()
{
    m_colourDialogClosed = wxGetLocalTimeMillis().GetValue();
}

void CGraphPropSheet::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    // Losing activation is of no interest, and a sheet waiting to be deleted must not load
    // anything from its closed model.
    if (!event.GetActive() || m_destroying)
        return;
    // Back from a page's colour dialog: the chosen colour stays.
    if (m_colourDialogClosed != 0 &&
        wxGetLocalTimeMillis().GetValue() - m_colourDialogClosed < kColourDialogGraceMs)
        return;
    // Reached when no colour dialog has been noted (the time is still 0) or when it closed long
    // enough ago. If it closed at 10000 ms, an activation at 10200 is ignored and one at 11600
    // gets here.
    OnActivated();
}

void CGraphPropSheet::UpdateButtons()
{
    if (!m_apply || !m_applyToAll)
        return; // record mode has neither
    // One entry for each open child frame, true for a graph window and in WindowOrder's sequence,
    // so an active window comes first. SheetButtons derives both button states from this list
    // alone.
    std::vector<bool> graphs;
    for (wxMDIChildFrame* frame : WindowOrder(m_mainFrame))
        graphs.push_back(AsGraphFrame(frame) != nullptr);
    const graphs::SheetButtonStates states = graphs::SheetButtons(graphs);
    m_apply->Enable(states.apply);
    m_applyToAll->Enable(states.applyToAll);
}

void CGraphPropSheet::OnActivated()
{
    UpdateButtons();
    CSplitterFrame* frame = AsGraphFrame(m_mainFrame ? m_mainFrame->GetActiveChild() : nullptr);
    const graphs::CGraphOptions* view = ActiveGraphOptions();
    // Reloading overwrites the controls, so edits not yet applied are kept as long as the active
    // graph window is the one loaded from and its options still equal the saved copy. Another
    // graph window, or options changed from outside, forces a reload.
    const bool same = m_loaded && frame == m_loadedFrom && (!view || *view == m_loadedOptions);
    if (!same)
        Reload();
}

void CGraphPropSheet::Reload()
{
    UpdateButtons();
    const graphs::CGraphOptions* view = ActiveGraphOptions();
    // The baseline is recorded before the model loads. If the load throws, the next activation
    // with the same graph finds nothing changed and does not repeat the warning.
    m_loaded = true;
    // A non-null view implies a main frame, since ActiveGraphOptions found the view through it, so
    // m_mainFrame can be used here unchecked.
    m_loadedFrom = view ? AsGraphFrame(m_mainFrame->GetActiveChild()) : nullptr;
    m_loadedOptions = view ? *view : graphs::CGraphOptions{};
    try
    {
        m_model->LoadExisting(view, corvath::AppState().m_opts);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
    // Pages not yet opened are passed over; PageShown fills them when their tab is first selected.
    for (int p = 0; p < graphs::kGraphPages; ++p)
        if (m_model->Exists(static_cast<GraphPage>(p)))
            ToControls(static_cast<GraphPage>(p));
}

void CGraphPropSheet::ShowPage(int index)
{
    m_book->SetSelection(static_cast<std::size_t>(index));
}

wxWindow* CGraphPropSheet::Page(int index) const
{
    return m_book->GetPage(static_cast<std::size_t>(index));
}

void CGraphPropSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    PageShown(event.GetSelection());
    event.Skip();
}

void CGraphPropSheet::PageShown(int index)
{
    // Also catches wxNOT_FOUND (-1), which the notebook reports when no page is selected.
    if (index < 0 || index >= graphs::kGraphPages)
        return;
    const auto page = static_cast<GraphPage>(index);
    if (m_model->Exists(page))
        return;
    // A page loads when it is first shown, from the active graph window or the defaults.
    m_model->SetExists(page);
    LoadPage(page, ActiveGraphOptions());
}

void CGraphPropSheet::LoadPage(GraphPage page, const graphs::CGraphOptions* view)
{
    try
    {
        m_model->Load(page, view, corvath::AppState().m_opts);
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
    // Runs after a failed load too, so the page then shows whatever the model holds.
    ToControls(page);
}

void CGraphPropSheet::ToControls(GraphPage page)
{
    switch (page)
    {
    case GraphPage::General:
        m_general->ToControls(m_model->general);
        break;
    case GraphPage::BarGraph:
        m_bar->ToControls(m_model->bar);
        break;
    case GraphPage::LineAtAverage:
        m_line->ToControls(m_model->line);
        break;
    case GraphPage::Fires:
        m_fires->ToControls(m_model->fires);
        break;
    case GraphPage::Projections:
        m_projection->ToControls(m_model->projection);
        break;
    case GraphPage::AutoSave:
        m_autoSave->ToControls(m_model->autoSave);
        break;
    }
}

// Gives null for pages without typed numbers, so each caller tests the pointer before using it.
const CTypedFields* CGraphPropSheet::TypedFieldsOf(GraphPage page) const
{
    switch (page)
    {
    case GraphPage::LineAtAverage:
        return &m_line->m_fields;
    case GraphPage::Fires:
        return &m_fires->m_fields;
    case GraphPage::Projections:
        return &m_projection->m_fields;
    case GraphPage::AutoSave:
        return &m_autoSave->m_fields;
    default:
        return nullptr;
    }
}

// Checks all typed fields of the page before taking any value, so a refused page leaves its part
// of the model untouched.
bool CGraphPropSheet::PageFromControls(GraphPage page)
{
    if (const CTypedFields* typed = TypedFieldsOf(page); typed && !typed->ReadAll())
        return false;
    switch (page)
    {
    case GraphPage::General:
        m_general->FromControls(m_model->general);
        break;
    case GraphPage::BarGraph:
        m_bar->FromControls(m_model->bar);
        break;
    case GraphPage::LineAtAverage:
        m_line->FromControls(m_model->line);
        m_line->m_fields.MarkShown();
        break;
    case GraphPage::Fires:
        m_fires->FromControls(m_model->fires);
        m_fires->m_fields.MarkShown();
        break;
    case GraphPage::Projections:
        m_projection->FromControls(m_model->projection);
        m_projection->m_fields.MarkShown();
        break;
    case GraphPage::AutoSave:
        m_autoSave->FromControls(m_model->autoSave);
        // Must follow FromControls: marking first would make every field look unchanged and the
        // user's edits would never reach the model.
        m_autoSave->MarkShown();
        break;
    }
    return true;
}

// Works in two passes so that the model is changed for all shown pages or for none. If the Fires
// page has an unreadable number, a valid edit on the General page is not taken either. Pages never
// shown are skipped in both passes, and the second can ignore PageFromControls' result because the
// first has already read the same fields.
bool CGraphPropSheet::FromControls()
{
    // Every typed number of the shown pages is read before anything is taken.
    for (int p = 0; p < graphs::kGraphPages; ++p)
    {
        const auto page = static_cast<GraphPage>(p);
        const CTypedFields* typed = TypedFieldsOf(page);
        if (m_model->Exists(page) && typed && !typed->ReadAll())
        {
            // Brings the page with the refused field to the front. ChangeSelection sends no
            // page-changed event, and none is needed, as this page has already been loaded.
            m_book->ChangeSelection(static_cast<std::size_t>(page));
            return false;
        }
    }
    // The sheet now holds what the pages show: a field typed back to an earlier value afterwards
    // is a change again (Set As Default then stores it, not the value taken before).
    for (int p = 0; p < graphs::kGraphPages; ++p)
        if (m_model->Exists(static_cast<GraphPage>(p)))
            PageFromControls(static_cast<GraphPage>(p));
    return true;
}

void CGraphPropSheet::OnDefaultsStoredElsewhere()
{
    if (m_destroying || !m_model || !m_model->Database())
        return;
    try
    {
        for (int p = 0; p < graphs::kGraphPages; ++p)
        {
            const auto page = static_cast<GraphPage>(p);
            if (!m_model->Exists(page) || !m_model->FromDefaults(page))
                continue;
            // A page with typed text not yet taken is left alone, so news from another window
            // cannot wipe out what the user is typing.
            const CTypedFields* typed = TypedFieldsOf(page);
            if (typed && !typed->AllTaken())
                continue;
            // The controls go into the model first, so that Reread starts from what the page shows
            // at this moment, including check boxes and colours changed since the last load. The
            // page is filled again only if Reread returns true.
            PageFromControls(page);
            if (m_model->Reread(page, corvath::AppState().m_opts))
                ToControls(page);
        }
    }
    catch (const CDBException& e)
    {
        platform::ShowWarning(e.GetErrorMessage());
    }
}

// Writes the model's values into the graph's own options and repaints it. If this is the window
// the sheet was loaded from, the saved copy is renewed as well; otherwise the next activation
// would take the sheet's own change for an outside one and reload. Frames without a view or graph
// are skipped.
void CGraphPropSheet::ApplyToFrame(CSplitterFrame* frame)
{
    CGraphView* view = frame ? frame->GraphView() : nullptr;
    if (!view || !view->Graph())
        return;
    m_model->ApplyTo(view->Graph()->Options());
    // The pages show what the graph now holds.
    if (frame == m_loadedFrom)
        m_loadedOptions = view->Graph()->Options();
    frame->GraphPane()->Refresh(true);
}

// The controls are taken into the model even when the active window is not a graph; then there is
// just nothing to apply them to.
void CGraphPropSheet::OnApply()
{
    if (!FromControls())
        return;
    if (CSplitterFrame* frame = AsGraphFrame(m_mainFrame ? m_mainFrame->GetActiveChild() : nullptr))
        ApplyToFrame(frame);
}

// The controls are read once and the same model values go to each graph window, the active one
// first.
void CGraphPropSheet::OnApplyToAll()
{
    if (!FromControls())
        return;
    for (wxMDIChildFrame* frame : WindowOrder(m_mainFrame))
        if (CSplitterFrame* graph = AsGraphFrame(frame))
            ApplyToFrame(graph);
}

// Unlike OnRecordOK, this leaves the sheet open in every case. Nothing is stored if a field is
// refused.
void CGraphPropSheet::OnSetAsDefault()
{
    if (!FromControls())
        return;
    try
    {
        if (m_model->SetAsDefault(corvath::AppState().m_opts))
            TellDefaultsStored();
    }
    catch (const CDBException& e)
    {
        platform::ShowError("The graph defaults could not be stored.\n" + e.GetErrorMessage());
    }
}

// Called only after SetAsDefault returned true. The second table is announced only if the
// projections page was opened, since an unopened page contributes no values from its controls.
void CGraphPropSheet::TellDefaultsStored()
{
    m_watch.Tell("cvrGraphOptions");
    if (m_model->Exists(graphs::GraphPage::Projections))
        m_watch.Tell("cvrFxOpts");
}

// Keeps at most one sheet per slot. An open sheet is raised and reused if it was opened on the
// same database or if no database is given; one on a different database is destroyed and replaced.
// A slot holding some other kind of window is raised and null is returned. With a null slot a new
// sheet is made on each call. The slot must outlive the sheet, which writes to it when it closes.
CGraphPropSheet* ShowGraphOptionsSheet(wxMDIParentFrame* mainFrame, CDatabase* database,
                                       wxWindow* parent, wxWindow** slot)
{
    if (slot && *slot)
    {
        auto* open = dynamic_cast<CGraphPropSheet*>(*slot);
        if (!open || !database || open->OpenedOn() == database)
        {
            (*slot)->Raise();
            return open;
        }
        open->Destroy();
        *slot = nullptr;
    }
    auto* sheet = new CGraphPropSheet(parent ? parent : mainFrame, database, mainFrame, slot);
    if (slot)
        *slot = sheet;
    sheet->Show();
    return sheet;
}
