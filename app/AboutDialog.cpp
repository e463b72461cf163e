#include "AboutDialog.h"

#include "gui/core/AppServices.h"
#include "gui/core/AppState.h"
#include "platform/Platform.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace
{
constexpr int ID_OPEN_GUIDE = 1605;
}

CAboutDlg::CAboutDlg(wxWindow* parent) : CBaseDialog(parent, wxID_ANY, "About Corvath")
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticBitmap(this, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
             0, wxALL, 10);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(this, wxID_ANY, "Corvath "));
    line->Add(new wxStaticText(this, 1610, wxString::Format("%s", corvath::kVersionText)));
    texts->Add(line, 0, wxTOP, 10);
    texts->Add(new wxStaticText(this, wxID_ANY,
                                "The program guide, CVR_42.pdf, opens in the desktop's viewer."),
               0, wxTOP, 10);
    top->Add(texts, 1, wxRIGHT | wxEXPAND, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_OPEN_GUIDE, "Open &Guide"), 0, wxRIGHT, 10);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CAboutDlg::OnOpenGuide, this, ID_OPEN_GUIDE);
    CentreOnParent();
}

void CAboutDlg::OnOpenGuide(wxCommandEvent&)
{
    OpenProgramDocument("CVR_42.pdf");
}

bool OpenProgramDocument(const std::string& fileName)
{
    const std::filesystem::path path = corvath::AppState().m_strProgramFolder / fileName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        platform::ShowError("Error: File does not exist:\n" + path.string());
        return false;
    }
    if (!wxLaunchDefaultApplication(wxString::FromUTF8(path.string())))
    {
        platform::ShowError("Error: No viewer could be started for the file:\n" + path.string());
        return false;
    }
    return true;
}
