// The field-order lists shared by the delimited import and export dialogs, on a bare dialog: the
// moves and order buttons at the ends of the lists, a stored layout brought back, the delimiter
// and forms as stored values, and the events reaching the handlers through the dialog.
#include "tests/support/wx_test_app.h"

#include "exchange/ui/FieldOrderLists.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <string>
#include <vector>

namespace
{

class ListsDialog : public wxDialog, public CFieldOrderLists
{
public:
    explicit ListsDialog(bool topFirst = true,
                         const DelimiterChoices& delimiters = kImportDelimiters)
        : wxDialog(nullptr, wxID_ANY, "Lists")
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(CreateFieldLists(this, {wxSize(120, 160), topFirst}), 1, wxEXPAND);
        top->Add(CreateFormatBoxes(this, delimiters, {&m_tab, &m_comma, &m_semicolon}, 3, wxALL),
                 0);
        SetSizerAndFit(top);
        for (int f = 0; f < 5; ++f)
            AddField(false, "F" + std::to_string(f), f);
    }
    wxRadioButton* m_tab = nullptr;
    wxRadioButton* m_comma = nullptr;
    wxRadioButton* m_semicolon = nullptr;
};

std::vector<int> FieldsOf(const wxListBox* list)
{
    std::vector<int> fields;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        fields.push_back(std::stoi(list->GetString(i).utf8_string().substr(1)));
    return fields;
}

class FieldOrderLists : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail)); }
};

TEST_F(FieldOrderLists, MovesAndOrderAtTheEndsOfTheLists)
{
    ListsDialog d;
    d.OnAdd(); // nothing chosen: nothing moves
    d.OnRemove();
    EXPECT_EQ(5u, d.m_available->GetCount());
    d.OnSelectAll();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), d.SelectedFields());
    EXPECT_EQ(0u, d.m_available->GetCount());

    // Each step: the selected entry, the button, the order after it and the entry still chosen.
    struct Step
    {
        int selection;
        void (CFieldOrderLists::*button)();
        std::vector<int> order;
        int chosen;
    };
    const Step steps[] = {
        {0, &CFieldOrderLists::OnUp, {0, 1, 2, 3, 4}, 0},   // already first
        {4, &CFieldOrderLists::OnDown, {0, 1, 2, 3, 4}, 4}, // already last
        {0, &CFieldOrderLists::OnTop, {0, 1, 2, 3, 4}, 0},  // already on top
        {3, &CFieldOrderLists::OnTop, {3, 0, 1, 2, 4}, 0},
        {1, &CFieldOrderLists::OnBottom, {3, 1, 2, 4, 0}, 4},
        {2, &CFieldOrderLists::OnUp, {3, 2, 1, 4, 0}, 1},
        {2, &CFieldOrderLists::OnDown, {3, 2, 4, 1, 0}, 3},
    };
    for (const Step& step : steps)
    {
        d.m_selected->SetSelection(step.selection);
        (d.*step.button)();
        EXPECT_EQ(step.order, d.SelectedFields()) << "from " << step.selection;
        EXPECT_EQ(step.order, FieldsOf(d.m_selected)) << "texts follow their fields";
        EXPECT_EQ(step.chosen, d.m_selected->GetSelection()) << "from " << step.selection;
    }
    d.m_selected->SetSelection(wxNOT_FOUND);
    for (auto button : {&CFieldOrderLists::OnTop, &CFieldOrderLists::OnUp,
                        &CFieldOrderLists::OnDown, &CFieldOrderLists::OnBottom})
        (d.*button)();
    EXPECT_EQ((std::vector<int>{3, 2, 4, 1, 0}), d.SelectedFields()) << "nothing chosen";

    d.m_selected->SetSelection(1);
    d.OnRemove(); // back to the end of the available list
    d.OnRemoveAll();
    EXPECT_EQ((std::vector<int>{2, 3, 4, 1, 0}), FieldsOf(d.m_available));
    EXPECT_TRUE(d.SelectedFields().empty());
}

