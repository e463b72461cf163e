// The background picture of the main window: "cvr4.bmp" of the program folder, stretched over
// the whole area where the document windows open, and stretched again whenever that area changes
// size. Without the file (or with a file that is not a bitmap the program reads) the area keeps
// its default background and nothing is said.
//
// The document windows are tabs here: the picture shows while no document window covers the
// area. It is painted on the main frame beneath the tab area, which is kept out of sight while
// it holds no document window (once it has held one, an empty tab area paints itself white).
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <filesystem>

class wxDC;
class wxEraseEvent;
class wxIdleEvent;
class wxMDIParentFrame;
class wxPaintEvent;
class wxSizeEvent;
class wxWindowCreateEvent;
class wxWindowDestroyEvent;

class CMDIClientWnd
{
public:
    CMDIClientWnd() = default;
    ~CMDIClientWnd();
    CMDIClientWnd(const CMDIClientWnd&) = delete;
    CMDIClientWnd& operator=(const CMDIClientWnd&) = delete;

    // Reads the picture; false, and no picture, when the file is missing or unreadable.
    bool Load(const std::filesystem::path& file);
    bool IsLoaded() const { return m_image.IsOk(); }
    const wxBitmap& Image() const { return m_image; }

    // Paints the frame's document area from now on and again after every change of its size.
    void Attach(wxMDIParentFrame* frame);

    // Paints the area: the whole picture stretched over it, smoothly, when there is one (true);
    // otherwise the background colour, as the area is erased by default (false).
    bool Paint(wxDC& dc, const wxRect& area, const wxColour& background);

    // Shows the tab area while it holds a document window and hides it while it holds none, so
    // that the picture comes back when the last window closes. Runs when a window is made or
    // goes, and whenever the program is idle.
    void UpdateClientArea();

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnClientSize(wxSizeEvent& event);
    void OnFrameSize(wxSizeEvent& event);
    // The hidden tab area keeps the size of the frame's document area, where the picture goes.
    void FitClientArea();
    void OnChildCreated(wxWindowCreateEvent& event);
    void OnChildDestroyed(wxWindowDestroyEvent& event);
    void OnIdle(wxIdleEvent& event);

    wxBitmap m_image;
    // The picture at the size last painted, so that a repaint does not scale it again.
    wxBitmap m_stretched;
    wxMDIParentFrame* m_frame = nullptr;
};
