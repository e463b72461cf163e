// The field-order part of the delimited import and export dialogs: the "Available Fields" and
// "Selected Fields" lists with their move buttons (over, back, all, none) and order buttons
// (top, up, down, bottom), and the delimiter, date-format and time-format boxes beside them.
// Each list entry carries its field's index as client data, so the selected list read from top
// to bottom is the file's column order.
//
// A dialog derives from it next to CBaseDialog: the controls are built on the dialog itself and
// their events are bound there, so the control ids and the handlers are the dialog's own.
#pragma once

#include <wx/defs.h>
#include <wx/gdicmn.h>
#include <wx/radiobut.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class wxListBox;
class wxRadioButton;
class wxSizer;
class wxString;
class wxWindow;

class CFieldOrderLists
{
public:
    enum FieldOrderIds
    {
        IDC_AVAILABLE = 1351,
        IDC_SELECTED = 1353,
        IDC_ADD = 1055,
        IDC_REMOVE = 1042,
        IDC_SELECT_ALL = 1118,
        IDC_REMOVE_ALL = 1117,
        IDC_UP = 1359,
        IDC_DOWN = 1360,
        IDC_TOP = 1361,
        IDC_BOTTOM = 1362,
        IDC_DATE0 = 1378,
        IDC_DATE1 = 1363,
        IDC_DATE2 = 1364,
        IDC_DATE3 = 1365,
        IDC_DATE4 = 1366,
        IDC_TIME0 = 1367,
        IDC_TIME1 = 1368,
        IDC_OVERWRITE = 1512,
        IDC_REJECT = 1511,
    };

    // How one dialog shows the lists.
    struct ListsLook
    {
        wxSize listSize;
        // The order buttons read TOP, UP, DOWN, BOTTOM; otherwise UP, DOWN, TOP, BOTTOM.
        bool topFirst = false;
        wxWindowID availableCaptionId = wxID_ANY;
        wxWindowID selectedCaptionId = wxID_ANY;
        // Shows the busy cursor while an entry moves up or down.
        bool busyReorder = false;
    };

    // The delimiter choices: (control id, caption), the first one opening the radio group.
    using DelimiterChoices = std::pair<int, const char*>[3];
    // Tab, comma, semicolon: the delimiters a file to import may use.
    static const DelimiterChoices kImportDelimiters;
    // Space, comma, none: the delimiters an export may write.
    static const DelimiterChoices kExportDelimiters;

    virtual ~CFieldOrderLists() = default;

    // Builds the two lists and their buttons on `parent` (the dialog), binds their events there
    // and returns the row to add to the dialog's sizer.
    wxSizer* CreateFieldLists(wxWindow* parent, const ListsLook& look);

    // Builds the "Field Delimiter", "Date Format" (the first `dateForms` of MM/DD/YYYY,
    // MMDDYYYY, YYYYMMDD, MM/DD, MMDD) and "Time Format" boxes in one row. The buttons go to
    // `delimiters`, `dates` and `times` when given; choosing a date or time form sets
    // m_nDateFormat or m_nTimeFormat. `boxFlags` are the sizer flags of each box in the row.
    wxSizer* CreateFormatBoxes(wxWindow* parent, const DelimiterChoices& choices,
                               const std::array<wxRadioButton**, 3>& delimiters, int dateForms,
                               int boxFlags, wxRadioButton** dates = nullptr,
                               wxRadioButton** times = nullptr);

    // Builds the "Duplicate Handling" box of an import (overwrite or reject) with the note on
    // how duplicates are found beside it.
    static wxSizer* CreateDuplicateRow(wxWindow* parent, const char* note,
                                       wxRadioButton*& overwrite, wxRadioButton*& reject);

    // Checks the delimiter (0, 1, anything else the third), the date form (0, 1, anything else
    // the third) and the time form (0, anything else the second), as a stored layout names them,
    // and keeps the forms in m_nDateFormat and m_nTimeFormat.
    void ShowFormats(int delimiter, int dateFormat, int timeFormat);
    // The checked delimiter: 0, 1 or 2.
    int DelimiterIndex() const;
    // What an export writes between fields: "," (comma), "" (none) or " " (space).
    std::string ExportDelimiter() const;

    // Reads the stored layout of an import with `load` (false when none is stored; a database
    // error is shown and counts as none) and shows it: delimiter, forms, duplicate rule (1
    // checks `reject`, anything else `overwrite`) and the fields in their stored order.
    // True when a layout was stored; it is then in `stored`.
    template <typename Layout, typename Load>
    bool ShowStoredLayout(Load&& load, wxRadioButton* overwrite, wxRadioButton* reject,
                          Layout& stored)
    {
        if (!LoadShowingErrors([&] { return load(stored); }))
            return false;
        ShowFormats(stored.delimiter, stored.dateFormat, stored.timeFormat);
        (stored.dupHandling == 1 ? reject : overwrite)->SetValue(true);
        SelectStoredFields(stored.fields);
        return true;
    }

    // Adds field `field` at the end of the selected or the available list.
    void AddField(bool selected, const wxString& text, int field);
    // Empties both lists.
    void ClearFields();
    // Moves the stored fields, in their stored order, from the available to the selected list;
    // a field not in the available list is passed over.
    void SelectStoredFields(const std::vector<int>& fields);
    // The fields of the selected list, top to bottom.
    std::vector<int> SelectedFields() const;

    // Moves entry `index` of `from` to the end of `to`; an index out of range does nothing.

    // The button handlers, also called by tests.
    void OnAdd();
    void OnRemove();
    void OnSelectAll();
    void OnRemoveAll();
    void OnTop();
    void OnUp();
    void OnDown();
    void OnBottom();

    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;
    int m_nDateFormat = 0;
    int m_nTimeFormat = 0;

private:
    // Runs `load`, showing a database error as a message; false when it fails or finds nothing.
    static bool LoadShowingErrors(const std::function<bool()>& load);
    // Moves the selected entry of the selected list to `target` and keeps it selected.
    void Reorder(int target);

    bool m_busyReorder = false;
    wxRadioButton* m_delimiterButtons[3] = {};
    wxRadioButton* m_dateButtons[5] = {};
    wxRadioButton* m_timeButtons[2] = {};
};
