// With CORVATH_SHOT_DIR set, a window test saves what a window shows there as a PNG picture, for
// looking at the windows after a run; without it nothing is saved. ShootDisplay saves the whole
// display, for the tests that name their own folder variable.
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
    Settle(window);
    window->Update();
    ClientPicture(window).SaveFile(wxString::FromUTF8((std::filesystem::path(dir) / name).string()),
                    wxBITMAP_TYPE_PNG);
}

// With the environment variable `folderVariable` naming a folder, a picture of the whole display
// (ImageMagick's import) saved there as <name>.png once every shown window has settled; without
// it nothing is saved.
inline void ShootDisplay(const char* folderVariable, const std::string& name)
{
    const char* folder = std::getenv(folderVariable);
    if (!folder || !*folder)
        return;
    SettleAll();
    const std::string command =
        "import -window root '" + (std::filesystem::path(folder) / (name + ".png")).string() +
        "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace wxtest
