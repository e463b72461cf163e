// With CORVATH_SHOT_DIR set, a window test saves what a window shows there as a PNG picture, for
// looking at the windows after a run; without it nothing is saved.
#pragma once

#include "tests/support/wx_test_app.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace wxtest
{

// What a window shows in its client area now, copied from the screen.
inline wxBitmap ClientPicture(wxWindow* window)
{
    const wxSize size = window->GetClientSize();
    wxBitmap bitmap(size);
    wxMemoryDC memory(bitmap);
    wxClientDC screen(window);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

inline void Shoot(wxWindow* window, const std::string& name)
{
    const char* dir = std::getenv("CORVATH_SHOT_DIR");
    if (!dir)
        return;
    window->Update();
    Pump(300);
    ClientPicture(window).SaveFile(wxString::FromUTF8((std::filesystem::path(dir) / name).string()),
                    wxBITMAP_TYPE_PNG);
}

} // namespace wxtest