TEST_F(FieldOrderLists, StoredLayoutAndFormats)
{
    ListsDialog d;
    // An unknown field and a repeated one are passed over; the rest keep the stored order.
    d.SelectStoredFields({3, 9, 1, 3, -1});
    EXPECT_EQ((std::vector<int>{3, 1}), d.SelectedFields());
    EXPECT_EQ((std::vector<int>{0, 2, 4}), FieldsOf(d.m_available));

    struct Stored
    {
        int delimiter, date, time;
        wxRadioButton* ListsDialog::*checked;
        int delimiterIndex, dateForm, timeForm;
        const char* exported;
    };
    const Stored cases[] = {
        {0, 0, 0, &ListsDialog::m_tab, 0, 0, 0, " "},
        {1, 1, 1, &ListsDialog::m_comma, 1, 1, 1, ","},
        {2, 2, 1, &ListsDialog::m_semicolon, 2, 2, 1, ""},
        {7, 5, 3, &ListsDialog::m_semicolon, 2, 2, 1, ""}, // out of range: the last choice
        {-1, -1, -1, &ListsDialog::m_semicolon, 2, 2, 1, ""},
    };
    for (const Stored& c : cases)
    {
        d.ShowFormats(c.delimiter, c.date, c.time);
        EXPECT_TRUE((d.*c.checked)->GetValue()) << c.delimiter;
        EXPECT_EQ(c.delimiterIndex, d.DelimiterIndex()) << c.delimiter;
        EXPECT_EQ(c.dateForm, d.m_nDateFormat) << c.date;
        EXPECT_EQ(c.timeForm, d.m_nTimeFormat) << c.time;
        EXPECT_EQ(c.exported, d.ExportDelimiter()) << c.delimiter;
    }
}

// The controls' own events reach the handlers through the dialog they are built on.
TEST_F(FieldOrderLists, ControlEventsReachTheHandlers)
{
    ListsDialog d(false);
    auto send = [&](wxEventType type, int id)
    {
        wxWindow* control = d.FindWindow(id);
        ASSERT_NE(nullptr, control) << id;
        wxCommandEvent event(type, id);
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    };
    d.m_available->SetSelection(2);
    send(wxEVT_BUTTON, CFieldOrderLists::IDC_ADD);
    d.m_available->SetSelection(0);
    send(wxEVT_LISTBOX_DCLICK, CFieldOrderLists::IDC_AVAILABLE);
    EXPECT_EQ((std::vector<int>{2, 0}), d.SelectedFields());
    d.m_selected->SetSelection(1);
    send(wxEVT_BUTTON, CFieldOrderLists::IDC_TOP);
    EXPECT_EQ((std::vector<int>{0, 2}), d.SelectedFields());
    d.m_selected->SetSelection(0);
    send(wxEVT_LISTBOX_DCLICK, CFieldOrderLists::IDC_SELECTED);
    send(wxEVT_BUTTON, CFieldOrderLists::IDC_SELECT_ALL);
    EXPECT_EQ((std::vector<int>{2, 1, 3, 4, 0}), d.SelectedFields());
    send(wxEVT_BUTTON, CFieldOrderLists::IDC_REMOVE_ALL);
    EXPECT_TRUE(d.SelectedFields().empty());

    send(wxEVT_RADIOBUTTON, CFieldOrderLists::IDC_DATE2);
    send(wxEVT_RADIOBUTTON, CFieldOrderLists::IDC_TIME1);
    EXPECT_EQ(2, d.m_nDateFormat);
    EXPECT_EQ(1, d.m_nTimeFormat);
    // Only the date forms asked for are built.
    EXPECT_EQ(nullptr, d.FindWindow(CFieldOrderLists::IDC_DATE3));
}

TEST_F(FieldOrderLists, FormatBoxesShowTheirWholeCaptions)
{
    // The export's delimiters ("Space", "Comma", "None") are narrower than their box's caption
    // "Field Delimiter", which must not be cut.
    ListsDialog d(true, CFieldOrderLists::kExportDelimiters);
    int boxes = 0;
    for (wxWindow* child : d.GetChildren())
        if (auto* box = dynamic_cast<wxStaticBox*>(child))
        {
            ++boxes;
            EXPECT_GT(box->GetSize().GetWidth(), box->GetTextExtent(box->GetLabel()).GetWidth())
                << box->GetLabel();
        }
    EXPECT_EQ(boxes, 3);
}

} // namespace
