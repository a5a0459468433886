/*
 * Takes a mobile number, checks it and asks TarnUserManager to send a code to it; only a
 * successful reply opens the code screen. The form itself is built by the base class from cell and
 * footer names, and cellDidLoad() picks the number field out of the loaded cell.
 */
#include "shell/ZQFillMobileViewController.h"

#include "server/TarnUserManager.h"
#include "server/ZQUtilities.h"
#include "shell/ZQUnicodeViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UITextField.h"

namespace {

// Goes both to the code request and to the code screen, which have to agree on the kind.
constexpr uint kResetCodeKind = 3;

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQFillMobileViewController::kResourceName),
                  [] { return new ZQFillMobileViewController; });

} // namespace

ZQFillMobileViewController::ZQFillMobileViewController(QObject* parent)
    : RegisterFormViewController(parent)
{
}

ZQFillMobileViewController::~ZQFillMobileViewController() = default;

void ZQFillMobileViewController::viewDidLoad()
{
    RegisterFormViewController::viewDidLoad();
    setUpForm(QStringLiteral("重置密码"), {QStringLiteral("RegisterMobileCell")},
              QStringLiteral("RegisterTableFooterView"));
}

void ZQFillMobileViewController::cellDidLoad(UITableViewCell* cell, int)
{
    mobile_ = fieldOf(cell, kMobileTag);
}

void ZQFillMobileViewController::nextStep()
{
    const QString phone = mobile_ ? mobile_->text() : QString();
    // Stops before anything is stored or sent; a field not loaded yet counts as an empty number.
    if (!ZQUtilities::checkMobileNum(phone))
        return;
    // Stored even if the reset is abandoned later: the login screen shows it.
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    manager.setUserInputPhone(phone);
    manager.getUnicodeWithPhoneNumber(
        phone, kResetCodeKind,
        [this, phone](const QVariant&) { pushtoUnicodeViewControllerWithPhoneNum(phone); },
        [](const std::optional<Error>&) {}, this);
}

void ZQFillMobileViewController::pushtoUnicodeViewControllerWithPhoneNum(const QString&)
{
    ZQUnicodeViewController::pushFrom(this, false, kResetCodeKind);
}
