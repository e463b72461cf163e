// Small toolbar pictures shared by the main frame and the document windows: the toolkit's stock
// pictures at toolbar size, and a coloured tile with a short label for commands without one.
#pragma once

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/string.h>

// A 16 x 16 tile of `colour` with `label` in white.
wxBitmap ToolTile(const wxString& label, const wxColour& colour);
// The stock picture `id` at 16 x 16 (not OK when the toolkit has none).
wxBitmap ToolArt(const wxArtID& id);
// The stock picture when there is one, else the tile.
wxBitmap ToolPicture(const char* art, const wxString& label, const wxColour& colour);
