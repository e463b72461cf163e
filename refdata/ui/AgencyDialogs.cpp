/*
 * Runs four agency levels from one list class, with a table of texts, control ids and cascade
 * steps that sets the levels apart. A list entry carries its database id as client data; New, Edit
 * and Delete act on that id, and the child button passes it on as the parent id of the next
 * level's dialog. The editors check and save the input themselves and end with wxID_OK only after
 * the save returned, which is the sign for the list to read its entries again. Database exceptions
 * are caught in the handler or fill that meets them and shown as a message.
 */
#include "refdata/ui/AgencyDialogs.h"

#include "db/Database.h"
#include "db/RowNotices.h"
#include "platform/Platform.h"
#include "refdata/RefSql.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Texts are UTF-8 in the data layer and wxString in the controls; Wx and Utf8 are the two
// crossings, so that names with accents survive the trip in both directions.
wxString Wx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// What differs between the levels. A null childLabel marks the last level: the constructor then
// makes no child button, and childId goes unused.
struct LevelTexts
{
    const char* title; // "%s" is the parent's text
    const char* listLabel;
    const char* childLabel; // none for subunits
    int listId;
    int childId;
    int offset; // cascade step, 1 per level
};

// The switch has no default label, so a compiler can warn when a level is added without its texts;
// the return after it covers a value outside the enumeration.
LevelTexts TextsOf(AgencyLevel level)
{
    switch (level)
    {
    case AgencyLevel::Agency:
        return {"Agencies", "Custom Agencies:", "Regions", 1202, 1201, 0};
    case AgencyLevel::Region:
        return {"Create/Edit/Delete Regions for %s", "Regions:", "Units", 1206, 1205, 1};
    case AgencyLevel::Unit:
        return {"Create/Edit/Delete Units for %s", "Units:", "Subunits", 1209, 1210, 2};
    case AgencyLevel::Subunit:
        return {"Create/Edit/Delete Subunits for %s", "Subunits:", nullptr, 1211, 0, 3};
    }
    return {"", "", nullptr, 0, 0, 0};
}

// Called from the base-class initialiser, before any member exists, and so a free function.
// Replace puts the parent's text in as it is, so a percent sign in a name is not read as a format;
// the agency title has no "%s" and ignores the parent text.
wxString Title(AgencyLevel level, const std::string& parentText)
{
    wxString title = TextsOf(level).title;
    title.Replace("%s", Wx(parentText));
    return title;
}

// For input that a check refuses, under the application's title. Failures of the database go
// through platform::ShowError instead.
void ShowError(const std::string& text)
{
    platform::Get().Message(text, "Corvath", platform::Buttons::Ok, platform::Icon::Error);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The list of a level

CAgencyLevelDialog::CAgencyLevelDialog(wxWindow* parent, CDatabase& db, AgencyLevel level,
                                       const std::string& parentText, long parentId)
    : CBaseDialog(parent, wxID_ANY, Title(level, parentText)), m_db(db), m_level(level),
      m_parentId(parentId)
{
    const LevelTexts texts = TextsOf(level);
    auto* content = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, texts.listLabel), 0, wxBOTTOM, Margin() / 3);
    // Single selection: Edit, Delete and the child button each work on one entry.
    m_list = new wxListBox(this, texts.listId, wxDefaultPosition, wxSize(260, 220), 0, nullptr,
                           wxLB_SINGLE);
    left->Add(m_list, 1, wxEXPAND);
    content->Add(left, 1, wxEXPAND | wxRIGHT, Margin());

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(this, IDC_NEW, "New");
    auto* edit = new wxButton(this, IDC_EDIT, "Edit");
    auto* remove = new wxButton(this, IDC_DELETE, "Delete");
    buttons->AddSpacer(Margin());
    for (wxButton* b : {add, edit, remove})
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, Margin() / 2);
    if (texts.childLabel)
    {
        auto* child = new wxButton(this, texts.childId, texts.childLabel);
        buttons->AddSpacer(Margin());
        buttons->Add(child, 0, wxEXPAND);
        // The lambdas bound here and below capture this; the buttons are children of the dialog
        // and are destroyed with it, so no click can reach a dead dialog.
        child->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChild(); });
    }
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND);
    content->Add(buttons, 0, wxEXPAND);

    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); });
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    // A double click does the same as the Edit button.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEdit(); });
    // There is no Cancel button, so Escape is sent to OK. Nothing is lost by it, as edits and
    // deletions were written when they were made.
    SetEscapeId(wxID_OK);

    FinishLayout(content, nullptr, m_list);
    // The levels open cascaded over the one that opened them.
    if (texts.offset > 0)
        Move(GetPosition() + wxPoint(10 * texts.offset, 6 * texts.offset));
    FillList();
}

