// The document of a database window (template 129, document name "Corvat"): the file checks, the
// connection and the folders of an open database, and the view that stands in for the working-set
// form until that form is built. The open sequence of the database (tables, upgrades, options)
// joins here as the database document of db/ is built.
#pragma once

#include "ChildFrame.h"

#include <wx/docview.h>

#include <filesystem>
#include <memory>

class CDatabase;
class CCorvathDoc;

class CDatabaseDocument : public wxDocument, public CDatabaseWindow
{
public:
    CDatabaseDocument();
    ~CDatabaseDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& filename) override;
    bool OnCloseDocument() override;
    // The application's option members mirror the options of the active database.
    void MirrorOptionsToApp();
    void TakeOptionsFromApp();
    bool OnSaveModified() override { return true; }
    bool IsModified() const override { return false; }

    // The connection every window of this database is opened on.
    const void* DatabaseConnection() const override { return Database(); }

    // The open connection (null before the open and after a failed one).
    CDatabase* Database() const;
    // The database document: open sequence, working set, this database's program options.
    std::unique_ptr<CCorvathDoc> m_doc;
    // The folder of the database file.
    std::filesystem::path m_strFolder;

private:
    wxDECLARE_DYNAMIC_CLASS(CDatabaseDocument);
};

// Stands in for the working-set form view: shows which database the window holds.
class CDatabaseView : public wxView
{
public:
    CDatabaseView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

private:
    class wxStaticText* m_label = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CDatabaseView);
};
