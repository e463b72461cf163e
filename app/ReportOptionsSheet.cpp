#include "ReportOptionsSheet.h"

#include "ConnectionWindows.h"
#include "MainFrame.h"
#include "gui/core/AppServices.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace
{
constexpr int kIdOK = 1166;
constexpr int kIdClose = 1167;
// Room around a tab label: the toolkit's padding and border, at 96 dots per inch.
constexpr int kTabPadding = 40;

// The options row, when the set is open and has one.
bool AtOptionsRow(CReportOptionsSet* options)
{
    if (!options || !options->IsOpen())
        return false;
    if (options->IsBOF() && options->IsEOF())
        return false;
    options->MoveFirst();
    return !options->IsEOF();
}
} // namespace

// ---- header page ----

CReportHeaderProp::CReportHeaderProp(wxWindow* parent, CReportOptionsSet* options)
    : wxPanel(parent, wxID_ANY), m_pOptions(options)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_workingSet = new wxCheckBox(this, 1095, "Working set information");
    m_annualFilter = new wxCheckBox(this, 1455, "Annual Filter dates");
    m_sigStation = new wxCheckBox(this, 1006, "SIG / Station metadata");
    for (wxCheckBox* box : {m_workingSet, m_annualFilter, m_sigStation})
        sizer->Add(box, 0, wxALL, 8);
    SetSizer(sizer);
}

void CReportHeaderProp::LoadOptions()
{
    if (!AtOptionsRow(m_pOptions))
        return;
    m_workingSet->SetValue(m_pOptions->m_WorkingSet);
    m_annualFilter->SetValue(m_pOptions->m_AnnualFilter);
    m_sigStation->SetValue(m_pOptions->m_SIGStation);
}

void CReportHeaderProp::Apply()
{
    if (!AtOptionsRow(m_pOptions))
        return;
    m_pOptions->Edit();
    m_pOptions->m_WorkingSet = m_workingSet->GetValue();
    m_pOptions->m_AnnualFilter = m_annualFilter->GetValue();
    m_pOptions->m_SIGStation = m_sigStation->GetValue();
    m_pOptions->Update();
}

// ---- delimiter page ----

CReportDelimiterProp::CReportDelimiterProp(wxWindow* parent, CReportOptionsSet* options)
    : wxPanel(parent, wxID_ANY), m_pOptions(options)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Delimiter for data exports");
    const int ids[4] = {1462, 1467, 1464, 1465};
    const char* labels[4] = {"Spaces (fixed width)", "Tabs", "Commas ( , )", "Pipes ( | )"};
    for (int i = 0; i < 4; ++i)
    {
        m_buttons[i] = new wxRadioButton(box->GetStaticBox(), ids[i], labels[i], wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        box->Add(m_buttons[i], 0, wxALL, 6);
    }
    // The toolkit always keeps one button of a group on: a hidden fifth one stands for none.
    m_none = new wxRadioButton(box->GetStaticBox(), wxID_ANY, wxString());
    m_none->Hide();
    m_none->SetValue(true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxALL | wxEXPAND, 8);
    SetSizer(sizer);
}

int CReportDelimiterProp::SelectedCode() const
{
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i]->GetValue())
            return i;
    return -1;
}

void CReportDelimiterProp::LoadOptions()
{
    if (!AtOptionsRow(m_pOptions))
        return;
    switch (m_pOptions->m_Delimiter)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        m_buttons[m_pOptions->m_Delimiter]->SetValue(true);
        break;
    case 4:
        m_buttons[3]->SetValue(true);
        break;
    default:
        // An unknown code selects nothing.
        break;
    }
    m_shownCode = SelectedCode();
}

void CReportDelimiterProp::Apply()
{
    if (!AtOptionsRow(m_pOptions))
        return;
    m_pOptions->Edit();
    // Only a button the user chose changes the code.
    const int code = SelectedCode();
    if (code >= 0 && code != m_shownCode)
        m_pOptions->m_Delimiter = code;
    m_pOptions->Update();
}

// ---- sheet ----