// Reads the level again from the database and rebuilds the list, which also clears the selection;
// a caller that wants an entry selected must set it afterwards. When the read fails, the old
// entries are already gone and the list stays empty.
void CAgencyLevelDialog::FillList()
{
    m_list->Clear();
    try
    {
        for (const refdata::AgencyEntry& entry :
             refdata::AgencyLevelEntries(m_db, m_level, m_parentId))
            m_list->Append(Wx(entry.name), reinterpret_cast<void*>(entry.id));
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
}

// Tells the user itself when nothing is selected, so callers just return on false. In that case id
// and text are left untouched.
bool CAgencyLevelDialog::Selected(long& id, std::string& text) const
{
    const int selection = m_list->GetSelection();
    if (selection == wxNOT_FOUND)
    {
        platform::Get().Message(refdata::NoSelectionMessage(m_level));
        return false;
    }
    id = static_cast<long>(reinterpret_cast<std::intptr_t>(m_list->GetClientData(selection)));
    text = Utf8(m_list->GetString(selection));
    return true;
}

namespace
{
// Picks the editor: an agency has a name alone, the levels below it a code and a name. The id is
// the new entry's when adding and the existing one's when editing. Returns the modal result,
// wxID_OK after a save.
int RunEditor(wxWindow* parent, CDatabase& db, AgencyLevel level, bool adding, long id,
              long parentId)
{
    if (level == AgencyLevel::Agency)
    {
        CNewAgencyDialog editor(parent, db, adding, id);
        return editor.ShowModal();
    }
    CCodeNameDialog editor(parent, db, level, adding, id, parentId);
    return editor.ShowModal();
}
} // namespace

void CAgencyLevelDialog::OnNew()
{
    long id = 0;
    try
    {
        // The id is fetched before the editor opens, so a database failure is shown before the
        // user has typed anything. Cancelling the editor writes nothing under this id.
        id = NextAgencyLevelId(m_db, m_level);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return;
    }
    if (RunEditor(this, m_db, m_level, true, id, m_parentId) == wxID_OK)
    {
        FillList();
        // Selects the last entry of the refilled list. With an empty list this is 0 - 1 = -1,
        // which is wxNOT_FOUND and selects nothing.
        m_list->SetSelection(static_cast<int>(m_list->GetCount()) - 1);
    }
}

void CAgencyLevelDialog::OnEdit()
{
    long id = 0;
    std::string text;
    if (!Selected(id, text))
        return;
    // Remembered before the editor runs, because FillList clears the selection. It is a position,
    // not an id, and is checked against the new count in case the list has become shorter.
    const int selection = m_list->GetSelection();
    if (RunEditor(this, m_db, m_level, false, id, m_parentId) == wxID_OK)
    {
        FillList();
        if (selection < static_cast<int>(m_list->GetCount()))
            m_list->SetSelection(selection);
    }
}

// Asks before deleting and names what hangs on the entry. Any answer but Yes leaves the database
// and the list as they were.
void CAgencyLevelDialog::OnDelete()
{
    long id = 0;
    std::string text;
    if (!Selected(id, text))
        return;
    try
    {
        // The dependents are looked up first because the question quotes them.
        const refdata::AgencyDependents dependents = refdata::DependentsOf(m_db, m_level, id);
        if (platform::Get().Message(refdata::DeleteLevelQuestion(m_level, text, dependents),
                                    "Corvath", platform::Buttons::YesNo,
                                    platform::Icon::Question) != platform::Answer::Yes)
            return;
        // Made after the question, so the user answers with a normal cursor. It ends with the try
        // block, before an error message is shown or the list is filled.
        platform::BusyCursor busy;
        refdata::DeleteAgencyLevel(m_db, m_level, id);
        // The fires and associations filed under the level went with it.
        for (const char* table : {"Fire", "cvrFireAssociations"})
            RowsChanged(&m_db, table);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
    }
    // Runs after a failure as well, so the list shows what the database really holds.
    FillList();
}

// Opens the next level modally on top of this one. The selected entry's text goes into the child's
// title and its id becomes the child's parent id, so the child lists and adds entries under that
// entry.
void CAgencyLevelDialog::OnChild()
{
    long id = 0;
    std::string text;
    if (!Selected(id, text))
        return;
    switch (m_level)
    {
    case AgencyLevel::Agency:
    {
        CRegionsDialog regions(this, m_db, text, id);
        regions.ShowModal();
        break;
    }
    case AgencyLevel::Region:
    {
        CUnitsDialog units(this, m_db, text, id);
        units.ShowModal();
        break;
    }
    case AgencyLevel::Unit:
    {
        CSubunitsDialog subunits(this, m_db, text, id);
        subunits.ShowModal();
        break;
    }
    case AgencyLevel::Subunit:
        break;
    }
}

// The top level has no parent, hence the empty text and the parent id 0.
CAgencyDialog::CAgencyDialog(wxWindow* parent, CDatabase& db)
    : CAgencyLevelDialog(parent, db, AgencyLevel::Agency, std::string(), 0)
{
}

CRegionsDialog::CRegionsDialog(wxWindow* parent, CDatabase& db, const std::string& agencyName,
                               long agencyId)
    : CAgencyLevelDialog(parent, db, AgencyLevel::Region, agencyName, agencyId)
{
}

CUnitsDialog::CUnitsDialog(wxWindow* parent, CDatabase& db, const std::string& regionText,
                           long regionId)
    : CAgencyLevelDialog(parent, db, AgencyLevel::Unit, regionText, regionId)
{
}

CSubunitsDialog::CSubunitsDialog(wxWindow* parent, CDatabase& db, const std::string& unitText,
                                 long unitId)
    : CAgencyLevelDialog(parent, db, AgencyLevel::Subunit, unitText, unitId)
{
}

// ---------------------------------------------------------------------------------------------
// Editors

CNewAgencyDialog::CNewAgencyDialog(wxWindow* parent, CDatabase& db, bool adding, long id)
    : CBaseDialog(parent, wxID_ANY, "Enter Agency Name"), m_db(db), m_bAdding(adding), m_id(id)
{
    auto* content = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Agency Name (1 - 12 chars):"), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, Margin() / 2);
    m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxSize(160, -1));
    m_name->SetMaxLength(50);
    row->Add(m_name, 1);
    content->Add(row, 0, wxEXPAND | wxBOTTOM, Margin());
    content->Add(new wxStaticText(this, wxID_ANY,
                                  "Note: Use abbreviations for agency names as\nthe agency name "
                                  "will be used on tabs\nfor Fire Associations"));
    if (!adding)
    {
        for (const refdata::AgencyEntry& entry :
             refdata::AgencyLevelEntries(db, AgencyLevel::Agency, 0))
            if (entry.id == id)
                m_name->ChangeValue(Wx(entry.name));
    }
    // Takes the place of the dialog's own handling of OK. The event is not skipped, so the dialog
    // closes only where OnOK calls EndModal, and a refused name stays on screen for correction.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), m_name);
}

