/*
 * Shows a two-row form, company full name and invitation code, above a footer button that sends
 * both together with the name and password held by TarnUserManager. The row and the footer come
 * from factories registered under resource names, and loading the footer with the screen as owner
 * ties its button to createAndRegister(). The table callbacks hand the two text fields to the
 * screen, so both are null until the rows have been made. When the request succeeds, login() signs
 * in with the typed account. A notification observer limits the full name during typing and is
 * removed in the destructor.
 */
#include "shell/ZQCreateNewCompanyViewController.h"

#include "server/TarnUserManager.h"
#include "shell/LoginStyle.h"
#include "shell/ZQAddToCompanyViewController.h"
#include "shell/ZQVerifyAndLoginViewController.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/text/ZQLength.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITextField.h"

namespace {

constexpr double kFieldMargin = 15;
constexpr double kFieldFontSize = 15;
// The button starts at 30 and is 40 high, so it ends at 70 and leaves 20 of the footer's 90 points
// free below it.
constexpr double kFooterHeight = 90;
constexpr double kFooterButtonTop = 30;
constexpr double kFooterButtonHeight = 40;
constexpr double kFooterFontSize = 17;
// Compared with a field's primaryLanguage() to tell whether a Chinese input method is in use.
const QString kChineseInput = QStringLiteral("zh-Hans");

// A form row holding one text field (tag 1907) across its width.
UIView* makeFullNameCell(QObject*)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default,
                                     QString::fromLatin1(ZQCreateNewCompanyViewController::kCellIdentifier));
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    // On a screen 375 points wide the field gets 345, with 15 free on either side.
    const double width = UIScreen::mainScreen().bounds().width() - 2 * kFieldMargin;
    auto* field = new UITextField(QRectF(kFieldMargin, 0, width, ZQCreateNewCompanyViewController::kRowHeight));
    // cellForRowAtIndexPath() finds the field by this tag; without it the row would show no
    // placeholder and the screen would not get its field.
    field->setTag(ZQCreateNewCompanyViewController::kTextFieldTag);
    field->setFont(Style::systemFont(kFieldFontSize));
    cell->contentView()->addSubview(field);
    return cell;
}

// The footer with the create button; the button acts on the loading screen.
UIView* makeFooter(QObject* owner)
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* footer = new UIView(QRectF(0, 0, width, kFooterHeight));
    auto* button = new UIButton(QRectF(kFieldMargin, kFooterButtonTop, width - 2 * kFieldMargin, kFooterButtonHeight));
    button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("btn_company_create_large")));
    button->setTitle(QStringLiteral("创建企业"));
    button->setTitleColor(Style::whiteColor());
    button->titleLabel()->setFont(Style::systemFont(kFooterFontSize));
    // The owner is whatever loadView() was given, which is the screen when initView() calls it.
    // For another kind of owner, or null, the cast yields null and the button is made without an
    // action.
    if (auto* screen = qobject_cast<ZQCreateNewCompanyViewController*>(owner))
        button->addTarget(screen, [screen] { screen->createAndRegister(); }, UIControl::TouchUpInside);
    footer->addSubview(button);
    return footer;
}

// The three registrations run during static initialisation, so the screen, its row and its footer
// can be made by name without calling the factories directly.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCreateNewCompanyViewController::kResourceName),
    [] { return new ZQCreateNewCompanyViewController; });
const ResourceRegistry::ViewRegistration kCellRegistration(
    QString::fromLatin1(ZQCreateNewCompanyViewController::kCellIdentifier), makeFullNameCell);
const ResourceRegistry::ViewRegistration kFooterRegistration(
    QString::fromLatin1(ZQCreateNewCompanyViewController::kFooterResourceName), makeFooter);

} // namespace

ZQCreateNewCompanyViewController::ZQCreateNewCompanyViewController(QObject* parent)
    : ZQListViewController(parent)
{
}

ZQCreateNewCompanyViewController::~ZQCreateNewCompanyViewController()
{
    // The token is still 0 if the view was not loaded. The observer's lambda holds a plain this,
    // so the observer must not outlive the screen.
    if (textObserver_)
        NotificationCenter::defaultCenter().removeObserver(textObserver_);
}

UITextField* ZQCreateNewCompanyViewController::companyFullName() const { return companyFullName_.data(); }

UITextField* ZQCreateNewCompanyViewController::companyVerificationCode() const
{
    return companyVerificationCode_.data();
}

void ZQCreateNewCompanyViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    initData();
    initView();
}

void ZQCreateNewCompanyViewController::initData()
{
    // No particular field is named here, so changes in other text fields arrive too and
    // textFiledEditChanged() has to filter them.
    textObserver_ = NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(UITextField::kTextDidChangeNotification),
        [this](const Notification& notification) { textFiledEditChanged(notification); });
    auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { tapAction(); });
    // The fields and the button still get their taps; the recogniser only ends editing.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);
}

