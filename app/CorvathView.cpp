#include "CorvathView.h"

#include "Calculator.h"
#include "ChildFrame.h"
#include "CommandIds.h"
#include "DatabaseDocument.h"
#include "MainFrame.h"
#include "app/core/WorkingSetForm.h"
#include "db/CorvathDoc.h"
#include "db/Database.h"
#include "db/Filters.h"
#include "db/StationSets.h"
#include "db/TypedNames.h"
#include "db/ValueRules.h"
#include "db/WorkingSet.h"
#include "gui/GridEditors.h"
#include "gui/MonthDayCellEditor.h"
#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/FieldText.h"
#include "platform/Platform.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

wxIMPLEMENT_DYNAMIC_CLASS(CCorvathView, wxView);

using namespace corvath;

namespace
{

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

wxString Wx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

void Say(const std::string& text)
{
    platform::Get().Message(text);
}

int CurrentYear()
{
    const std::time_t now = platform::Get().Now();
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// ---- grid editors ----

// A number cell: the text is read whole when the edit ends. The editor starts with the stored
// value; leaving it unchanged changes nothing, and a value that is no number, lies beyond the
// column's bounds or has more digits than the column takes is refused with a message that names
// the column and its bounds, the stored value kept.
class CNumericEditor : public wxGridCellTextEditor
{
public:
    CNumericEditor(int column, const char* heading) : m_column(column), m_heading(heading) {}
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override
    {
        const wxString typed = Text()->GetValue();
        if (typed == oldval)
            return false;
        const std::string refused = CheckNumericCell(m_column, m_heading, Utf8(typed));
        if (!refused.empty())
        {
            platform::Get().Message(refused, "Corvath", platform::Buttons::Ok,
                                    platform::Icon::Error);
            return false;
        }
        return wxGridCellTextEditor::EndEdit(row, col, grid, oldval, newval);
    }
    wxGridCellEditor* Clone() const override
    {
        return new CNumericEditor(m_column, m_heading.c_str());
    }

private:
    int m_column;
    std::string m_heading;
};

constexpr std::size_t kStationNameLength = 20;

// The name cell: a name holds at most the twenty characters of the station dialog's Name box and
// no control byte, the tab included; a name refused so is told with its column named, the stored
// name kept.
class CNameEditor : public wxGridCellTextEditor
{
public:
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override
    {
        const wxString typed = Text()->GetValue();
        if (typed == oldval)
            return false;
        const std::string refused = rules::CheckTypedName("Name", Utf8(typed), kStationNameLength);
        if (!refused.empty())
        {
            platform::Get().Message(refused, "Corvath", platform::Buttons::Ok,
                                    platform::Icon::Error);
            return false;
        }
        return wxGridCellTextEditor::EndEdit(row, col, grid, oldval, newval);
    }
    wxGridCellEditor* Clone() const override { return new CNameEditor; }
};

wxArrayString Items(const std::vector<std::string>& items)
{
    wxArrayString out;
    for (const std::string& item : items)
        out.Add(Wx(item));
    return out;
}

struct ColumnSpec
{
    const char* heading;
    int width; // in thirtieths of the grid's width
};

const ColumnSpec kColumns[kStationGridColumns] = {
    {"StationID", 3},
    {"Name", 5},
    {"NFDRS Fuel Model", 8},
    {"Use 88 Model", 4},
    {"Slope Class", 4},
    {"Climate Class", 4},
    {"Greenup DOY", 5},
    {"Freeze DOY", 4},
    {"Start KBDI", 4},
    {"Start FM 1000", 5},
    {"Avg Precip", 4},
    {"FM1 = FM10", 4},
    {"Herb Annual", 4},
    {"Deciduous", 4},
    {"Aspect", 4},
    {"Slope Position", 5},
    {"Elevation", 4},
    {"Latitude", 4},
    {"Brush Dormant DOY", 7},
    {"Use Brush Dormant DOY", 8},
    {"Use weighted 10-h sticks", 8},
};

bool IsCheckColumn(int col)
{
    return col == kColUse88 || col == kColFM1Eq10 || col == kColHerbAnnual ||
           col == kColDeciduous || col == kColUseDormant || col == kColUseStick;
}

bool IsDateColumn(int col)
{
    return col == kColGreenup || col == kColFreeze || col == kColDormant;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Station metadata grid

CVRViewCUG::CVRViewCUG(wxWindow* parent, wxWindowID id)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(-1, 120), wxWANTS_CHARS | wxBORDER_SUNKEN)
{
    CreateGrid(0, kStationGridColumns);
    // A list cell takes a pick or a typed entry of its list; other typed text is refused by name.
    gui::RefuseUnlistedText(*this);
}

void CVRViewCUG::OnSetup()
{
    wxGridCellBoolEditor::UseStringValues("1", "0");
    const int w = std::max(GetClientSize().GetWidth(), 600) / 30;
    SetRowLabelSize(0);
    SetColLabelSize(36);
    SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    SetLabelBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // Tab moves on along the row and from the last column to the first of the next row.
    SetTabBehaviour(wxGrid::Tab_Wrap);

    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    for (int col = 0; col < kStationGridColumns; ++col)
    {
        SetColLabelValue(col, Wx(kColumns[col].heading));
        // A column is at least as wide as its heading.
        int heading = dc.GetTextExtent(Wx(kColumns[col].heading)).GetWidth() + 12;
        if (col == kColFuelModel) // and as wide as the longest model's line
            for (const std::string& model : FuelModelChoices())
                heading = std::max(heading, GetTextExtent(Wx(model)).GetWidth() + 28);
        SetColSize(col, std::max(kColumns[col].width * w, heading));
        auto* attr = new wxGridCellAttr;
        int intDigits = 0, fracDigits = 0, decimals = 0; // the digits are checked by the editor
        if (col == kColStationID)
            attr->SetReadOnly(true);
        else if (col == kColName)
            attr->SetEditor(new CNameEditor);
        else if (col == kColFuelModel)
            attr->SetEditor(new CListCellEditor(Items(FuelModelChoices())));
        else if (col == kColSlopeClass)
            attr->SetEditor(new CListCellEditor(Items({"1", "2", "3", "4", "5"})));
        else if (col == kColClimateClass)
            attr->SetEditor(new CListCellEditor(Items({"1", "2", "3", "4"})));
        else if (col == kColAspect)
            attr->SetEditor(
                new CListCellEditor(Items({"0", "1", "2", "3", "4", "5", "6", "7", "8"})));
        else if (col == kColSlopePosition)
            attr->SetEditor(new CListCellEditor(Items({"L", "M", "U"})));
        else if (IsCheckColumn(col))
        {
            attr->SetEditor(new CCheckCellEditor);
            attr->SetRenderer(new wxGridCellBoolRenderer);
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
        else if (IsDateColumn(col))
        {
            attr->SetEditor(
                new CMonthDayCellEditor(fieldtext::MonthDay, {}, Wx(kColumns[col].heading)));
            attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
        }
        else if (NumericColumnDigits(col, intDigits, fracDigits, decimals))
        {
            attr->SetEditor(new CNumericEditor(col, kColumns[col].heading));
            attr->SetRenderer(new wxGridCellFloatRenderer(-1, decimals));
            attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE);
        }
        SetColAttr(col, attr);
    }
    // The identifiers stay in view when the grid scrolls sideways.
    m_leading.Keep(1);
}

void CVRViewCUG::AddRow(const StationGridRow& row)
{
    AppendRows(1);
    const int r = GetNumberRows() - 1;
    for (int col = 0; col < kStationGridColumns; ++col)
        SetCellValue(r, col, Wx(row[col]));
    // Every column as wide as the widest text it shows (the widths above suit another desktop's
    // fonts: a station's name was cut).
    wxClientDC dc(this);
    for (int col = 0; col < kStationGridColumns; ++col)
    {
        const wxGridCellAttrPtr attr = GetOrCreateCellAttrPtr(r, col);
        const int width =
            attr->GetRendererPtr(this, r, col)->GetBestSize(*this, *attr, dc, r, col).x;
        if (GetColSize(col) < width)
            SetColSize(col, width);
    }
    m_leading.Keep(1); // a grid without rows had none to freeze
}

std::vector<StationGridRow> CVRViewCUG::Rows()
{
    if (IsCellEditControlEnabled())
        SaveEditControlValue();
    std::vector<StationGridRow> rows;
    for (int r = 0; r < GetNumberRows(); ++r)
    {
        StationGridRow row;
        for (int col = 0; col < kStationGridColumns; ++col)
            row[col] = Utf8(GetCellValue(r, col));
        rows.push_back(row);
    }
    return rows;
}

std::vector<StationGridRow> CVRViewCUG::CellRows() const
{
    std::vector<StationGridRow> rows;
    for (int r = 0; r < GetNumberRows(); ++r)
    {
        StationGridRow row;
        for (int col = 0; col < kStationGridColumns; ++col)
            row[col] = Utf8(GetCellValue(r, col));
        rows.push_back(row);
    }
    return rows;
}

void CVRViewCUG::ClearRows()
{
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
}

// ---------------------------------------------------------------------------------------------
// Routes of the commands

namespace
{
std::map<int, CCorvathView::Target>& Targets()
{
    static std::map<int, CCorvathView::Target> targets = {
        // Weather > Mireth starts the calculator whatever the form holds.
        {32854, [](CCorvathView&) { StartCalculator(); }},
    };
    return targets;
}
} // namespace

const std::vector<CCorvathView::Route>& CCorvathView::Routes()
{
    using P = Preamble;
    static const std::vector<Route> routes = {
        {32773, P::Save, false},         // Data > Import
        {32817, P::Save, false},         // Data > Stations
        {32772, P::Save, false},         // Data > SIGS
        {32828, P::None, false},         // Data > Agencies
        {32886, P::None, false},         // Data > User Variables > Manage
        {32887, P::Save, false},         // Data > User Variables > Import Data
        {32888, P::ProbeFirst, false},   // Data > User Variables > View Observations
        {32771, P::ValidateSave, false}, // Weather > Climatology
        {32834, P::ValidateSave, false}, // Event Locator
        {32852, P::ValidateSave, false}, // Fire Danger Projections
        {32862, P::ValidateSave, true},  // Hourly Listings
        {32863, P::ValidateSave, true},  // Diurnal Graphs
        {32866, P::ValidateSave, true},  // Weather stream exports
        {32921, P::ValidateSave, false}, // Nelson hourly values (a SIG is refused by the run)
        {32969, P::ValidateSave, true},  // Nelson compare, all
        {32970, P::ValidateSave, true},  // Nelson compare, 1 and 10 hour
        {32967, P::ValidateSave, true},  // Nelson fires analysis, all
        {32968, P::ValidateSave, true},  // Nelson fires analysis, 1 and 10 hour
        {32939, P::ValidateSave, true},  // Hourly Event Locator
        {32984, P::ValidateSave, true},  // SR_SOW Thresholds
        {32985, P::ValidateSave, true},  // Calculated SOW/WetFlag options
        {32986, P::ValidateSave, true},  // Recalculate SR_SOW/SR_WetFlag
        {32796, P::ValidateSave, false}, // Pocket Card
        {32797, P::ValidateSave, false}, // Persistence Probability
        {32798, P::ValidateSave, false}, // Severity List
        {32799, P::ValidateSave, false}, // Severity Summary
        {32800, P::ValidateSave, false}, // Probability Analysis
        {32815, P::ValidateSave, false}, // Daily Listing
        {32785, P::ValidateSave, false}, // Percentile Weather
        {32906, P::ValidateSave, false}, // Fire risk export
        {32830, P::ValidateSave, false}, // Winds
        {32964, P::ValidateSave, false}, // Terms, general
        {32965, P::ValidateSave, false}, // Terms, working set
        {32857, P::ValidateSave, false}, // View Observations > Daily
        {32859, P::ValidateSave, false}, // View Observations > All
        {32854, P::None, false},         // Mireth
        {32934, P::ValidateSave, false}, // Custom Yearly Initialization
        {32818, P::ValidateSave, false}, // Fires > Associations
        {32801, P::None, false},         // Fires > Summary > General
        {32824, P::ValidateSave, false}, // Fires > Summary > Working Set
        {32802, P::ValidateSave, false}, // Fires > Fire Analysis
        {32945, P::None, false},         // Fire Business Candidates
        {32987, P::ValidateSave, false}, // LFI Options, current
        {32988, P::None, false},         // LFI Options, defaults
        {32993, P::ValidateSave, false}, // Statistical cause codes
        {32994, P::ValidateSave, false}, // DOI cause codes
        {32900, P::Validate, false},     // Create new batch
        {32902, P::Validate, false},     // Manage batch list
        {32909, P::ValidateSave, false}, // Interactive batch
        {32891, P::Validate, false},     // Restore previous run settings
        {32905, P::Validate, false},     // Saved run maintenance
    };
    return routes;
}

void CCorvathView::SetCommandTarget(int historicalId, Target target)
{
    if (target)
        Targets()[historicalId] = std::move(target);
    else
        Targets().erase(historicalId);
}

bool CCorvathView::RunCommand(int historicalId)
{
    const auto target = Targets().find(historicalId);
    if (target == Targets().end() || !target->second)
        return false;
    const auto& routes = Routes();
    const auto route = std::find_if(routes.begin(), routes.end(),
                                    [&](const Route& r) { return r.id == historicalId; });
    const Preamble preamble = route == routes.end() ? Preamble::ValidateSave : route->preamble;
    switch (preamble)
    {
    case Preamble::ValidateSave:
        if (!ValidateAndSave())
            return false;
        break;
    case Preamble::Save:
        if (!OnFileSave())
            return false;
        break;
    case Preamble::Validate:
        if (!ValidateWorkingSet())
            return false;
        break;
    case Preamble::None:
    case Preamble::ProbeFirst:
        break;
    }
    // Refusals come after the save, so the form is stored even when the command is refused.
    if (m_pSet)
    {
        const std::string refusal = CommandRefusal(historicalId, m_pSet->m_SIGStation);
        if (!refusal.empty())
        {
            Say(refusal);
            return false;
        }
    }
    target->second(*this);
    return true;
}

void CCorvathView::BindCommands()
{
    for (const Route& route : Routes())
    {
        const int id = cmd::Historical(route.id);
        const int number = route.id;
        if (Targets().count(number))
        {
            Bind(
                wxEVT_MENU, [this, number](wxCommandEvent&) { RunCommand(number); }, id);
            const bool hourly = route.hourly;
            Bind(
                wxEVT_UPDATE_UI,
                [this, hourly](wxUpdateUIEvent& event) { event.Enable(!hourly || m_bHasHourly); },
                id);
        }
        else if (route.preamble == Preamble::ValidateSave)
        {
            // A target that another part of the workbench handles further along the route
            // (the document manager) gets the working set validated and saved first.
            Bind(
                wxEVT_MENU,
                [this](wxCommandEvent& event)
                {
                    if (ValidateAndSave())
                        event.Skip();
                },
                id);
        }
    }
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnFileSave(); }, wxID_SAVE);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, wxID_SAVE);
    // The toolbar's first button (Save As) saves the database under another name here, as
    // File > Save As does; nothing is checked or saved first.
    Bind(
        wxEVT_MENU,
        [](wxCommandEvent&)
        {
            if (CMainFrame* main = CMainFrame::Get())
            {
                wxCommandEvent saveAs(wxEVT_MENU, cmd::ID_FILE_SAVE_AS_DB);
                saveAs.SetEventObject(main);
                main->ProcessWindowEvent(saveAs);
            }
        },
        wxID_SAVEAS);
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, wxID_SAVEAS);
    // File > Close is every window's (CWindowDocManager): it closes the window as its close box
    // does, so that the windows that depend on this database are offered for closing first.
}

