// "Image Dimensions": the pixel size of a graph image, asked before the save-file dialog.
#pragma once

#include <wx/dialog.h>

class wxSpinCtrl;

class CGraphSaveDialog : public wxDialog
{
public:
    explicit CGraphSaveDialog(wxWindow* parent);

    // The chosen size after the dialog ended with Save.
    int m_nWidth = 640;
    int m_nHeight = 480;

    wxSpinCtrl* WidthSpin() const { return m_width; }
    wxSpinCtrl* HeightSpin() const { return m_height; }

    bool TransferDataFromWindow() override;

private:
    wxSpinCtrl* m_width = nullptr;
    wxSpinCtrl* m_height = nullptr;
};
