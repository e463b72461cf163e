// The SIG editor on a stored group, as Data > SIGS > Edit opens it.
#include "refdata_fixture.h"
#include "tests/support/wx_test_app.h"

#include "refdata/ui/SigDialogs.h"

#include <wx/textctrl.h>

namespace
{

class SigDialogs : public reffixture::TemplateDb
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxtest::EnsureApp(wxtest::Assertions::Fail));
        TemplateDb::SetUp();
    }
};

TEST_F(SigDialogs, EditorShowsAStoredNameLongerThanANewOneMayBe)
{
    // A new name is limited to 14 characters, but the table holds 20 (the demo's group
    // "Washington RAWS" has 15): the editor shows the stored name whole.
    Station("100001", "North");
    Obs("100001", "1999-06-01 13:00:00", "O", 13, 1, 1);
    Exec("INSERT INTO cvrSIGS (SIG, DESCRIPTION, WEIGHTED) VALUES ('Washington RAWS', "
         "'Two stations', 0)");
    Exec("INSERT INTO cvrSIGCatalog (SIG, StationID, WeightFactor) VALUES ('Washington RAWS', "
         "'100001', 1.0)");

    CSIGEditDialog editor(nullptr, db, "Washington RAWS", false);
    EXPECT_EQ("Washington RAWS", editor.NameEdit()->GetValue());
    EXPECT_FALSE(editor.NameEdit()->IsEnabled());
    EXPECT_EQ("Two stations", editor.DescriptionEdit()->GetValue());

    // A new group still takes at most 14 characters as typed.
    CSIGEditDialog added(nullptr, db, "", true);
    added.NameEdit()->WriteText("Fourteen lette");
    added.NameEdit()->WriteText("r");
    EXPECT_EQ("Fourteen lette", added.NameEdit()->GetValue());
}

} // namespace