// ---------------------------------------------------------------------------------------------
// The view

CCorvathView::~CCorvathView() = default;

CCorvathView* CCorvathView::Of(wxDocument* doc)
{
    if (!doc)
        return nullptr;
    for (auto* node = doc->GetViews().GetFirst(); node; node = node->GetNext())
        if (auto* view = dynamic_cast<CCorvathView*>(node->GetData()))
            return view;
    return nullptr;
}

CDatabase* CCorvathView::Database() const
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(GetDocument());
    return doc ? doc->Database() : nullptr;
}

bool CCorvathView::OnCreate(wxDocument* doc, long flags)
{
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* frame = new CChildFrame(doc, this, CMainFrame::Get(), doc->GetUserReadableName());
    CreateForm(frame);
    SetFrame(frame);
    BindCommands();
    frame->Show(true);
    return true;
}

void CCorvathView::CreateForm(wxWindow* parent)
{
    // The form scrolls where the window is smaller than the form (a 640 by 480 display): every
    // control, the station grid with it, stays at its size and is reached by scrolling (and by
    // Tab, which scrolls the control it moves to into view).
    auto* form = new wxScrolledWindow(parent, 101, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL);
    form->SetScrollRate(8, 8);
    m_form = form;
    wxPanel* p = m_form;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* names = new wxFlexGridSizer(2, 4, 8);
    names->AddGrowableCol(1);
    names->Add(new wxStaticText(p, wxID_ANY, "Database Name:"), 0, wxALIGN_CENTER_VERTICAL);
    m_databaseName = new wxTextCtrl(p, IDC_DATABASE_NAME, wxString(), wxDefaultPosition,
                                    wxDefaultSize, wxTE_READONLY);
    names->Add(m_databaseName, 1, wxEXPAND);
    names->Add(new wxStaticText(p, wxID_ANY, "Description:"), 0, wxALIGN_CENTER_VERTICAL);
    m_description = new wxTextCtrl(p, IDC_DESCRIPTION);
    m_description->SetMaxLength(100);
    names->Add(m_description, 1, wxEXPAND);
    top->Add(names, 0, wxEXPAND | wxALL, 8);

    auto* active = new wxStaticBoxSizer(wxHORIZONTAL, p, "Active Working Set Definition");
    wxWindow* ab = active->GetStaticBox();

    // Left column: the choice, its data years and the period length.
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* station = new wxStaticBoxSizer(wxVERTICAL, ab, "SIG/Station");
    m_station =
        new wxChoice(station->GetStaticBox(), IDC_STATION, wxDefaultPosition, wxSize(240, -1));
    station->Add(m_station, 0, wxEXPAND | wxALL, 2);
    left->Add(station, 0, wxEXPAND | wxBOTTOM, 4);

    auto* years = new wxStaticBoxSizer(wxVERTICAL, ab, "Data Years");
    m_dataYears = years->GetStaticBox();
    auto* yearRow = new wxBoxSizer(wxHORIZONTAL);
    m_startYear =
        new wxTextCtrl(m_dataYears, IDC_START_YEAR, wxString(), wxDefaultPosition, wxSize(64, -1));
    m_startYearSpin = new wxSpinButton(m_dataYears, IDC_START_YEAR_SPIN, wxDefaultPosition,
                                       wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_endYear =
        new wxTextCtrl(m_dataYears, IDC_END_YEAR, wxString(), wxDefaultPosition, wxSize(64, -1));
    m_endYearSpin = new wxSpinButton(m_dataYears, IDC_END_YEAR_SPIN, wxDefaultPosition,
                                     wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    yearRow->Add(m_startYear, 0, wxALIGN_CENTER_VERTICAL);
    yearRow->Add(m_startYearSpin, 0, wxALIGN_CENTER_VERTICAL);
    yearRow->Add(new wxStaticText(m_dataYears, wxID_ANY, "thru"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    yearRow->Add(m_endYear, 0, wxALIGN_CENTER_VERTICAL);
    yearRow->Add(m_endYearSpin, 0, wxALIGN_CENTER_VERTICAL);
    years->Add(yearRow, 0, wxALL, 2);
    m_use78 = new wxCheckBox(m_dataYears, IDC_USE78, "Enable Auxiliary Year Overlays");
    years->Add(m_use78, 0, wxALL, 2);
    left->Add(years, 0, wxEXPAND | wxBOTTOM, 4);

    auto* period = new wxStaticBoxSizer(wxVERTICAL, ab, "Analysis Period Length (Days)");
    wxArrayString lengths;
    for (const char* item : kPeriodLengths)
        lengths.Add(item);
    m_periodLength = new wxChoice(period->GetStaticBox(), IDC_PERIOD_LENGTH, wxDefaultPosition,
                                  wxSize(130, -1), lengths);
    period->Add(m_periodLength, 0, wxALL, 2);
    left->Add(period, 0, wxEXPAND);
    active->Add(left, 0, wxALL, 4);

    // Right column: the annual window and the fire associations.
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* annual = new wxStaticBoxSizer(wxVERTICAL, ab, "Annual Filter (Time of Year)");
    wxWindow* an = annual->GetStaticBox();
    auto* window = new wxFlexGridSizer(2, 4, 12);
    wxArrayString months;
    for (const char* month : kMonthNames)
        months.Add(month);
    m_startMonth = new wxChoice(an, IDC_START_MONTH, wxDefaultPosition, wxSize(130, -1), months);
    m_endMonth = new wxChoice(an, IDC_END_MONTH, wxDefaultPosition, wxSize(130, -1), months);
    // The day boxes take every key: a day is read whole when the form is checked or saved.
    m_startDay = new wxTextCtrl(an, IDC_START_DAY, wxString(), wxDefaultPosition, wxSize(48, -1));
    m_endDay = new wxTextCtrl(an, IDC_END_DAY, wxString(), wxDefaultPosition, wxSize(48, -1));
    m_startDaySpin = new wxSpinButton(an, IDC_START_DAY_SPIN, wxDefaultPosition, wxDefaultSize,
                                      wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_endDaySpin = new wxSpinButton(an, IDC_END_DAY_SPIN, wxDefaultPosition, wxDefaultSize,
                                    wxSP_VERTICAL | wxSP_ARROW_KEYS);
    auto dayBox = [](wxTextCtrl* text, wxSpinButton* spin)
    {
        auto* box = new wxBoxSizer(wxHORIZONTAL);
        box->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        box->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
        return box;
    };
    window->Add(new wxStaticText(an, wxID_ANY, "Month"));
    window->Add(new wxStaticText(an, wxID_ANY, "Day"));
    window->Add(m_startMonth);
    window->Add(dayBox(m_startDay, m_startDaySpin));
    window->Add(new wxStaticText(an, wxID_ANY, "thru"));
    window->AddSpacer(0);
    window->Add(m_endMonth);
    window->Add(dayBox(m_endDay, m_endDaySpin));
    annual->Add(window, 0, wxALL, 4);
    right->Add(annual, 0, wxBOTTOM, 8);
    m_fireAssociations = new wxButton(ab, IDC_FIRE_ASSOCIATIONS, "Fire Associations");
    right->Add(m_fireAssociations, 0);
    auto* overlays = new wxButton(ab, 1173, "Overlay Years"); // kept hidden
    overlays->Hide();
    active->Add(right, 0, wxALL, 4);
    top->Add(active, 0, wxLEFT | wxRIGHT, 8);

    top->Add(new wxStaticText(p, wxID_ANY, "SIG/Station Metadata:"), 0, wxLEFT | wxTOP, 8);
    m_grid = new CVRViewCUG(p, IDC_GRID);
    // The grid's least height is the form's own (68 dialog units: its heading and a few rows).
    m_grid->SetMinSize(wxSize(-1, LeastGridHeight()));
    top->Add(m_grid, 1, wxEXPAND | wxALL, 7);
    p->SetSizer(top);
    form->FitInside();

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_form, 1, wxEXPAND);
    parent->SetSizer(frameSizer);

    // Events of the form.
    m_station->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelchangeStation(); });
    m_periodLength->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_bWorkingSetChanged = true; });
    m_startYear->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeYear(true); });
    m_endYear->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeYear(false); });
    m_startDay->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeDay(true); });
    m_endDay->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeDay(false); });
    m_startMonth->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChangeMonth(true); });
    m_endMonth->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnChangeMonth(false); });
    for (wxSpinButton* spin : {m_startYearSpin, m_endYearSpin, m_startDaySpin, m_endDaySpin})
        spin->Bind(wxEVT_SPIN, &CCorvathView::OnSpin, this);
    m_fireAssociations->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunCommand(32818); });
    m_fireAssociations->Enable(Targets().count(32818) != 0);
    m_form->Bind(wxEVT_SIZE, &CCorvathView::OnSize, this);
}

