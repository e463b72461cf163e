// The document of a database window (template 129, document name "Corvat"): the wx side of one
// open user database. The open and close themselves (checks, connection, tables, upgrades,
// options, working set) are the database document of db/, which this document owns; the view
// of the window is the working-set form (CorvathView.h).
#pragma once

#include "ChildFrame.h"

#include <wx/docview.h>

#include <filesystem>
#include <memory>

class CDatabase;
class CCorvathDoc;
class CCorvathSet;

class CDatabaseDocument : public wxDocument, public CDatabaseWindow
{
public:
    CDatabaseDocument();
    ~CDatabaseDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& filename) override;
    bool OnCloseDocument() override;
    // Before the database closes: its working-set form is asked whether it may (a field the
    // save refuses keeps it open unless the user leaves without saving).
    bool OnSaveModified() override;
    bool IsModified() const override { return false; }

    // The connection every window of this database is opened on.
    const void* DatabaseConnection() const override { return Database(); }

    // The open database (null before the open and after a failed one), its connection and its
    // working set.
    CCorvathDoc* Doc() const { return m_doc.get(); }
    CDatabase* Database() const;
    CCorvathSet* WorkingSet() const;

    // The preamble of the commands that use the working set: validates the working-set form of
    // this database's window and saves it into the working set. False when the form is not
    // valid (its message has been shown) or could not be saved.
    bool PrepareWorkingSet();

    // The database's file name without its folder ("Corvath Demo.cvr"), which the captions of
    // its windows show.
    wxString FileTitle() const;

    // The folder of the database file.
    std::filesystem::path m_strFolder;

private:
    std::unique_ptr<CCorvathDoc> m_doc;
    wxDECLARE_DYNAMIC_CLASS(CDatabaseDocument);
};
