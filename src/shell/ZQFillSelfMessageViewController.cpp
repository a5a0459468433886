/*
 * Collects a name and a password typed twice, and stores them in TarnUserManager for the company
 * screen that follows. The base class builds the form from the cell names given in viewDidLoad(),
 * and cellDidLoad() assigns the field of each row. Text changes are limited during typing, while
 * the two passwords are compared only in nextStep().
 */
#include "shell/ZQFillSelfMessageViewController.h"

#include "server/TarnUserManager.h"
#include "toolkit/text/ZQLength.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQFillSelfMessageViewController::kResourceName),
                  [] { return new ZQFillSelfMessageViewController; });

} // namespace

ZQFillSelfMessageViewController::ZQFillSelfMessageViewController(QObject* parent)
    : RegisterFormViewController(parent)
{
}

ZQFillSelfMessageViewController::~ZQFillSelfMessageViewController() = default;

void ZQFillSelfMessageViewController::viewDidLoad()
{
    RegisterFormViewController::viewDidLoad();
    observeTextFieldChanges();
    setUpForm(QStringLiteral("填写个人信息"),
              {QStringLiteral("SelfMessageNameCell"), QStringLiteral("SelfMessagePasswordCell"),
               QStringLiteral("SelfMessagePassword2Cell")},
              QStringLiteral("SelfMessageTableFooterView"));
}

void ZQFillSelfMessageViewController::cellDidLoad(UITableViewCell* cell, int row)
{
    // The row numbers follow the order of the cell names passed to setUpForm(); reordering those
    // names means changing these cases as well.
    switch (row) {
    case 0:
        userName_ = fieldOf(cell, kUserNameTag);
        break;
    case 1:
        password_ = fieldOf(cell, kPasswordTag);
        break;
    case 2:
        passwordConfirm_ = fieldOf(cell, kPasswordConfirmTag);
        break;
    default:
        break;
    }
}

void ZQFillSelfMessageViewController::textFieldChanged(UITextField* field)
{
    if (field == userName_) {
        // An input method's uncommitted pinyin is never cut: the limit follows the commit.
        const bool composingChinese = field->primaryLanguage() == QLatin1String("zh-Hans") &&
                                      field->markedTextRange().has_value();
        // With a limit of 12 the name can have six Chinese characters at weight 2, or twelve ASCII
        // letters. The field is rewritten only if a shortened text comes back, so text within the
        // limit is left alone.
        if (const auto cut = ZQLength::limitedText(field->text(), QString::number(kUserNameLimit),
                                                   composingChinese))
            field->setText(*cut);
    } else if (field == password_ || field == passwordConfirm_) {
        limitPasswordField(field);
    }
}

// A rejected password pair ends the step before anything is stored, so earlier inputs in the
// manager stay as they were. Storing comes before the push, because the next screen works with
// these values.
void ZQFillSelfMessageViewController::nextStep()
{
    const QString passwordText = password_ ? password_->text() : QString();
    const QString confirmText = passwordConfirm_ ? passwordConfirm_->text() : QString();
    if (!passwordPairAccepted(passwordText, confirmText))
        return;
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    manager.setUserInputPassword(passwordText);
    manager.setUserInputName(userName_ ? userName_->text() : QString());
    pushToAddToCompany();
}

// The screen is made by its resource name, so this class does not depend on its type. Nothing
// happens without a navigation controller or if the name yields no screen.
void ZQFillSelfMessageViewController::pushToAddToCompany()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (UIViewController* screen = ResourceRegistry::shared().instantiateScreen(
            QStringLiteral("ZQAddToCompanyViewController")))
        navigation->pushViewController(screen, true);
}