void CCorvathView::OnSpin(wxSpinEvent& event)
{
    // The spinner sets its buddy's integer.
    wxTextCtrl* buddy = nullptr;
    switch (event.GetId())
    {
    case IDC_START_YEAR_SPIN:
        buddy = m_startYear;
        break;
    case IDC_END_YEAR_SPIN:
        buddy = m_endYear;
        break;
    case IDC_START_DAY_SPIN:
        buddy = m_startDay;
        break;
    case IDC_END_DAY_SPIN:
        buddy = m_endDay;
        break;
    default:
        return;
    }
    buddy->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

void CCorvathView::OnUpdate(wxView*, wxObject*)
{
    if (!m_bInitialised && Database())
        OnInitialUpdate();
}

void CCorvathView::OnInitialUpdate()
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(GetDocument());
    if (!doc || !doc->WorkingSet())
        return;
    m_bInitialised = true;
    m_pSet = doc->WorkingSet();
    m_strDatabaseName = Wx(Database()->GetDatabaseName());
    m_databaseName->ChangeValue(m_strDatabaseName);
    DoDataExchange(false);

    m_form->Layout();
    m_grid->OnSetup();

    m_startYear->ChangeValue(wxString());
    m_endYear->ChangeValue(wxString());
    m_startYearSpin->SetRange(1900, 2099);
    m_endYearSpin->SetRange(1900, 2099);
    m_startDaySpin->SetRange(1, 31);
    m_endDaySpin->SetRange(1, 31);
    m_startDaySpin->SetValue(std::clamp<int>(m_pSet->m_StartDay, 1, 31));
    m_endDaySpin->SetValue(std::clamp<int>(m_pSet->m_EndDay, 1, 31));

    try
    {
        FillStationList();
        ShowInitialSelection();
    }
    catch (const CDBException& e)
    {
        ReportDBException(e);
    }

    const wxString title = doc->GetTitle();
    if (!title.EndsWith(" - Working Set"))
        doc->SetTitle(title + " - Working Set");
    if (GetFrame())
        GetFrame()->SetLabel(doc->GetTitle());

    // The grid's size at start, never below its least height (a window opened smaller than the
    // form gives it none).
    const wxSize grid = m_grid->GetClientSize();
    m_nGridInitWidth = std::max(grid.GetWidth(), 1);
    m_nGridInitHeight = std::max(grid.GetHeight(), LeastGridHeight());
    m_bWorkingSetChanged = false;

    m_formLoaded = ShownForm();
    m_keyLoaded = ShownKey();
    m_watch.Watch(Database(), {"WxStation", "cvrDescription", "cvrSIGS", "cvrSIGCatalog"},
                  [this](const RowChange& change) { OnRowsChanged(change); });
}

