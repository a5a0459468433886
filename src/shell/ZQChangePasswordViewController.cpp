/*
 * Collects a new password typed twice and sends it for the phone number kept by the user manager.
 * Loading sets up a form of two cells, cellDidLoad picks the text field out of each,
 * textFieldChanged limits what is typed, and submit checks the pair before sending. The form,
 * field limit and pair check come from RegisterFormViewController.
 */
#include "shell/ZQChangePasswordViewController.h"

#include "server/TarnUserManager.h"
#include "ui/ResourceRegistry.h"
#include "ui/UITextField.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQChangePasswordViewController::kResourceName),
                  [] { return new ZQChangePasswordViewController; });

} // namespace

ZQChangePasswordViewController::ZQChangePasswordViewController(QObject* parent)
    : RegisterFormViewController(parent)
{
}

ZQChangePasswordViewController::~ZQChangePasswordViewController() = default;

void ZQChangePasswordViewController::viewDidLoad()
{
    RegisterFormViewController::viewDidLoad();
    observeTextFieldChanges();
    // Read once on loading, so the number must already be in the user manager when this screen's
    // view loads.
    phone_ = TarnUserManager::shareUserManager().userInputPhone();
    // The order of the cell names matters: cellDidLoad takes row 0 as the password and row 1 as
    // its confirmation.
    setUpForm(
        QStringLiteral("重置密码"),
        {QStringLiteral("SelfMessagePasswordCell"), QStringLiteral("SelfMessagePassword2Cell")},
        QStringLiteral("ChangePasswordFooterView"));
}

void ZQChangePasswordViewController::cellDidLoad(UITableViewCell* cell, int row)
{
    if (row == 0)
        password_ = fieldOf(cell, kPasswordTag);
    else if (row == 1)
        passwordConfirm_ = fieldOf(cell, kPasswordConfirmTag);
}

void ZQChangePasswordViewController::textFieldChanged(UITextField* field)
{
    if (field == password_ || field == passwordConfirm_)
        limitPasswordField(field);
}

// A field whose cell has not loaded counts as empty text, and a pair that is not accepted ends the
// attempt before a request is made. A failed request leaves the user on this form with the typed
// text, since only success pops the stack.
void ZQChangePasswordViewController::submit()
{
    const QString passwordText = password_ ? password_->text() : QString();
    const QString confirmText = passwordConfirm_ ? passwordConfirm_->text() : QString();
    if (!passwordPairAccepted(passwordText, confirmText))
        return;
    // The new password is not kept on the device; the user logs in again
    // from the entry screen, half a second later.
    TarnUserManager::shareUserManager().forgetPassword(
        passwordText, phone_, [this](const QVariant&) { popToRootViewControllerAnimated(true); },
        [](const std::optional<Error>&) {}, this);
}