void ZQCreateNewCompanyViewController::initView()
{
    setTitle(QStringLiteral("创建新企业"));
    view()->setBackgroundColor(LoginStyle::backgroundColor());
    setLeftBarButtonItemType(0);
    // The previous screen can leave the bar hidden, as ZQJoinCompanyViewController does when it
    // disappears, and the title is shown in it.
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);

    UITableView* table = tableView();
    table->setBackgroundColor(LoginStyle::backgroundColor());
    // The identifier has to be registered before reloadData(), because the rows are dequeued by
    // it.
    ScreenHelpers::registerNib(QString::fromLatin1(kCellIdentifier), table);
    // A header of 10, two rows of 47 and the footer of 90 come to 194 points, so the form does
    // without scrolling.
    table->setScrollEnabled(false);
    table->setSeparatorStyle(UITableView::SeparatorStyle::SingleLine);
    table->setTableFooterView(ResourceRegistry::shared().loadView(QString::fromLatin1(kFooterResourceName), this));
    table->reloadData();
}

void ZQCreateNewCompanyViewController::tapAction() { view()->endEditing(true); }

// Reacts to the full name field alone; the invitation code has no limit here. The text is replaced
// only if limitedText() returns a value. With a limit of 40, a name can have 20 Chinese characters
// at weight 2, or 40 ASCII letters at weight 1.
void ZQCreateNewCompanyViewController::textFiledEditChanged(const Notification& notification)
{
    UITextField* field = companyFullName_.data();
    if (!field || notification.object.value<QObject*>() != field)
        return;
    // Marked text is input that has not been committed yet. Cutting it would break off the pinyin
    // the user is still composing, so limitedText() is told about it.
    const bool composing = field->primaryLanguage() == kChineseInput && field->markedTextRange().has_value();
    if (const auto cut = ZQLength::limitedText(field->text(), QString::number(kFullNameLimit), composing))
        field->setText(*cut);
}

// Name and password are not typed on this screen: they are read from the manager, where
// ZQFillSelfMessageViewController stores them. A field that has not been made yet counts as empty
// text. The progress message stays up until a callback hides it; after a failure the form keeps
// its text, so the user can press the button again.
void ZQCreateNewCompanyViewController::createAndRegister()
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    const QString name = manager.userInputName();
    const QString password = manager.userInputPassword();
    const QString fullName = companyFullName_ ? companyFullName_->text() : QString();
    const QString code = companyVerificationCode_ ? companyVerificationCode_->text() : QString();
    HudToast::showMessage(QStringLiteral("创建中…"));
    manager.registerWithUserName(
        name, password, fullName, code,
        [this](const QVariant&) {
            HudToast::hideHUD();
            HudToast::showSuccess(QStringLiteral("创建成功！"));
            login();
        },
        [](const std::optional<Error>&) { HudToast::hideHUD(); }, this);
}

void ZQCreateNewCompanyViewController::login() { ZQAddToCompanyViewController::signInWithTypedAccount(this); }

void ZQCreateNewCompanyViewController::fillWithVerifyCode()
{
    ZQVerifyAndLoginViewController::fillWithVerifyCode(this);
}

int ZQCreateNewCompanyViewController::numberOfSectionsInTableView(UITableView*) { return 1; }

int ZQCreateNewCompanyViewController::numberOfRowsInSection(UITableView*, int) { return 2; }

// Both rows use the same cell and the same tag, so the row number alone decides where the field
// goes: row 0 is the full name, the other one the invitation code. The members are set again
// whenever a row is made, and as QPointers they become null if the field is destroyed. A cell
// without the tagged field is returned as it is.
UITableViewCell* ZQCreateNewCompanyViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                         const IndexPath& indexPath)
{
    UITableViewCell* cell =
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kCellIdentifier), indexPath);
    auto* field = ResourceRegistry::control<UITextField>(cell->contentView(), kTextFieldTag);
    if (!field)
        return cell;
    if (indexPath.row == 0) {
        companyFullName_ = field;
        field->setPlaceholder(QStringLiteral("企业全称"));
    } else {
        companyVerificationCode_ = field;
        field->setPlaceholder(QStringLiteral("邀请码（如无可不填）"));
    }
    return cell;
}

double ZQCreateNewCompanyViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQCreateNewCompanyViewController::heightForHeaderInSection(UITableView*, int)
{
    return kSectionHeaderHeight;
}

// Tapping a row outside its field has no action, so the selection is dropped at once.
void ZQCreateNewCompanyViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}
