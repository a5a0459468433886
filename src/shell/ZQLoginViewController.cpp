/*
 * Runs the password login on a two-row table form. Building the rows stores pointers to their text
 * fields, which login() reads and checks before it sends the device login through TarnUserManager.
 * A successful reply goes one of two ways: to the new-device confirmation, or to
 * chooseCompanyAndAnnounce, which picks the company and posts SignedInOrOut. The phone number is
 * kept in the session manager, so it outlives both the cells and this screen.
 */
#include "shell/ZQLoginViewController.h"

#include "foundation/NotificationCenter.h"
#include "records/CRMUser.h"
#include "server/SessionEvents.h"
#include "server/TarnUserManager.h"
#include "shell/LoginFieldCell.h"
#include "shell/LoginStyle.h"
#include "shell/LoginTableFooterView.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextField.h"

#include <QPointer>

namespace {

constexpr double kSectionHeaderHeight = 10;

// Registers the factory during static initialization, so the screen can be made by name without
// the caller knowing its class.
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQLoginViewController::kResourceName),
                                                         [] { return new ZQLoginViewController; });

} // namespace

ZQLoginViewController::ZQLoginViewController(QObject* parent) : ZQListViewController(parent)
{
    // The navigation controller's back arrow.
    setLeftBarButtonItemType(0);
}

UITextField* ZQLoginViewController::mobile() const { return mobile_.data(); }

UITextField* ZQLoginViewController::password() const { return password_.data(); }

void ZQLoginViewController::viewDidLoad()
{
    // Has to come first: it creates the table configured below and sets animateList to false,
    // which would undo the next line.
    ZQListViewController::viewDidLoad();
    animateList = true;
    // A tap on the view closes the keyboard, whichever of the two fields is being edited.
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { view()->endEditing(true); });
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);
    setTitle(QStringLiteral("登录"));
    view()->setBackgroundColor(LoginStyle::backgroundColor());
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);

    UITableView* table = tableView();
    // The resource name also serves as the reuse identifier, so cellForRowAtIndexPath must dequeue
    // with exactly the same string.
    table->registerNib(QString::fromLatin1(LoginFieldCell::kUserNameResource),
                       QString::fromLatin1(LoginFieldCell::kUserNameResource));
    table->registerNib(QString::fromLatin1(LoginFieldCell::kPasswordResource),
                       QString::fromLatin1(LoginFieldCell::kPasswordResource));
    table->setBackgroundColor(LoginStyle::backgroundColor());
    // The form is just two fixed rows and a footer, so it stays in place instead of scrolling like
    // a list.
    table->setScrollEnabled(false);
    table->setSeparatorStyle(UITableView::SeparatorStyle::SingleLine);
    table->setTableFooterView(
        ResourceRegistry::shared().loadView(QString::fromLatin1(LoginTableFooterView::kResourceName), this));
}

void ZQLoginViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The entry screen hides the bar whenever it appears, so it is shown again each time this
    // screen does; without it there would be no back arrow.
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

int ZQLoginViewController::numberOfSectionsInTableView(UITableView*) { return 1; }

int ZQLoginViewController::numberOfRowsInSection(UITableView*, int) { return 2; }

UITableViewCell* ZQLoginViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // Row 0 is the phone number and any other row the password; with the two rows reported above
    // that means row 1.
    if (indexPath.row == 0) {
        const QString resource = QString::fromLatin1(LoginFieldCell::kUserNameResource);
        UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(resource, indexPath);
        // The field is found by its tag inside the cell. The pointer is renewed with each build,
        // so login() reads the field of the row built last.
        mobile_ = ResourceRegistry::control<UITextField>(cell->contentView(), LoginFieldCell::kUserNameFieldTag);
        // The number typed last, each time the row is built; the password never.
        if (mobile_)
            mobile_->setText(TarnUserManager::shareUserManager().userInputPhone());
        return cell;
    }
    const QString resource = QString::fromLatin1(LoginFieldCell::kPasswordResource);
    UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(resource, indexPath);
    // No text is filled in here, unlike in the phone row.
    password_ = ResourceRegistry::control<UITextField>(cell->contentView(), LoginFieldCell::kPasswordFieldTag);
    return cell;
}

double ZQLoginViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return LoginStyle::kRowHeight; }

double ZQLoginViewController::heightForHeaderInSection(UITableView*, int) { return kSectionHeaderHeight; }

void ZQLoginViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // Removes the highlight at once, since selecting a form row has no meaning of its own.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void ZQLoginViewController::login()
{
    // Editing ends before the fields are read, which also takes the keyboard away before a message
    // or the waiting panel appears.
    view()->endEditing(true);
    // A field whose row is not built reads as empty and gets the same message as one left blank.
    // The phone is checked first, so with both empty only the user name message appears.
    const QString phone = mobile_ ? mobile_->text() : QString();
    if (phone.isEmpty()) {
        HudToast::showError(QStringLiteral("请输入用户名"));
        return;
    }
    const QString password = password_ ? password_->text() : QString();
    // Only emptiness is tested; a password made of spaces is sent as it is.
    if (password.isEmpty()) {
        HudToast::showError(QStringLiteral("请输入密码"));
        return;
    }
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    // Stored before the request, so a rebuilt phone row shows this number even when the login
    // fails.
    manager.setUserInputPhone(phone);
    // Only this sign-in's own panel is hidden: the reason of a failure is a
    // toast on the same window by then and must stay readable.
    const QPointer<ProgressHUD> panel = HudToast::showMessage(QStringLiteral("登录中…"));
    // Sent exactly as typed: the number's format is the server's to judge.
    manager.loginDeviceIdWithUserName(
        phone, password,
        [this, phone](const QVariant&) {
            // The login itself has succeeded here, but a new device must be confirmed first. The
            // return keeps the company choice and the announcement from running before that.
            if (TarnUserManager::shareUserManager().clientDevice()->needVerifyCode()) {
                fillWithVerifyCode();
                return;
            }
            // Uses the phone captured when the request was sent, because the field may have been
            // edited or its cell deleted before the reply arrives.
            chooseCompanyAndAnnounce(phone, this);
        },
        [panel](const std::optional<Error>&) {
            // The panel may have disappeared by itself in the meantime, so the guarded pointer is
            // tested first.
            if (panel)
                panel->hide(true);
        },
        this);
}

void ZQLoginViewController::forgetPassword()
{
    UIViewController* reset =
        ResourceRegistry::shared().instantiateScreen(QStringLiteral("ZQFillMobileViewController"));
    UINavigationController* navigation = navigationController();
    // Both the screen and a navigation controller are needed. Otherwise the else branch frees a
    // screen that could not be pushed, and does nothing when none was made.
    if (reset && navigation)
        navigation->pushViewController(reset, true);
    else
        delete reset;
}

// The confirmation is shared code in ZQVerifyAndLoginViewController; this screen only passes
// itself along.
void ZQLoginViewController::fillWithVerifyCode() { ZQVerifyAndLoginViewController::fillWithVerifyCode(this); }

void ZQLoginViewController::chooseCompanyAndAnnounce(const QString& name, QObject* context)
{
    // A failed choice has been shown by the session manager; nothing is announced.
    TarnUserManager::shareUserManager().loginSwitchWithName(
        name,
        [](const QVariant& chosen) {
            // Passes on what the choice returned, unchanged. The handler captures nothing, so it
            // touches no member of the screen, and the method can stay static.
            Events::post(Events::SignedInOrOut{chosen});
        },
        {}, context);
}
