// The document of a text-report window (template "TextFile"): a plain-text report file shown
// whole in an editable view.
//
// A report writer that hands its temporary file over (OpenTextReport with ownsFile) makes the
// document its owner: closing the window deletes the file, unless the text was saved before;
// a save under another name deletes the temporary file at once, a save onto the file itself
// (by any spelling of its path) keeps it. A file that another window has saved its text into
// since is the user's: the document gives it up and never deletes it. Edits reach a file only
// through Save As, Save or the "Save changes to %1?" prompt at closing.
#pragma once

#include "app/core/ReportFiles.h"

#include <wx/docmdi.h>
#include <wx/docview.h>

#include <filesystem>
#include <string>

class CRichView;

class CRichDoc : public wxDocument
{
public:
    CRichDoc() = default;
    ~CRichDoc() override;

    bool OnOpenDocument(const wxString& filename) override;
    // Writes the text to the path; on success the ownership rules run. The document keeps its
    // path and title.
    bool OnSaveDocument(const wxString& filename) override;
    bool OnCloseDocument() override;
    // Save (Ctrl+S) writes onto the opened file, edited or not.
    bool Save() override;
    // "Save changes to %1?" when the text was edited.
    bool OnSaveModified() override;

    // The opener hands the file over.
    void SetTemporary(bool temporary);
    bool IsTemporary() const { return m_owner.Temporary(); }
    const std::filesystem::path& OpenedPath() const { return m_owner.OpenedPath(); }

    // The file name of the database whose window the report was made from (empty when none);
    // the main window's caption names it.
    void SetDatabaseName(const wxString& name) { m_databaseName = name; }
    const wxString& DatabaseName() const { return m_databaseName; }

    // The frame of the document's window (a CRichFrame); report kinds with a menu of their own
    // give their own frame class.
    virtual wxDocMDIChildFrame* CreateReportFrame(wxView* view, wxMDIParentFrame* parent,
                                                  const wxString& title);

    // The text of the view (what a save writes).
    std::string Text() const;
    CRichView* RichView() const;

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;

private:
    corvath::ReportFileOwner m_owner;
    wxString m_databaseName;
    wxDECLARE_DYNAMIC_CLASS(CRichDoc);
};

// Registers the "TextFile" template (document CRichDoc, frame CRichFrame, view CRichView). It is
// never offered by File New or File Open.
wxDocTemplate* RegisterTextReportTemplate(wxDocManager* manager);
