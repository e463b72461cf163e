/*
 * Makes 16 x 16 pictures for toolbars: stock art where the toolkit has it, else a painted tile.
 */
#include "gui/ToolArt.h"

#include <wx/dcmemory.h>
#include <wx/font.h>

wxBitmap ToolTile(const wxString& label, const wxColour& colour)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour.ChangeLightness(60)));
    dc.SetBackground(wxBrush(wxColour(240, 240, 240)));
    dc.Clear();
    dc.DrawRoundedRectangle(0, 0, 16, 16, 3);
    wxFont font(wxFontInfo(6).Family(wxFONTFAMILY_SWISS).Bold());
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    const wxSize extent = dc.GetTextExtent(label);
    // Centres the label: a text 10 pixels wide starts at x = 3.
    dc.DrawText(label, (16 - extent.x) / 2, (16 - extent.y) / 2);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap ToolArt(const wxArtID& id)
{
    return wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16));
}

wxBitmap ToolPicture(const char* art, const wxString& label, const wxColour& colour)
{
    wxBitmap bitmap = art ? ToolArt(art) : wxBitmap();
    // A null art name and a stock picture the toolkit lacks both end here; an empty label becomes
    // "?".
    if (!bitmap.IsOk())
        bitmap = ToolTile(label.empty() ? wxString("?") : label, colour);
    return bitmap;
}
