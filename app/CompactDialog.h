// The "Compact Database" confirmation of Data > Compact: OK compacts, Cancel declines.
#pragma once

#include "gui/BaseDialog.h"

class CCompactDialog : public CBaseDialog
{
public:
    explicit CCompactDialog(wxWindow* parent);
};