void CNewAgencyDialog::OnOK()
{
    const std::string name = Utf8(m_name->GetValue());
    try
    {
        // The check needs the database, so it sits inside the try with the save. It is told
        // whether the agency is new and which id it has.
        const std::string message = refdata::CheckAgencyName(m_db, name, m_bAdding, m_id);
        if (!message.empty())
        {
            ShowError(message);
            return;
        }
        refdata::SaveAgency(m_db, m_bAdding, m_id, name);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        return;
    }
    EndModal(wxID_OK);
}

CCodeNameDialog::CCodeNameDialog(wxWindow* parent, CDatabase& db, AgencyLevel level, bool adding,
                                 long id, long parentId)
    : CBaseDialog(parent, wxID_ANY,
                  level == AgencyLevel::Region ? "Edit Region"
                  : level == AgencyLevel::Unit ? "Edit Unit"
                                               : "Edit Subunit"),
      m_db(db), m_level(level), m_bAdding(adding), m_id(id), m_parentId(parentId)
{
    const char* what = level == AgencyLevel::Region ? "region"
                       : level == AgencyLevel::Unit ? "unit"
                                                    : "subunit";
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(new wxStaticText(this, wxID_ANY,
                                  wxString::Format("A %s has two parts: A code that appears in "
                                                   "fire\ndata import files to identify the %s, "
                                                   "and a name.",
                                                   what, what)),
                 0, wxBOTTOM, Margin());
    auto* fields = new wxFlexGridSizer(2, Margin() / 2, Margin());
    m_code = new wxTextCtrl(this, IDC_CODE, wxString(), wxDefaultPosition, wxSize(120, -1));
    m_name = new wxTextCtrl(this, IDC_NAME, wxString(), wxDefaultPosition, wxSize(240, -1));
    m_code->SetMaxLength(39);
    m_name->SetMaxLength(39);
    fields->Add(new wxStaticText(this, wxID_ANY, "Code (EXACTLY as found in import files!):"), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_code);
    fields->Add(new wxStaticText(this, wxID_ANY, "Name (How you want to see it on reports):"), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_name, 1, wxEXPAND);
    content->Add(fields, 0, wxEXPAND);
    if (!adding)
    {
        // The stored entry is found by listing the parent's children, so parentId matters when
        // editing too: with the wrong parent no id matches and both fields stay empty.
        for (const refdata::AgencyEntry& entry : refdata::AgencyLevelEntries(db, level, parentId))
            if (entry.id == id)
            {
                std::string code, name;
                // A list entry holds code and name as one text, which is taken apart again for the
                // two fields.
                refdata::SplitCodeName(entry.name, code, name);
                m_code->ChangeValue(Wx(code));
                m_name->ChangeValue(Wx(name));
            }
    }
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    FinishLayout(content, StandardButtons(wxOK | wxCANCEL), m_code);
}

void CCodeNameDialog::OnOK()
{
    const std::string code = Utf8(m_code->GetValue());
    const std::string name = Utf8(m_name->GetValue());
    // This check works on the two texts alone and comes before the try, so a refused input never
    // reaches the database.
    const std::string message = refdata::CheckCodeName(code, name);
    if (!message.empty())
    {
        ShowError(message);
        return;
    }
    try
    {
        refdata::SaveLevelEntry(m_db, m_level, m_bAdding, m_id, m_parentId, code, name);
    }
    catch (const CDBException& e)
    {
        platform::ShowError(e.GetErrorMessage());
        // Leaves the editor open with the typed texts, so the user can try again or cancel.
        return;
    }
    EndModal(wxID_OK);
}
