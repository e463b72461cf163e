#include "gui/RecordGrid.h"

#include <wx/artprov.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

namespace gui
{

void PopupSortMenu(wxWindow& window, int ascendingId, int descendingId)
{
    wxMenu menu;
    menu.Append(ascendingId, "Sort &Ascending");
    menu.Append(descendingId, "Sort &Descending");
    window.PopupMenu(&menu);
}

wxDocTemplate* FindDocTemplate(wxDocManager& manager, const wxString& documentName)
{
    wxDocTemplate* found = nullptr;
    for (auto* node = manager.GetTemplates().GetFirst(); node; node = node->GetNext())
    {
        auto* temp = static_cast<wxDocTemplate*>(node->GetData());
        if (temp->GetDocumentName() == documentName)
            found = temp;
    }
    return found;
}

bool CloseViewFrame(wxView& view, bool deleteWindow)
{
    if (!view.wxView::OnClose(deleteWindow))
        return false;
    view.Activate(false);
    if (deleteWindow && view.GetFrame())
    {
        view.GetFrame()->Destroy();
        view.SetFrame(nullptr);
    }
    return true;
}

wxToolBar* CreateRecordToolBar(wxWindow* parent, const RecordCommandIds& ids)
{
    auto* bar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT);
    bar->AddTool(ids.exportId, "Export",
                 wxArtProvider::GetBitmap(wxART_FILE_SAVE_AS, wxART_TOOLBAR), "Export");
    if (ids.printId != wxID_NONE)
        bar->AddTool(ids.printId, "Print", wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR),
                     "Print");
    bar->AddTool(ids.deleteId, "Delete Records",
                 wxArtProvider::GetBitmap(wxART_DELETE, wxART_TOOLBAR), "Delete Records");
    bar->Realize();
    return bar;
}

wxMenuBar* CreateRecordMenuBar(const RecordCommandIds& ids, const wxString& dataCaption)
{
    auto* bar = new wxMenuBar;
    auto* file = new wxMenu;
    file->Append(wxID_CLOSE, "&Close");
    file->Append(wxID_EXIT, "E&xit Corvath");
    bar->Append(file, "&File");
    auto* data = new wxMenu;
    data->Append(ids.exportId, "E&xport");
    if (ids.printId != wxID_NONE)
    {
        data->Append(ids.printId, "&Print");
        data->AppendSeparator();
    }
    data->Append(ids.deleteId, "&Delete Records");
    bar->Append(data, dataCaption);
    return bar;
}

} // namespace gui
