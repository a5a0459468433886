/*
 * Prepares a company with two users on the fake back end, signs one of them in through the real
 * login screens and gives tests ways to reach the CRM tab. SetUp only fills the models; signIn
 * installs their routes, restarts the client and returns once the main screen is up and its first
 * messenger traffic is over. The navigation helpers look the screens up afresh on each call and
 * give null or false when the main screen is not there.
 */
#include "CrmAppTest.h"

#include "SignedInOwners.h"
#include "composition/ZQMainViewController.h"
#include "crm/ZQCrmViewController.h"
#include "im/client/ImHttpClient.h"
#include "records/CRMUser.h"
#include "shell/LoginFieldCell.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

const QString CrmAppTest::kManager = QStringLiteral("13800000081");
const QString CrmAppTest::kSalesperson = QStringLiteral("13800000082");
// Both users share this password, which is why signIn needs only the phone number.
const QString CrmAppTest::kPassword = QStringLiteral("Crm-Pass-8");
const QString CrmAppTest::kCompany = QStringLiteral("61");

namespace {

// Zero-based position, used for both the tab bar's items and the main screen's controllers, so the
// two lists must keep the same order.
constexpr int kCrmTab = 2;

} // namespace

void CrmAppTest::SetUp()
{
    WholeAppTest::SetUp();
    // signIn enters only a phone number and a password, so the login must not ask for a code too.
    TarnUserManager::shareUserManager().clientDevice()->setNeedVerifyCode(false);
    storeSeenBuild();
    platform.addCompany(kCompany, QStringLiteral("青禾贸易"));
    AccountPlatformModel::User manager;
    manager.phone = kManager;
    manager.password = kPassword;
    manager.name = QStringLiteral("王经理");
    manager.isMaster = true;
    platform.addUser(manager);
    platform.addUser(kSalesperson, kPassword, QStringLiteral("赵销售"));
    platform.addMembership(kManager, kCompany);
    platform.addMembership(kSalesperson, kCompany);
    listCounts.set(CrmModel::Customers, {QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("2"),
                                         QStringLiteral("4"), QStringLiteral("3")});
    listCounts.set(CrmModel::Deals, {QStringLiteral("30"), QStringLiteral("9"), QStringLiteral("6"),
                                     QStringLiteral("15"), QStringLiteral("7")});
    listCounts.set(CrmModel::Contacts, {QStringLiteral("40"), QStringLiteral("11"), QStringLiteral("8"),
                                        QStringLiteral("21"), QStringLiteral("5")});
}

// A failed ASSERT returns from this function only, and the calling test runs on; it can check
// HasFatalFailure() before relying on the main screen.
void CrmAppTest::signIn(const QString& phone)
{
    SignedInOwners::place(crm, platform, phone, leftAlone);
    platform.install(backend);
    crm.install(backend);
    SignedInOwners::install(backend, crm, platform, listCounts.around(), &leftAlone);
    installMoreServices();
    restart();
    ASSERT_TRUE(pumpUntil([this] { return driver.findByText(QStringLiteral("登录")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("登录")));
    ASSERT_TRUE(pumpUntil([this] { return driver.findByTag(LoginFieldCell::kPasswordFieldTag) != nullptr; }));
    pump(50);
    // The form offers the number typed last; this user types over it.
    auto* phoneField = qobject_cast<UITextField*>(driver.findByTag(LoginFieldCell::kUserNameFieldTag));
    ASSERT_NE(phoneField, nullptr);
    phoneField->setText(QString());
    ASSERT_TRUE(driver.type(phoneField, phone));
    ASSERT_TRUE(driver.type(LoginFieldCell::kPasswordFieldTag, kPassword));
    // The form's own button, not the title of the screen that led to it.
    const QList<UIView*> buttons = driver.findAll([](UIView* view) {
        return qobject_cast<UIButton*>(view) && ScreenDriver::textOf(view) == QStringLiteral("登录");
    });
    // Calling last() on an empty QList is undefined, so the list is checked first.
    ASSERT_FALSE(buttons.isEmpty());
    ASSERT_TRUE(driver.tap(buttons.last()));
    ASSERT_TRUE(pumpUntil([this] { return mainScreen() != nullptr; }));
    // The messages tab asks for its conversations once built; that first
    // reload ends here, so what a test sends next is all its own.
    ASSERT_TRUE(backend.waitForRequest(im.path("im/im_init")).has_value());
    // Waiting for im_init first matters: the in-flight count could also be 0 before that request
    // was sent.
    ASSERT_TRUE(pumpUntil([] { return ImHttpClient::inFlight() == 0; }));
}

ZQMainViewController* CrmAppTest::mainScreen() const { return qobject_cast<ZQMainViewController*>(root()); }

ZQCrmViewController* CrmAppTest::openCrmTab()
{
    ZQMainViewController* main = mainScreen();
    if (!main)
        return nullptr;
    if (!driver.tap(main->tabBar()->itemViews().value(kCrmTab)))
        return nullptr;
    // Waits for the home to be on top of the stack; if another screen stays there until the time
    // runs out, the result is null.
    return crmTopIs<ZQCrmViewController>();
}

UINavigationController* CrmAppTest::crmNavigation() const
{
    ZQMainViewController* main = mainScreen();
    return main ? qobject_cast<UINavigationController*>(main->viewControllers().value(kCrmTab)) : nullptr;
}

UIViewController* CrmAppTest::crmTop() const
{
    UINavigationController* navigation = crmNavigation();
    return navigation ? navigation->topViewController() : nullptr;
}

UITableViewCell* CrmAppTest::cell(UITableView* table, int row, int section)
{
    // IndexPath takes the section first, the reverse of this helper's parameters.
    return table ? table->cellForRowAtIndexPath(IndexPath(section, row)) : nullptr;
}

QStringList CrmAppTest::rowTexts(UITableView* table, int section)
{
    QStringList texts;
    if (!table)
        return texts;
    for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
        UITableViewCell* shown = cell(table, row, section);
        // A row without a cell adds an empty string, so a text's index in the list remains its row
        // number.
        texts.append(shown ? shown->textLabel()->text() : QString());
    }
    return texts;
}

bool CrmAppTest::chooseScopeRow(UIView* titleButton, const QString& prefix)
{
    if (!driver.tap(titleButton))
        return false;
    UIView* row = nullptr;
    // The lambda stores its find in row, which stays null on a timeout and makes the method return
    // false. The first view whose text starts with the prefix wins, wherever it is, so the prefix
    // must not also fit an earlier text on the screen.
    pumpUntil([&] {
        row = driver.findFirst([&](UIView* v) { return ScreenDriver::textOf(v).startsWith(prefix); });
        return row != nullptr;
    });
    return row && driver.tap(row);
}