CReportPropSheet::CReportPropSheet(wxWindow* parent, int /*firstPage*/, CDatabase* database,
                                   CMainFrame* owner)
    : CBaseDialog(parent, wxID_ANY, "Report Detail Options", wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE),
      m_options(std::make_unique<CReportOptionsSet>(database)), m_owner(owner), m_database(database)
{
    if (database)
    {
        try
        {
            m_options->Open();
        }
        catch (const std::exception& error)
        {
            corvath::ReportDBException(error);
        }
        RegisterConnectionWindow(this, database);
    }

    m_book = new wxNotebook(this, wxID_ANY);
    m_headerPage = new CReportHeaderProp(m_book, m_options.get());
    m_delimiterPage = new CReportDelimiterProp(m_book, m_options.get());
    m_book->AddPage(m_headerPage, "Report Headers to Include...", true);
    m_book->AddPage(m_delimiterPage, "Delimiter");
    m_book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CReportPropSheet::OnPageChanged, this);
    // The pages are narrower than their tabs: the sheet is made wide enough to show every tab,
    // with room for the padding and border the toolkit draws around each label.
    int tabsWidth = 0;
    for (size_t page = 0; page < m_book->GetPageCount(); ++page)
        tabsWidth += m_book->GetTextExtent(m_book->GetPageText(page)).GetWidth() +
                     m_book->FromDIP(kTabPadding);
    m_book->SetMinSize(wxSize(std::max(m_book->GetBestSize().GetWidth(), tabsWidth), -1));

    // OK and Close to the right of the pages.
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, kIdOK, "OK"), 0, wxALL | wxEXPAND, 5);
    buttons->Add(new wxButton(this, kIdClose, "Close"), 0, wxALL | wxEXPAND, 5);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_book, 1, wxALL | wxEXPAND, 6);
    sizer->Add(buttons, 0, wxTOP | wxRIGHT, 20);
    SetSizerAndFit(sizer);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kIdOK);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnCloseButton(); }, kIdClose);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCloseButton(); });

    // The header page is the one shown first.
    m_headerShown = true;
    m_headerPage->LoadOptions();
}

CReportPropSheet::~CReportPropSheet()
{
    // Also when the window goes with its parent rather than through Destroy (a main frame
    // already on its way out is left alone).
    if (m_owner && CMainFrame::Get() == m_owner && m_owner->m_pReportSheet == this)
        m_owner->m_pReportSheet = nullptr;
    UnregisterConnectionWindow(this);
    if (m_options && m_options->IsOpen())
        m_options->Close();
}

bool CReportPropSheet::Destroy()
{
    UnregisterConnectionWindow(this);
    if (m_options && m_options->IsOpen())
        m_options->Close();
    if (m_owner && m_owner->m_pReportSheet == this)
        m_owner->m_pReportSheet = nullptr;
    return wxDialog::Destroy();
}

void CReportPropSheet::ShowPage(int index)
{
    m_book->SetSelection(static_cast<std::size_t>(index));
}

void CReportPropSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    // A page's options load when it is shown for the first time.
    if (event.GetSelection() == 1 && !m_delimiterShown)
    {
        m_delimiterShown = true;
        m_delimiterPage->LoadOptions();
    }
    else if (event.GetSelection() == 0 && !m_headerShown)
    {
        m_headerShown = true;
        m_headerPage->LoadOptions();
    }
    event.Skip();
}

void CReportPropSheet::OnOK()
{
    try
    {
        // Only pages that were shown write their columns; each is an edit of its own.
        if (m_headerShown)
            m_headerPage->Apply();
        if (m_delimiterShown)
            m_delimiterPage->Apply();
    }
    catch (const std::exception& error)
    {
        // The sheet stays open with the user's choices.
        corvath::ReportDBException(error);
        return;
    }
    Destroy();
}

void CReportPropSheet::OnCloseButton()
{
    Destroy();
}

CReportPropSheet* ShowReportOptionsSheet(CMainFrame* owner, CDatabase* database, wxWindow* parent)
{
    if (owner && owner->m_pReportSheet)
    {
        auto* open = dynamic_cast<CReportPropSheet*>(owner->m_pReportSheet);
        if (!open || !database || open->Database() == database)
        {
            owner->m_pReportSheet->Raise();
            return open;
        }
        // Open on another database: it goes as its Close button takes it (nothing stored), and
        // the command's database gets a sheet of its own.
        open->Destroy();
    }
    auto* sheet = new CReportPropSheet(parent ? parent : owner, 0, database, owner);
    if (owner)
        owner->m_pReportSheet = sheet;
    sheet->Show();
    return sheet;
}