bool CCorvathView::DoDataExchange(bool save)
{
    CCorvathSet& s = *m_pSet;
    if (!save)
    {
        m_description->ChangeValue(Wx(s.m_Description));
        auto number = [&](wxTextCtrl* text, long& field)
        { text->ChangeValue(s.IsFieldNull(&field) ? wxString() : wxString::Format("%ld", field)); };
        number(m_startYear, s.m_StartYear);
        number(m_endYear, s.m_EndYear);
        number(m_startDay, s.m_StartDay);
        number(m_endDay, s.m_EndDay);
        m_startMonth->SetStringSelection(Wx(s.m_StartMonth));
        m_endMonth->SetStringSelection(Wx(s.m_EndMonth));
        if (!m_periodLength->SetStringSelection(Wx(s.m_PeriodLength)))
            m_periodLength->SetSelection(wxNOT_FOUND);
        m_use78->SetValue(s.m_Use78);
        return true;
    }
    std::string refusal;
    wxWindow* control = nullptr;
    if (SaveForm(true, refusal, control))
        return true;
    Say(refusal);
    control->SetFocus();
    return false;
}

bool CCorvathView::SaveForm(bool store, std::string& refusal, wxWindow*& control)
{
    CCorvathSet& s = *m_pSet;

    // Every field the form needs is checked before any field is stored: a number field holds a
    // whole number by the number rule that the record's column holds, else a message names the
    // field and its bounds. A blank is never stored: one the user made (the field showed a value
    // when the form was read or last saved) is refused by name like any other text that is no
    // number; a field that showed nothing then (no choice of station yet, nothing stored) and
    // still shows nothing keeps what is stored.
    auto shownBlankWhenRead = [&](std::size_t field)
    { return field < m_formLoaded.size() && m_formLoaded[field].empty(); };
    struct Number
    {
        wxTextCtrl* text;
        long* field;
        const char* label;
        long low, high;
        std::size_t formField; // its place in ShownForm
        long value;
        bool keep;
    };
    Number numbers[] = {
        {m_startYear, &s.m_StartYear, "Start Year", m_nYearLow, m_nYearHigh, 1, 0, false},
        {m_endYear, &s.m_EndYear, "End Year", m_nYearLow, m_nYearHigh, 2, 0, false},
        {m_startDay, &s.m_StartDay, "Start Day", 1, 31, 5, 0, false},
        {m_endDay, &s.m_EndDay, "End Day", 1, 31, 6, 0, false}};
    for (Number& n : numbers)
    {
        const std::string text = Utf8(n.text->GetValue().Strip(wxString::both));
        if (text.empty() && shownBlankWhenRead(n.formField))
        {
            n.keep = true;
            continue;
        }
        double value = 0;
        if (rules::ReadNumber(text, value) == rules::Typed::Number && value == std::trunc(value) &&
            value >= -32768 && value <= 32767)
        {
            n.value = static_cast<long>(value);
            continue;
        }
        std::string message = NotAWholeNumber(text, n.label, n.low, n.high);
        if (message.empty()) // a blank, or a whole number beyond what the column holds
            message = rules::ReadTypedField(n.label, static_cast<double>(n.low),
                                            static_cast<double>(n.high), true, text, value);
        refusal = message;
        control = n.text;
        return false;
    }
    // The lists offer no empty item: a list without a choice shows a stored text that is none of
    // its items (or none stored), which stays as stored.
    struct Choice
    {
        wxChoice* list;
        std::string* field;
        std::size_t formField;
        const char* refusal;
    };
    const Choice choices[] = {
        {m_startMonth, &s.m_StartMonth, 3, "ERROR: Start month can not be blank.\n\n"},
        {m_endMonth, &s.m_EndMonth, 4, "ERROR: End month can not be blank.\n\n"},
        {m_periodLength, &s.m_PeriodLength, 7,
         "ERROR: Analysis period length can not be blank.\n\n"}};
    for (const Choice& c : choices)
        if (c.list->GetSelection() == wxNOT_FOUND && !shownBlankWhenRead(c.formField))
        {
            refusal = c.refusal;
            control = c.list;
            return false;
        }
    if (!store)
        return true;
    s.m_Description = Utf8(m_description->GetValue().Left(100));
    for (const Number& n : numbers)
        if (!n.keep)
        {
            *n.field = n.value;
            s.SetFieldNull(n.field, false);
        }
    for (const Choice& c : choices)
        if (c.list->GetSelection() != wxNOT_FOUND)
            *c.field = Utf8(c.list->GetStringSelection());
    s.m_Use78 = m_use78->GetValue();
    return true;
}

