/*
 * Shows a single row with the protection switch and sends each flip to the account platform
 * through TarnUserManager. A flip reaches openOrClose, which either asks for protection at once or
 * first puts a question before switching it off. The switch has already moved by then, so while
 * the screen lives each outcome sets it again, mostly through showRecordedState. A refusal that
 * carries no error leads on to offerBinding, which can open the phone binding screen. Answers may
 * outlast the screen, so the closures hold it by QPointer.
 */
#include "profile/ZQAccountSaveViewController.h"

#include "profile/ZQBandingPhoneViewController.h"
#include "records/AccountInfoModel.h"
#include "server/TarnUserManager.h"
#include "server/ZQHttpTool.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"
#include "ui/UIScreen.h"
#include "ui/UISwitch.h"
#include "ui/UITableView.h"

namespace {

// Registers the cell's maker during static initialisation, under the same name that viewDidLoad
// passes to registerNib.
const ResourceRegistry::ViewRegistration kCellRegistration(
    QString::fromLatin1(ZQAccountSaveSwitchCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQAccountSaveSwitchCell; });

constexpr double kMargin = 15;
constexpr double kTitleFontSize = 15;
constexpr double kSwitchWidth = 51;
constexpr double kSwitchHeight = 31;
constexpr double kFooterLabelHeight = 50;
constexpr double kFooterFontSize = 12;

} // namespace

ZQAccountSaveSwitchCell::ZQAccountSaveSwitchCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* title = new UILabel;
    title->setFont(Style::systemFont(kTitleFontSize));
    title->setTextColor(Style::titleColor());
    title->setText(QStringLiteral("账号保护"));
    contentView()->addSubview(title);
    title_ = title;
    // The origin is only a starting value; layoutSubviews puts the switch in its place.
    auto* toggle = new UISwitch(QRectF(0, 0, kSwitchWidth, kSwitchHeight));
    contentView()->addSubview(toggle);
    switchSave_ = toggle;
}

ZQAccountSaveSwitchCell::~ZQAccountSaveSwitchCell() = default;

void ZQAccountSaveSwitchCell::setSelected(bool, bool)
{
    UITableViewCell::setSelected(false, false);
}

void ZQAccountSaveSwitchCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    // For a content view 320 wide and 66 high the title starts at 15 and is 160 wide, and the
    // switch sits at x = 320 - 15 - 51 = 254, y = (66 - 31) / 2 = 17.5.
    const QRectF b = contentView()->bounds();
    if (title_)
        title_->setFrame(QRectF(kMargin, 0, b.width() / 2, b.height()));
    if (switchSave_)
        switchSave_->setFrame(QRectF(b.width() - kMargin - kSwitchWidth, (b.height() - kSwitchHeight) / 2,
                                     kSwitchWidth, kSwitchHeight));
}

ZQAccountSaveViewController::ZQAccountSaveViewController(QObject* parent) : ZQListViewController(parent) {}

ZQAccountSaveViewController::~ZQAccountSaveViewController() = default;

UISwitch* ZQAccountSaveViewController::protectionSwitch() const
{
    // Null until the table has asked for the row, so callers test it.
    return cell_ ? cell_->switchSave() : nullptr;
}

void ZQAccountSaveViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("账号与安全"));
    if (UITableView* base = tableView())
        base->setHidden(true);
    auto* table = new UITableView(view()->bounds(), UITableView::Style::Grouped);
    table->setDataSource(this);
    table->setDelegate(this);
    // The cell's name serves as both resource and reuse identifier; cellForRowAtIndexPath must
    // dequeue with the same one.
    table->registerNib(QString::fromLatin1(ZQAccountSaveSwitchCell::kResourceName),
                       QString::fromLatin1(ZQAccountSaveSwitchCell::kResourceName));
    view()->addSubview(table);
    table_ = table;
    // The opening screen may set the record before the view loads, and that one is kept. Otherwise
    // an empty record stands in.
    if (!accountInfo)
        accountInfo = std::make_shared<AccountInfoModel>();
}

int ZQAccountSaveViewController::numberOfSectionsInTableView(UITableView*)
{
    return 1;
}

int ZQAccountSaveViewController::numberOfRowsInSection(UITableView*, int)
{
    return 1;
}

UITableViewCell* ZQAccountSaveViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath&)
{
    // The cast gives null both when nothing was dequeued and when the cell is of another class;
    // either way a new one is made.
    auto* cell = qobject_cast<ZQAccountSaveSwitchCell*>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQAccountSaveSwitchCell::kResourceName)));
    if (!cell)
        cell = new ZQAccountSaveSwitchCell;
    // A reload can bring the same cell back. The target is added only when the cell differs from
    // the remembered one, or a single flip would run openOrClose twice.
    if (cell != cell_) {
        cell_ = cell;
        UISwitch* toggle = cell->switchSave();
        toggle->addTarget(
            this, [this, toggle] { openOrClose(toggle); }, UIControl::ValueChanged);
    }
    // Set at every request for the row, so a reused cell does not keep an old position. No record
    // counts as off.
    cell->switchSave()->setOn(accountInfo && accountInfo->protectionState());
    return cell;
}

double ZQAccountSaveViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQAccountSaveViewController::heightForHeaderInSection(UITableView*, int)
{
    return kHeaderHeight;
}

