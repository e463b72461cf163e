// The "Compact Database" confirmation of Data > Compact: OK compacts, Cancel declines.
#pragma once

#include <wx/dialog.h>

class CCompactDialog : public wxDialog
{
public:
    explicit CCompactDialog(wxWindow* parent);
};
