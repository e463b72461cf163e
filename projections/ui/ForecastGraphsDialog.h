// "Select Outputs to Generate": which projected outputs get a statistics graph, and whether the
// projection report is written and the projections window closed afterwards.
#pragma once

#include "gui/BaseDialog.h"

#include <string>
#include <utility>
#include <vector>

class wxCheckBox;
class wxListBox;

class CForcastGraphsDialog : public CBaseDialog
{
public:
    enum
    {
        IDD = 260,
        IDC_REPORT = 1333,
        IDC_CLOSE_WINDOW = 1022,
        IDC_AVAILABLE = 1351,
        IDC_SELECTED = 1353,
        IDC_ADD = 1055,
        IDC_REMOVE = 1042,
        IDC_ADD_ALL = 1118,
        IDC_REMOVE_ALL = 1117,
    };

    // available: the shown output columns (heading, VarID), in column order.
    CForcastGraphsDialog(wxWindow* parent,
                         const std::vector<std::pair<std::string, int>>& available);

    // After OK: the chosen variable ids (VarID - 1) in the order of "Selected".
    std::vector<int> m_ids;
    bool m_bGenerateReport = false;
    bool m_bCloseWindow = false;

    // Moves the current item of one list to the end of the other; all items with `all`.
    void MoveItems(bool toSelected, bool all);
    // The OK check: false (after the message) when nothing is chosen at all.
    bool Accept();

    wxCheckBox* m_report = nullptr;
    wxCheckBox* m_closeWindow = nullptr;
    wxListBox* m_available = nullptr;
    wxListBox* m_selected = nullptr;

private:
    struct Item
    {
        std::string text;
        int varID;
    };
    void Fill();
    std::vector<Item> m_left, m_right;
};