void CCorvathView::FillStationList()
{
    m_station->Clear();
    CDatabase* db = Database();
    if (!db || !m_pSet)
        return;
    const std::string key = m_pSet->m_SIGStation;
    int selection = wxNOT_FOUND;
    for (const StationListItem& item : StationListItems(*db))
    {
        const int index =
            m_station->Append(Wx(item.text), reinterpret_cast<void*>(item.isSig ? 1 : 0));
        if (selection == wxNOT_FOUND && EntryMatchesKey(item.text, item.isSig, key))
            selection = index;
    }
    m_station->SetSelection(selection);
}

void CCorvathView::OnSelchangeStation()
{
    try
    {
        if (!m_bSkipGridSave)
            SaveStationGrid();
        m_bSkipGridSave = false;
        ShowSelection(false);
    }
    catch (const CDBException& e)
    {
        ReportDBException(e);
    }
}

void CCorvathView::Reload(bool saveGrid)
{
    try
    {
        if (saveGrid)
            SaveStationGrid();
        FillStationList();
    }
    catch (const CDBException& e)
    {
        ReportDBException(e);
    }
    m_bSkipGridSave = true;
    OnSelchangeStation();
}

void CCorvathView::ShowInitialSelection()
{
    ShowSelection(true);
}

void CCorvathView::ShowSelection(bool initial)
{
    const int selection = m_station->GetSelection();
    CDatabase* db = Database();
    if (selection == wxNOT_FOUND || !db)
    {
        m_grid->ForceRefresh();
        return;
    }
    platform::BusyCursor busy;
    m_bHasHourly = 0;
    m_gridLoaded.clear();
    const std::string entry = Utf8(m_station->GetString(selection));
    const bool isSig = m_station->GetClientData(selection) != nullptr;
    m_grid->ClearRows();
    DataYears years;
    CSIGStationSet station(db);
    station.Open();
    auto addRow = [&](const std::string& id)
    {
        station.m_strFilter = filters::EqualsText("StationID", filters::StationKey(id));
        station.Requery();
        if (!station.IsEOF())
            m_grid->AddRow(LoadStationGridRow(station));
    };
    if (isSig)
    {
        for (const std::string& member : SigMembers(*db, SigNameOfEntry(entry)))
        {
            const DataYears own = StationDataYears(*db, member);
            years.Add(own.first, own.last);
            addRow(member);
        }
    }
    else
    {
        const std::string id = StationIdOfEntry(entry);
        const DataYears own = StationDataYears(*db, id);
        years.Add(own.first, own.last);
    }
    ApplyDataYears(years, initial);
    if (!isSig)
    {
        const std::string id = StationIdOfEntry(entry);
        m_bHasHourly = StationHasHourly(*db, id) ? 1 : 0;
        addRow(id);
    }
    station.Close();
    m_gridLoaded = m_grid->CellRows();
    m_grid->ForceRefresh();
}

