// The agency hierarchy: four cascaded list dialogs ("Agencies", then the regions of an agency,
// the units of a region, the subunits of a unit), each with New, Edit, Delete and the button to
// the next level; and the editors of an agency's name and of a region's, unit's or subunit's
// code and name. The checks and writes are those of refdata/AgencyEditor.h.
#pragma once

#include "gui/BaseDialog.h"
#include "refdata/AgencyEditor.h"

#include <string>

class CDatabase;
class wxListBox;
class wxTextCtrl;

// One level's list.
class CAgencyLevelDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_DELETE = 1200,
        IDC_NEW = 1203,
        IDC_EDIT = 1204,
    };

    CAgencyLevelDialog(wxWindow* parent, CDatabase& db, AgencyLevel level,
                       const std::string& parentText, long parentId);

    void FillList();
    void OnNew();
    void OnEdit();
    void OnDelete();
    // The button to the next level (none for subunits).
    void OnChild();

    wxListBox* List() const { return m_list; }
    AgencyLevel Level() const { return m_level; }

protected:
    // The selected entry's id and list text; false when nothing is selected.
    bool Selected(long& id, std::string& text) const;

    CDatabase& m_db;
    AgencyLevel m_level;
    long m_parentId;
    wxListBox* m_list = nullptr;
};

class CAgencyDialog : public CAgencyLevelDialog
{
public:
    CAgencyDialog(wxWindow* parent, CDatabase& db);
};

class CRegionsDialog : public CAgencyLevelDialog
{
public:
    CRegionsDialog(wxWindow* parent, CDatabase& db, const std::string& agencyName, long agencyId);
};

class CUnitsDialog : public CAgencyLevelDialog
{
public:
    CUnitsDialog(wxWindow* parent, CDatabase& db, const std::string& regionText, long regionId);
};

class CSubunitsDialog : public CAgencyLevelDialog
{
public:
    CSubunitsDialog(wxWindow* parent, CDatabase& db, const std::string& unitText, long unitId);
};

// "Enter Agency Name".
class CNewAgencyDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_NAME = 1123,
    };
    CNewAgencyDialog(wxWindow* parent, CDatabase& db, bool adding, long id);
    void OnOK();
    wxTextCtrl* NameEdit() const { return m_name; }

private:
    CDatabase& m_db;
    bool m_bAdding;
    long m_id;
    wxTextCtrl* m_name = nullptr;
};

// "Edit Region", "Edit Unit", "Edit Subunit": a code exactly as the import files carry it, and
// the name shown on reports.
class CCodeNameDialog : public CBaseDialog
{
public:
    enum
    {
        IDC_NAME = 1123,
        IDC_CODE = 1207,
    };
    CCodeNameDialog(wxWindow* parent, CDatabase& db, AgencyLevel level, bool adding, long id,
                    long parentId);
    void OnOK();
    wxTextCtrl* CodeEdit() const { return m_code; }
    wxTextCtrl* NameEdit() const { return m_name; }

private:
    CDatabase& m_db;
    AgencyLevel m_level;
    bool m_bAdding;
    long m_id;
    long m_parentId;
    wxTextCtrl* m_code = nullptr;
    wxTextCtrl* m_name = nullptr;
};

class CNewRegDialog : public CCodeNameDialog
{
public:
    CNewRegDialog(wxWindow* parent, CDatabase& db, bool adding, long id, long agencyId)
        : CCodeNameDialog(parent, db, AgencyLevel::Region, adding, id, agencyId)
    {
    }
};

class CNewUnitDialog : public CCodeNameDialog
{
public:
    CNewUnitDialog(wxWindow* parent, CDatabase& db, bool adding, long id, long regionId)
        : CCodeNameDialog(parent, db, AgencyLevel::Unit, adding, id, regionId)
    {
    }
};

class CNewSubunitDialog : public CCodeNameDialog
{
public:
    CNewSubunitDialog(wxWindow* parent, CDatabase& db, bool adding, long id, long unitId)
        : CCodeNameDialog(parent, db, AgencyLevel::Subunit, adding, id, unitId)
    {
    }
};