double ZQAccountSaveViewController::heightForFooterInSection(UITableView*, int)
{
    return kFooterHeight;
}

UIView* ZQAccountSaveViewController::viewForFooterInSection(UITableView*, int)
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* footer = new UIView(QRectF(0, 0, width, kFooterHeight));
    // On a screen 375 wide the label is 345 wide, with 15 free on either side.
    auto* label = new UILabel(QRectF(kMargin, 0, width - 2 * kMargin, kFooterLabelHeight), footer);
    label->setBackgroundColor(Style::clearColor());
    label->setFont(Style::systemFont(kFooterFontSize));
    label->setTextColor(Style::lightGrayColor());
    label->setNumberOfLines(2);
    label->setText(QString::fromUtf8(kFooterText));
    return footer;
}

void ZQAccountSaveViewController::openOrClose(UISwitch* sender)
{
    if (!sender)
        return;
    // The switch has already changed when this runs, so isOn is the state the user wants, not the
    // one in force.
    if (sender->isOn())
        open();
    else
        close();
}

void ZQAccountSaveViewController::showRecordedState()
{
    // The session manager's record is the one a protection change updates.
    std::shared_ptr<AccountInfoModel> shared = TarnUserManager::shareUserManager().accountInfo();
    // This screen's own record is only the fallback, and with neither record the switch shows off.
    if (!shared)
        shared = accountInfo;
    if (UISwitch* toggle = protectionSwitch())
        toggle->setOn(shared && shared->protectionState());
}

void ZQAccountSaveViewController::open()
{
    // Without a network the request path says so itself and sends nothing: that is
    // no refusal of the platform.
    const bool online = ZQHttpTool::isExistenceNetwork();
    QPointer<ZQAccountSaveViewController> self(this);
    // The success notice is shown even if the user has left the screen; only the switch needs it
    // alive.
    TarnUserManager::shareUserManager().openOrCloseProtection(
        true,
        [self](const QVariant&) {
            HudToast::showSuccess(QStringLiteral("账号保护已开启"));
            if (self)
                self->showRecordedState();
        },
        [self, online](const std::optional<Error>& error) {
            if (!self)
                return;
            const std::shared_ptr<AccountInfoModel> shared = TarnUserManager::shareUserManager().accountInfo();
            // Accepted, but the company choice after it failed: protection is on.
            const bool accepted = shared && shared->protectionState();
            // Runs for every failure, so the switch does not stay on by the tap alone. The
            // question below is narrower: online, no error and protection still off asks for a
            // binding, while the same case with an error stops here.
            self->showRecordedState();
            // A transport failure carries its error; a refusal of the platform does not.
            if (online && !error && !accepted)
                self->offerBinding();
        },
        this);
}

// The loop closes only alerts of class CustomAlertView; for other kinds the cast gives null and
// they stay. The question comes after it, so that it is not left among older notices.
void ZQAccountSaveViewController::offerBinding()
{
    // The request path's own notice of this refusal waits under the question, which
    // says the same in full: it goes now, rather than coming back over the
    // binding screen the answer opens.
    for (UIPresentable* shown : UIPresenter::sharePresenter().shown(UIPresentable::Kind::Alert))
        if (auto* notice = dynamic_cast<CustomAlertView*>(shown))
            notice->dismissWithClickedButtonIndex(0, false);
    QPointer<ZQAccountSaveViewController> self(this);
    UIAlertView::showWithTitle(QString(), QString::fromUtf8(kNotBoundMessage), QStringLiteral("取消"),
                               {QStringLiteral("去绑定")}, [self](int buttonIndex) {
                                   if (!self)
                                       return;
                                   // Done for both answers, before a possible push, so the switch
                                   // is right when the user comes back from the binding.
                                   self->showRecordedState();
                                   // Looked up at the answer, since the screen may have left its
                                   // navigation by then. Index 0 is the cancel button, so 1 is the
                                   // first of the other titles.
                                   UINavigationController* navigation = self->navigationController();
                                   if (buttonIndex == 1 && navigation)
                                       navigation->pushViewController(new ZQBandingPhoneViewController, true);
                               });
}

void ZQAccountSaveViewController::close()
{
    // Nothing is sent before the question is answered, though the switch already shows off while
    // it is open.
    QPointer<ZQAccountSaveViewController> self(this);
    UIAlertView::showWithTitle(
        QString(), QStringLiteral("确定关闭账号保护吗？"), QStringLiteral("取消"), {QStringLiteral("确定")},
        [self](int buttonIndex) {
            if (!self)
                return;
            // Cancelling undoes the flip. On is the right state to restore, since this method runs
            // only after a switch that was on was turned off.
            if (buttonIndex == 0) {
                if (UISwitch* toggle = self->protectionSwitch())
                    toggle->setOn(true);
                return;
            }
            TarnUserManager::shareUserManager().openOrCloseProtection(
                false,
                [self](const QVariant&) {
                    HudToast::showSuccess(QStringLiteral("账号保护已关闭"));
                    if (self)
                        self->showRecordedState();
                },
                [self](const std::optional<Error>&) {
                    // A failed request that left the record on puts the switch back on.
                    if (self)
                        self->showRecordedState();
                },
                self.data());
        });
}