void CCorvathView::ApplyDataYears(const DataYears& years, bool initial)
{
    // The range of the year fields; a choice without data gives the reversed range 2030..0,
    // which every year fails (the spinners keep a range they can hold).
    m_nYearLow = years.first;
    m_nYearHigh = years.last;
    if (!years.Empty())
    {
        m_startYearSpin->SetRange(years.first, years.last);
        m_endYearSpin->SetRange(years.first, years.last);
    }
    if (initial && m_pSet->m_StartYear > 1900 && m_pSet->m_StartYear < 2100 &&
        m_pSet->m_EndYear > 1900 && m_pSet->m_EndYear < 2100)
    {
        m_startYear->ChangeValue(wxString::Format("%ld", m_pSet->m_StartYear));
        m_endYear->ChangeValue(wxString::Format("%ld", m_pSet->m_EndYear));
    }
    const long start = FormWholeNumber(Utf8(m_startYear->GetValue()));
    const long end = FormWholeNumber(Utf8(m_endYear->GetValue()));
    if (start < years.first || start > years.last)
        m_startYear->ChangeValue(wxString::Format("%d", years.first));
    if (end < years.first || end > years.last)
        m_endYear->ChangeValue(wxString::Format("%d", years.last));
    if (!years.Empty())
    {
        m_startYearSpin->SetValue(static_cast<int>(FormWholeNumber(Utf8(m_startYear->GetValue()))));
        m_endYearSpin->SetValue(static_cast<int>(FormWholeNumber(Utf8(m_endYear->GetValue()))));
    }
    m_dataYears->SetLabel(wxString::Format("Data Years (%d - %d)", years.first, years.last));
}

void CCorvathView::OnChangeYear(bool start)
{
    if (!m_bInitialised)
        return;
    wxSpinButton* spin = start ? m_startYearSpin : m_endYearSpin;
    wxTextCtrl* text = start ? m_startYear : m_endYear;
    const std::string message =
        YearFieldMessage(Utf8(text->GetValue()), m_nYearLow, m_nYearHigh, start);
    if (!message.empty())
        Say(message);
    else if (m_nYearLow < m_nYearHigh)
    {
        const long year = FormWholeNumber(Utf8(text->GetValue()));
        if (year >= m_nYearLow && year <= m_nYearHigh)
            spin->SetValue(static_cast<int>(year));
    }
}

void CCorvathView::OnChangeDay(bool start)
{
    if (!m_bInitialised)
        return;
    wxTextCtrl* text = start ? m_startDay : m_endDay;
    const std::string message = DayFieldMessage(Utf8(text->GetValue()), start);
    if (!message.empty())
        Say(message);
    else
        (start ? m_startDaySpin : m_endDaySpin)
            ->SetValue(static_cast<int>(FormWholeNumber(Utf8(text->GetValue()))));
}

void CCorvathView::OnChangeMonth(bool start)
{
    if (!m_bInitialised)
        return;
    // The day box follows its month: a day beyond the month's last (31 in June, 30 in
    // February) becomes that last day, as the run reads it.
    wxTextCtrl* text = start ? m_startDay : m_endDay;
    const long day = FormWholeNumber(Utf8(text->GetValue()));
    const long corrected =
        CorrectedDay(day, Utf8((start ? m_startMonth : m_endMonth)->GetStringSelection()));
    if (day < 1 || corrected == day)
        return;
    text->ChangeValue(wxString::Format("%ld", corrected));
    (start ? m_startDaySpin : m_endDaySpin)->SetValue(static_cast<int>(corrected));
}

bool CCorvathView::ValidateWorkingSet()
{
    WorkingSetForm form;
    form.stationSelected = m_station->GetSelection() != wxNOT_FOUND;
    form.startYear = Utf8(m_startYear->GetValue());
    form.endYear = Utf8(m_endYear->GetValue());
    form.yearLow = m_nYearLow;
    form.yearHigh = m_nYearHigh;
    form.periodLengthSelected = m_periodLength->GetSelection() != wxNOT_FOUND;
    form.startMonthSelected = m_startMonth->GetSelection() != wxNOT_FOUND;
    form.endMonthSelected = m_endMonth->GetSelection() != wxNOT_FOUND;
    form.startDay = Utf8(m_startDay->GetValue());
    form.endDay = Utf8(m_endDay->GetValue());
    form.rows = CheckRows(m_grid->Rows());
    const std::string message = ValidateWorkingSetForm(form);
    if (message.empty())
        return true;
    Say(message);
    return false;
}

void CCorvathView::SaveStationGrid()
{
    CDatabase* db = Database();
    if (!db)
        return;
    const std::vector<StationGridRow> rows = m_grid->Rows();
    if (rows.empty())
        return;
    platform::BusyCursor busy;
    // Only the cells changed since the rows were read are written, onto the rows as stored now.
    const StationSaveResult result = SaveStationGridRows(*db, rows, CurrentYear(), &m_gridLoaded);
    if (result.changed)
        m_bWorkingSetChanged = true;
    // What was written, or refused because its station is gone, is what was read from now on; a
    // row that could not be written keeps its changes for the next save.
    for (const StationGridRow& row : rows)
    {
        const std::string& id = row[kColStationID];
        if (std::find(result.failed.begin(), result.failed.end(), id) != result.failed.end())
            continue;
        for (StationGridRow& loaded : m_gridLoaded)
            if (loaded[kColStationID] == id)
                loaded = row;
    }
    if (!result.written.empty())
        m_watch.Tell("WxStation", result.written);
    if (!result.derived.empty())
        m_watch.Tell("WXObs", result.derived);
    if (!result.failed.empty() || !result.missing.empty())
        platform::ShowWarning(StationSaveFailureMessage(result));
}

