/*
 * Sets up the address book tests: SetUp fills the fake back end, open() configures and pushes a
 * book and waits for its list, and the other helpers tap and read the screen that results. The
 * block given to the book appends to results and bookOnTopAtCall together, so equal indexes in the
 * two lists belong to the same call. Both lists and signedIn_ outlast an open() and close() round,
 * so a test that checks them round by round clears the lists itself.
 */
#include "CompanyContactsTest.h"

#include "ScreenDriverTables.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"

#include <QJsonDocument>

namespace {

const QString kPath = QString::fromLatin1(CrmModel::kColleaguesPath);

} // namespace

void CompanyContactsTest::SetUp()
{
    CrmAppTest::SetUp();
    crm.setColleagues(colleagues());
    // Each triple is id, name and parent id; an empty parent puts the department at the top.
    crm.setDepartments({{QStringLiteral("10"), QStringLiteral("销售中心"), QString()},
                        {QStringLiteral("20"), QStringLiteral("市场中心"), QString()},
                        {QStringLiteral("11"), QStringLiteral("华东销售部"), QStringLiteral("10")},
                        {QStringLiteral("111"), QStringLiteral("上海一组"), QStringLiteral("11")}});
    crm.setUserDepartment(kManager, QStringLiteral("10"));
}

// The first four people each give filing by initial a different case: a Chinese name, a Latin one,
// a leading digit and a null name. They get no mobile, which the meeting-call test needs of bob.
QList<CrmModel::Colleague> CompanyContactsTest::colleagues()
{
    QList<CrmModel::Colleague> list;
    const QStringList names{QStringLiteral("张三"), QStringLiteral("bob"), QStringLiteral("1x"), QString()};
    for (qsizetype i = 0; i < names.size(); ++i) {
        CrmModel::Colleague c;
        c.id = QStringLiteral("n%1").arg(i);
        c.name = names.at(i);
        c.deptId = QStringLiteral("10");
        list.append(c);
    }
    const QStringList numbers{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
                              QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"),
                              QStringLiteral("九"), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        CrmModel::Colleague c;
        c.id = QStringLiteral("c%1").arg(i + 1);
        c.name = QStringLiteral("李") + numbers.at(i);
        // i is one less than the number in the id: i = 8 is c9 in 10, i = 9 and 10 are c10 and c11
        // in 11, i = 11 is c12 in 111.
        c.deptId = i < 9 ? QStringLiteral("10") : i < 11 ? QStringLiteral("11") : QStringLiteral("111");
        c.mobile = QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
        list.append(c);
    }
    return list;
}

// The name is just the id, since tests find rows by the back end's names and compare people by ID.
std::shared_ptr<ZQContactModel> CompanyContactsTest::person(const QString& id, bool selected)
{
    auto record = std::make_shared<ZQContactModel>();
    record->setID(id);
    record->setName(id);
    record->setIsSelected(selected);
    return record;
}

QList<RecordPtr> CompanyContactsTest::nineChosen()
{
    QList<RecordPtr> nine;
    for (int i = 1; i <= 9; ++i)
        nine.append(person(QStringLiteral("c%1").arg(i)));
    return nine;
}

// A missing field or text that is not JSON gives an empty object, so a test's lookup fails its
// check instead of crashing.
QJsonObject CompanyContactsTest::paramOf(const RecordedRequest& request)
{
    return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
}

QStringList CompanyContactsTest::idsOf(const QList<RecordPtr>& users)
{
    QStringList ids;
    for (const RecordPtr& user : users)
        ids.append(user ? user->property("ID").toString() : QString());
    return ids;
}

ZQCompanyContactListController* CompanyContactsTest::open(const Setup& setup)
{
    // The flag is set after the tab has opened, so a failed first attempt is tried again in full
    // by the next open().
    if (!signedIn_) {
        signIn(kManager);
        if (!openCrmTab())
            return nullptr;
        signedIn_ = true;
    }
    auto* book = new ZQCompanyContactListController;
    book->setIsForSelect(setup.forSelect);
    book->setIsSingleSelect(setup.single);
    book->setAmountLimit(setup.limit);
    book->setIsIM(setup.isIM);
    book->setIsMetingCall(setup.meetingCall);
    book->setSelectedUsers(setup.selected);
    book->setCannotReSelectUsers(setup.locked);
    // The block can run after the book has been popped and destroyed; the guarded pointer is then
    // null and false is recorded.
    QPointer<ZQCompanyContactListController> watched(book);
    book->setSelectUsersBlock([this, watched](const QList<RecordPtr>& users) {
        results.append(idsOf(users));
        bookOnTopAtCall.append(watched && crmTop() == watched);
    });
    // Earlier rounds leave their requests in the log, so the wait is for one more than were there
    // before the push.
    const qsizetype before = backend.requestsTo(kPath).size();
    crmNavigation()->pushViewController(book, false);
    if (!pumpUntil([this, before] { return backend.requestsTo(kPath).size() > before; }))
        return nullptr;
    // The result is ignored: a book whose list stays empty is still returned, and the test's own
    // checks decide.
    pumpUntil([book] { return !book->sectionTitles().isEmpty(); });
    pump(50);
    return book;
}

void CompanyContactsTest::close()
{
    crmNavigation()->popToRootViewController(false);
    pump(50);
}

QString CompanyContactsTest::counter(ZQSelectListViewController* picker)
{
    auto* label = picker->iTableFooterView()
                      ? qobject_cast<UILabel*>(picker->iTableFooterView()->viewWithTag(ZQSelectListViewController::kCounterTag))
                      : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

int CompanyContactsTest::pictures(ZQSelectListViewController* picker)
{
    int count = 0;
    for (UIView* view : picker->iScrollView()->subviews())
        count += qobject_cast<UIImageView*>(view) ? 1 : 0;
    return count;
}

bool CompanyContactsTest::tapName(UITableView* table, const QString& name)
{
    return pumpUntil([this] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; }) &&
           ScreenDriverTables::tapRow(driver, table, name);
}

// The loop runs on after a match, so the last button directly on the strip is the one tapped.
bool CompanyContactsTest::tapSubmit(ZQSelectListViewController* picker)
{
    UIView* bar = picker->iTableFooterView();
    if (!bar)
        return false;
    UIButton* submit = nullptr;
    for (UIView* view : bar->subviews())
        if (auto* button = qobject_cast<UIButton*>(view))
            submit = button;
    return submit && driver.tap(submit);
}
