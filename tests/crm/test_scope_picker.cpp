// The department and person scope picker as the analyses use it.
#include "AnalysisScreenTest.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerParamer.h"
#include "ui/UIActionSheet.h"

namespace {

// Pushes the picker on a navigation stack and checks what it hands back through its callback,
// collected in chosen. A person is handed back at once, while a department first brings up a
// question whose answer decides the type. The type tells the choices apart: 1 is a person, 2 a
// department alone, 3 a department with those below it.
class ScopePicker : public AnalysisScreenTest {
protected:
    ZQSDeptContactViewController* openPicker(bool departmentsOnly)
    {
        auto* picker = new ZQSDeptContactViewController;
        picker->setDeptID(QStringLiteral("0"));
        picker->setCannotSelectContact(departmentsOnly);
        // The block writes into the fixture, so it must not be called once the test that opened
        // the picker has ended.
        picker->setSelectSubBlock([this](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) { chosen.append(choice); });
        push(picker);
        pumpUntil([this] { return requestCount(CrmAnalysesModel::kDepartmentsPath) >= 1; });
        settle();
        return picker;
    }
    QList<std::shared_ptr<ZQFrontPageParamSubModel>> chosen;
};

TEST_F(ScopePicker, TheTopLevelIsMyDepartmentWithItsTeamsAndPeople)
{
    ZQSDeptContactViewController* picker = openPicker(false);
    EXPECT_EQ(picker->navigationItem()->title(), QStringLiteral("我的部门"));
    EXPECT_EQ(waitForParam(CrmAnalysesModel::kDepartmentsPath).value(QStringLiteral("deptID")).toString(), QStringLiteral("0"));
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 5);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("李四")));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first()->type(), QStringLiteral("1"));
    EXPECT_EQ(chosen.first()->ID(), QStringLiteral("u2"));
    EXPECT_EQ(chosen.first()->name(), QStringLiteral("李四"));
}

TEST_F(ScopePicker, ADepartmentAsksWhetherItsSubordinatesCount)
{
    struct Case {
        QString answer;
        QString type;
    };
    for (const Case& c : QList<Case>{{QStringLiteral("包含下属部门"), QStringLiteral("3")},
                                     {QStringLiteral("不包含下属部门"), QStringLiteral("2")},
                                     {QStringLiteral("取消"), QString()}}) {
        SCOPED_TRACE(c.answer.toStdString());
        // Each round opens a new picker, and chosen would otherwise still hold the previous
        // round's choice.
        chosen.clear();
        ZQSDeptContactViewController* picker = openPicker(true);
        // The same top level has 5 rows when people may be picked.
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 3);
        ASSERT_TRUE(ScreenDriverTables::tapRow(driver, picker->tableView(), QStringLiteral("华南销售部")));
        ASSERT_TRUE(pumpUntil([this, &c] { return driver.alertButtons().contains(c.answer); }));
        ASSERT_TRUE(driver.answerAlert(c.answer));
        // Cancelling must report nothing, so a choice that comes late is given time to show up in
        // chosen.
        pump(50);
        if (c.type.isEmpty()) {
            EXPECT_TRUE(chosen.isEmpty());
        } else {
            ASSERT_EQ(chosen.size(), 1);
            EXPECT_EQ(chosen.first()->type(), c.type);
            EXPECT_EQ(chosen.first()->ID(), QStringLiteral("22"));
        }
        navigation->popToRootViewController(false);
        settle();
    }
}

} // namespace
