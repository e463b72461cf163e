// Drawing the indicator bitmaps read by the packed-bitmap reader, and the pen scale of printing.
#pragma once

#include "app/core/Dib.h"
#include "graphs/Canvas.h"

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxDC;

// The bitmap as a toolkit bitmap (invalid when its format is not handled).
wxBitmap DibToBitmap(const corvath::PackedDib& dib);

// The bitmap as a picture of the drawing canvas (empty when its format is not handled).
graphs::Image DibToImage(const corvath::PackedDib& dib);

// Draws the source rectangle of the bitmap onto the destination rectangle, unscaled when both
// have the same size and stretched otherwise. False for a missing bitmap.
bool PaintDIB(wxDC& dc, const wxRect& destination, const corvath::PackedDib* dib,
              const wxRect& source);

// A pen width for an output device: widened by the ratio of the output's vertical dots per inch
// to the screen's when that ratio is above 1 (graph printing passes 3).
int PrinterScale(wxDC& screen, wxDC& output, int length);