bool CCorvathView::OnFileSave()
{
    auto* doc = dynamic_cast<CDatabaseDocument*>(GetDocument());
    if (!doc || !doc->WorkingSet() || doc->WorkingSet() != m_pSet)
        return false;
    CCorvathSet& s = *m_pSet;
    SaveStationGrid();

    const long startYear = s.m_StartYear, endYear = s.m_EndYear;
    const long startDay = s.m_StartDay, endDay = s.m_EndDay;
    const std::string startMonth = s.m_StartMonth, endMonth = s.m_EndMonth;
    bool wrote = false;
    try
    {
        const bool added = s.IsEOF();
        if (added)
            s.AddNew();
        else
            s.Edit();
        if (!DoDataExchange(true))
        {
            s.CancelUpdate();
            return false;
        }
        wrote |= s.Update();
        if (added)
            s.Requery();
    }
    catch (const CDBException& e)
    {
        if (s.GetEditMode() != CRecordset::noMode)
            s.CancelUpdate();
        ReportDBException(e);
        return false;
    }
    if (startYear != s.m_StartYear || endYear != s.m_EndYear || startDay != s.m_StartDay ||
        endDay != s.m_EndDay || startMonth != s.m_StartMonth || endMonth != s.m_EndMonth)
        m_bWorkingSetChanged = true;

    try
    {
        const int selection = m_station->GetSelection();
        if (m_station->GetCount() > 0 && selection != wxNOT_FOUND)
        {
            s.Edit();
            s.m_SIGStation = WorkingSetKeyOfEntry(Utf8(m_station->GetString(selection)));
            wrote |= s.Update();
        }
        const long start = CorrectedDay(s.m_StartDay, s.m_StartMonth);
        if (start != s.m_StartDay)
        {
            s.Edit();
            s.m_StartDay = start;
            wrote |= s.Update();
        }
        const long end = CorrectedDay(s.m_EndDay, s.m_EndMonth);
        if (end != s.m_EndDay)
        {
            s.Edit();
            s.m_EndDay = end;
            wrote |= s.Update();
        }
    }
    catch (const CDBException& e)
    {
        if (s.GetEditMode() != CRecordset::noMode)
            s.CancelUpdate();
        ReportDBException(e);
        if (wrote)
            m_watch.Tell("cvrDescription", {std::to_string(s.GetCurrentRowId())});
        return false;
    }
    m_formLoaded = ShownForm();
    m_keyLoaded = ShownKey();
    if (wrote)
        m_watch.Tell("cvrDescription", {std::to_string(s.GetCurrentRowId())});
    return true;
}

void CCorvathView::OnRowsChanged(const RowChange& change)
{
    if (!m_bInitialised || !m_pSet)
        return;
    // A group made, edited or deleted, its members changed, or stations added or removed (a
    // notice for the whole station table): the choice and the grid are built again.
    if (change.IsTable("cvrSIGS") || change.IsTable("cvrSIGCatalog") ||
        (change.IsTable("WxStation") && change.WholeTable()))
    {
        RebuildKeepingEdits();
        return;
    }
    if (change.IsTable("WxStation"))
    {
        // A station of the choice renamed elsewhere (the batch window's working-set grid, the
        // station editor): the choice lists it under its new name.
        for (unsigned int i = 0; i < m_station->GetCount(); ++i)
            if (m_station->GetClientData(i) == nullptr &&
                change.Touches(WorkingSetKeyOfEntry(Utf8(m_station->GetString(i)))))
            {
                RebuildKeepingEdits();
                return;
            }
        for (const StationGridRow& row : m_gridLoaded)
            if (change.Touches(row[kColStationID]))
            {
                RefreshGridRows();
                break;
            }
    }
    else if (change.IsTable("cvrDescription") &&
             change.Touches(std::to_string(m_pSet->GetCurrentRowId())))
        RefreshForm();
}

void CCorvathView::RebuildKeepingEdits()
{
    if (!Database())
        return;
    const std::vector<StationGridRow> shown = m_grid->CellRows();
    const std::vector<StationGridRow> loaded = m_gridLoaded;
    const int selected = m_station->GetSelection();
    const std::string key = ShownKey();
    const bool sig = selected != wxNOT_FOUND && m_station->GetClientData(selected) != nullptr;
    try
    {
        FillStationList();
        // The station or SIG shown stays chosen while it is still listed (the choice may not be
        // stored), under its name as stored now.
        if (!key.empty())
            for (unsigned int i = 0; i < m_station->GetCount(); ++i)
                if ((m_station->GetClientData(i) != nullptr) == sig &&
                    EntryMatchesKey(Utf8(m_station->GetString(i)), sig, key))
                {
                    m_station->SetSelection(static_cast<int>(i));
                    break;
                }
        if (m_station->GetSelection() == wxNOT_FOUND)
        {
            m_grid->ClearRows();
            m_gridLoaded.clear();
            m_grid->ForceRefresh();
            return;
        }
        ShowSelection(false);
    }
    catch (const CDBException& e)
    {
        ReportDBException(e);
        return;
    }
    if (shown.size() != loaded.size())
        return;
    const std::vector<StationGridRow> stored = m_gridLoaded;
    for (std::size_t r = 0; r < stored.size(); ++r)
        for (std::size_t old = 0; old < shown.size(); ++old)
            if (loaded[old][kColStationID] == stored[r][kColStationID])
            {
                const StationGridRow kept = KeptEdits(loaded[old], shown[old], stored[r]);
                for (int col = 0; col < kStationGridColumns; ++col)
                    if (kept[col] != stored[r][col])
                        m_grid->SetCellValue(static_cast<int>(r), col, Wx(kept[col]));
                break;
            }
    m_grid->ForceRefresh();
}

