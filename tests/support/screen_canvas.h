// A drawing recorded with its texts measured as the screen sets them (a recording canvas whose
// text extents come from the toolkit's fonts on a memory device context).
#pragma once

#include "graphs/RecordingCanvas.h"
#include "gui/DcCanvas.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <string_view>

namespace wxtest
{

class ScreenMeasuredCanvas : public graphs::RecordingCanvas
{
public:
    explicit ScreenMeasuredCanvas(graphs::Size page, bool printer = false)
        : RecordingCanvas(page, printer)
    {
    }
    graphs::TextExtent GetTextExtent(std::string_view text) override
    {
        m_screen.SetFont(GetFont());
        return m_screen.GetTextExtent(text);
    }

private:
    wxBitmap m_bitmap{1, 1};
    wxMemoryDC m_dc{m_bitmap};
    graphs::DcCanvas m_screen{m_dc};
};

} // namespace wxtest
