// "Image Dimensions": the pixel size of a graph image, asked before the save-file dialog. Each
// side is an edit box with spin arrows; what is typed stays as typed until Save checks it
// (graphs/ImageDimensions.h), so a text that is no size is refused with a message instead of
// being read as the smallest size.
#pragma once

#include "gui/BaseDialog.h"
#include "gui/DrawingOutput.h"

#include <wx/dialog.h>

class CNumSpinCtrl;

class CGraphSaveDialog : public CBaseDialog
{
public:
    explicit CGraphSaveDialog(wxWindow* parent);

    // The chosen size after the dialog ended with Save.
    int m_nWidth = 640;
    int m_nHeight = 480;

    CNumSpinCtrl* WidthSpin() const { return m_width; }
    CNumSpinCtrl* HeightSpin() const { return m_height; }

    // Save: both sides must be whole numbers from 10 to 10000; the first that is not is named in
    // a message, gets the focus and the dialog stays.
    bool TransferDataFromWindow() override;

private:
    CNumSpinCtrl* m_width = nullptr;
    CNumSpinCtrl* m_height = nullptr;
};

// Save of a statistics or percentile graph: the size ("Image Dimensions"), then the file, then
// the image of the drawing at that size. Nothing is written when either dialog is cancelled.
void SaveGraphImageAs(wxWindow* parent, const graphs::Drawing& draw);