void CCorvathView::RefreshGridRows()
{
    CDatabase* db = Database();
    if (!db)
        return;
    // The cells as they hold them: a value being typed stays in its editor and is stored as a
    // change of the user's when the editor closes.
    const std::vector<StationGridRow> shown = m_grid->CellRows();
    if (shown.size() != m_gridLoaded.size())
        return;
    CSIGStationSet station(db);
    for (std::size_t r = 0; r < shown.size(); ++r)
    {
        station.m_strFilter =
            filters::EqualsText("StationID", filters::StationKey(shown[r][kColStationID]));
        if (station.IsOpen())
            station.Requery();
        else
            station.Open();
        if (station.IsEOF())
            continue; // gone: the next save says so
        const StationGridRow stored = ReadStationGridRow(station);
        const StationGridRow kept = KeptEdits(m_gridLoaded[r], shown[r], stored);
        for (int col = 0; col < kStationGridColumns; ++col)
            if (kept[col] != shown[r][col])
                m_grid->SetCellValue(static_cast<int>(r), col, Wx(kept[col]));
        m_gridLoaded[r] = stored;
    }
    m_grid->ForceRefresh();
}

std::vector<std::string> CCorvathView::ShownForm() const
{
    auto trimmed = [](const wxTextCtrl* text)
    { return Utf8(text->GetValue().Strip(wxString::both)); };
    return {Utf8(m_description->GetValue()),
            trimmed(m_startYear),
            trimmed(m_endYear),
            Utf8(m_startMonth->GetStringSelection()),
            Utf8(m_endMonth->GetStringSelection()),
            trimmed(m_startDay),
            trimmed(m_endDay),
            Utf8(m_periodLength->GetStringSelection()),
            m_use78->GetValue() ? "1" : "0"};
}

std::vector<std::string> CCorvathView::RecordForm() const
{
    const CCorvathSet& s = *m_pSet;
    auto number = [&](const long& field)
    { return s.IsFieldNull(&field) ? std::string() : std::to_string(field); };
    return {s.m_Description.substr(0, 100),
            number(s.m_StartYear),
            number(s.m_EndYear),
            s.m_StartMonth,
            s.m_EndMonth,
            number(s.m_StartDay),
            number(s.m_EndDay),
            s.m_PeriodLength,
            s.m_Use78 ? "1" : "0"};
}

void CCorvathView::ShowFormField(std::size_t field, const std::string& text)
{
    wxTextCtrl* const texts[] = {m_description, m_startYear, m_endYear, nullptr, nullptr,
                                 m_startDay,    m_endDay,    nullptr,   nullptr};
    wxChoice* const choices[] = {nullptr, nullptr, nullptr,        m_startMonth, m_endMonth,
                                 nullptr, nullptr, m_periodLength, nullptr};
    if (field >= std::size(texts))
        return;
    if (texts[field])
        texts[field]->ChangeValue(Wx(text));
    else if (choices[field])
    {
        if (!choices[field]->SetStringSelection(Wx(text)))
            choices[field]->SetSelection(wxNOT_FOUND);
    }
    else
        m_use78->SetValue(text == "1");
}

std::string CCorvathView::ShownKey() const
{
    const int selection = m_station->GetSelection();
    return selection == wxNOT_FOUND ? std::string()
                                    : WorkingSetKeyOfEntry(Utf8(m_station->GetString(selection)));
}

void CCorvathView::RefreshForm()
{
    m_pSet->Requery();
    if (m_pSet->IsEOF())
        return;
    const std::vector<std::string> shown = ShownForm();
    const std::vector<std::string> stored = RecordForm();
    const std::vector<std::string> kept = KeptEdits(m_formLoaded, shown, stored);
    for (std::size_t field = 0; field < kept.size(); ++field)
        if (kept[field] != shown[field])
            ShowFormField(field, kept[field]);
    m_formLoaded = stored;
    // Another choice stored (a restored run) while this form still shows the one it read: the
    // stored one is shown with its stations; the rows of the choice it replaced are not written
    // back, as after the restore command.
    const std::string key = ShownKey();
    if (key == m_keyLoaded && key != m_pSet->m_SIGStation)
    {
        for (unsigned int i = 0; i < m_station->GetCount(); ++i)
            if (EntryMatchesKey(Utf8(m_station->GetString(i)),
                                m_station->GetClientData(i) != nullptr, m_pSet->m_SIGStation))
            {
                m_station->SetSelection(static_cast<int>(i));
                m_bSkipGridSave = true;
                OnSelchangeStation();
                break;
            }
    }
    m_keyLoaded = m_pSet->m_SIGStation;
}

bool CCorvathView::ValidateAndSave()
{
    return ValidateWorkingSet() && OnFileSave();
}

void CCorvathView::OnActivateView(bool activate, wxView*, wxView*)
{
    if (!activate && m_bSaveOnDeactivate && m_bInitialised && !m_bLeaveUnsaved)
        OnFileSave();
    // The active database's folder is where reports, state files and file dialogs go.
    if (auto* doc = dynamic_cast<CDatabaseDocument*>(GetDocument()))
        if (!doc->m_strFolder.empty())
            AppState().m_strDatabaseFolder = doc->m_strFolder;
}

void CCorvathView::StoreBeforeClose()
{
    if (m_bSaveOnDeactivate && m_bInitialised && !m_bLeaveUnsaved)
        OnFileSave();
    m_bInitialised = false;
}

bool CCorvathView::ReadyToClose()
{
    if (!m_bInitialised || !m_bSaveOnDeactivate || m_bLeaveUnsaved || !m_pSet)
        return true;
    std::string refusal;
    wxWindow* control = nullptr;
    if (SaveForm(false, refusal, control))
        return true;
    while (!refusal.empty() && refusal.back() == '\n')
        refusal.pop_back();
    if (platform::AskYesNoDefaultNo(refusal + "\n\nThe working set cannot be saved as the form "
                                              "shows it.\nClose without saving it? Every change "
                                              "made to it since it was last saved is lost.\n"
                                              "(No: the window stays open to correct it.)"))
    {
        m_bLeaveUnsaved = true;
        return true;
    }
    if (control)
    {
        control->SetFocus();
        if (auto* text = dynamic_cast<wxTextCtrl*>(control))
            text->SelectAll();
    }
    return false;
}

bool CCorvathView::OnClose(bool deleteWindow)
{
    // The form is stored before the database closes.
    StoreBeforeClose();
    if (!wxView::OnClose(deleteWindow))
        return false;
    m_pSet = nullptr;
    Activate(false);
    return true;
}

void CCorvathView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The grid fills the window below the fields but never becomes smaller than at start; the
    // form scrolls to it where the window is smaller.
    if (m_nGridInitWidth > 0 && m_nGridInitHeight > 0 &&
        m_grid->GetMinSize() != wxSize(m_nGridInitWidth, m_nGridInitHeight))
    {
        m_grid->SetMinSize(wxSize(m_nGridInitWidth, m_nGridInitHeight));
        if (auto* form = dynamic_cast<wxScrolledWindow*>(m_form))
            form->FitInside();
    }
}

int CCorvathView::LeastGridHeight() const
{
    return m_form ? m_form->ConvertDialogToPixels(wxSize(0, 68)).GetHeight() : 0;
}
