/*
 * Shows one payment in a table of fields and lets its owner edit or delete it. `viewDidLoad`
 * builds the table and requests the payment; the answer is kept in `infoModel_`, which the row
 * callbacks, the menu and the edit form all read. `canOrNotEdit` offers the menu only to the owner
 * and runs again whenever `infoModel_` is replaced. Edits come back from the form through a
 * callback, while a deletion tells the rest of the program and leaves the screen.
 */
#include "deals/ZQPaymentInfoViewController.h"

#include "deals/ZQCreateRefundViewController.h"
#include "deals/ZQPaymentInfoTableViewCell.h"
#include "deals/ZQPaymentPersonTableViewCell.h"
#include "deals/ZQPaymentRequest.h"
#include "foundation/NotificationCenter.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQPaymentModel.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavChooseView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

const ResourceRegistry::ScreenRegistration kPaymentInfoRegistration(
    QString::fromLatin1(ZQPaymentInfoViewController::kResourceName),
    []() -> UIViewController* { return new ZQPaymentInfoViewController; });

// Row numbers are the indexes `ZQPaymentInfoTableViewCell` uses for its icons and texts, so both
// sides must agree.
constexpr int kRemarkRow = 5;
constexpr int kOwnerRow = 4;
// Twice the 12.5 the info cell leaves above and below its text.
constexpr double kRemarkPadding = 25;
constexpr double kRemarkOneLine = 20;
constexpr int kToastDelayMs = 500;

} // namespace

ZQPaymentInfoViewController::ZQPaymentInfoViewController(QObject* parent) : ZQBaseViewController(parent)
{
    // The screen sets its own back button.
    setLeftBarButtonItemType(2);
}

// The menu is closed here too, for a screen destroyed without `viewWillDisappear` having run.
ZQPaymentInfoViewController::~ZQPaymentInfoViewController() { ObjectActions::closeMenu(iNavChooseV_); }

void ZQPaymentInfoViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    navigationItem()->setTitle(titleStr_);
    UIView* panel = PaymentScreens::addPanel(this);
    auto* table = new UITableView(QRectF(0, 0, panel->frame().width(), PaymentScreens::panelHeight()),
                                  UITableView::Style::Plain);
    table->setBackgroundColor(Style::clearColor());
    table->setSeparatorColor(Style::colorFromHex(QStringLiteral("#ebebeb")));
    table->setDataSource(this);
    table->setDelegate(this);
    hideExtraCellLineForTableView(table);
    panel->addSubview(table);
    // Set before the request below, because its answer reloads the table through this pointer.
    tableView_ = table;
    // No menu button until the payment has arrived and its owner is known.
    navigationItem()->setRightBarButtonItems({});
    QPointer<ZQPaymentInfoViewController> self(this);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_nn"), QStringLiteral("nav_img_1_h"), [self] {
        if (self)
            self->clickBack();
    });
    getPaymentBasicInfo();
}

void ZQPaymentInfoViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    PaymentScreens::enterClearBar(this);
}

void ZQPaymentInfoViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    ObjectActions::closeMenu(iNavChooseV_);
    PaymentScreens::leaveClearBar(this);
}

// --- Loading and the owner's menu ------------------------------------------------

void ZQPaymentInfoViewController::getPaymentBasicInfo()
{
    // Needs `opportunityID_` and `paymentId_` to be set beforehand. There is no failure handler:
    // if the request fails, `infoModel_` stays as it was, and on first opening the rows keep
    // showing just their icons.
    auto param = std::make_shared<ZQAvailStageParamsModel>();
    param->setOpportunityID(opportunityID_);
    param->setID(paymentId_);
    QPointer<ZQPaymentInfoViewController> self(this);
    ZQPaymentRequest::getPaymentBasicInfo(
        param,
        [self](const QVariant& result) {
            const auto payment = recordCast<ZQAddPaymentResultDataModel>(result);
            if (!self || !payment)
                return;
            // Stored first, since both calls after it read `infoModel_`.
            self->infoModel_ = payment;
            self->canOrNotEdit();
            self->tableView_->reloadData();
        },
        {}, this);
}

// Puts the menu button up or takes it down to match the current payment. If an edit hands the
// payment to another owner, an open menu closes and the button goes.
void ZQPaymentInfoViewController::canOrNotEdit()
{
    const auto owner = infoModel_ ? infoModel_->OwnerID() : nullptr;
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    // Nobody owns a payment without an owner, also when no user is known.
    const bool own = owner && user && !owner->ID().isEmpty() && owner->ID() == user->ID();
    if (!own) {
        ObjectActions::closeMenu(iNavChooseV_);
        navigationItem()->setRightBarButtonItems({});
        return;
    }
    QPointer<ZQPaymentInfoViewController> self(this);
    setRightBarItemWithImageName(QStringLiteral("nav_img_5_nn"), QStringLiteral("nav_img_5_h"), [self] {
        if (self)
            self->showMenu();
    });
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItem(); item && item->customView())
        item->customView()->setTag(kMenuButtonTag);
}

void ZQPaymentInfoViewController::showMenu()
{
    QPointer<ZQPaymentInfoViewController> self(this);
    // The index passed back is the position in this list: 0 edits, anything else leads to the
    // deletion question.
    ObjectActions::toggleMenu(this, iNavChooseV_, {QStringLiteral("编辑回款"), QStringLiteral("删除回款")},
                              [self](qint64 index, const QString&) {
                                  if (!self)
                                      return;
                                  if (index == 0) {
                                      self->editPayment();
                                      return;
                                  }
                                  // The screen is the alert's delegate, so the answer arrives in
                                  // `alertView`.
                                  auto* alert = new UIAlertView(QStringLiteral("提示"),
                                                                QStringLiteral("确定要删除此回款信息？"), self.data(),
                                                                QStringLiteral("取消"), {QStringLiteral("确定")});
                                  alert->show();
                              });
}

void ZQPaymentInfoViewController::alertView(UIAlertView*, int buttonIndex)
{
    // Index 0 is the cancel button and 1 the first of the others, here "确定".
    if (buttonIndex == 1)
        deletePayment();
}

// --- Edit and delete ---------------------------------------------------------------

void ZQPaymentInfoViewController::editPayment()
{
    UINavigationController* navigation = navigationController();
    auto* form = ResourceRegistry::shared().make<ZQCreateRefundViewController>();
    if (!navigation || !form || !infoModel_)
        return;
    // The form works on a copy: the detail changes only through the saved
    // payment the form hands back.
    form->infoModel = infoModel_->copy();
    form->opportunityID = opportunityID_;
    // Marks the form as editing; the callback below takes a payment only when the form returns the
    // same 1.
    form->refund = 1;
    form->OpportunityModel = infoModel_->OpportunityID();
    QPointer<ZQPaymentInfoViewController> self(this);
    form->returnPaymentInfo([self](const std::shared_ptr<ZQAddPaymentResultDataModel>& payment, quint64 refund) {
        if (!self || refund != 1 || !payment)
            return;
        // The saved payment replaces the old one, and the button and rows are rebuilt from it
        // without another request.
        self->infoModel_ = payment;
        self->canOrNotEdit();
        self->tableView_->reloadData();
    });
    navigation->pushViewController(form, true);
}

void ZQPaymentInfoViewController::deletePayment()
{
    // Sends the deletion for the payment this screen was opened with. With the empty failure
    // handler, a refused deletion leaves the screen open and unchanged.
    auto param = std::make_shared<ZQAvailStageParamsModel>();
    param->setOpportunityID(opportunityID_);
    param->setID(paymentId_);
    QPointer<ZQPaymentInfoViewController> self(this);
    // No context: the deletion's answer is taken also after the screen closed.
    ZQPaymentRequest::deletePayment(
        param,
        [self, removed = removePayment_, payment = infoModel_](const QVariant&) {
            if (removed)
                removed(payment);
            NotificationCenter::defaultCenter().post(QStringLiteral("refreshPaymentList"));
            // The timer hangs on the application, not on this screen, which is being closed and
            // may not live through the half second.
            QTimer::singleShot(kToastDelayMs, QCoreApplication::instance(),
                               [] { HudToast::showSuccess(QStringLiteral("删除成功")); });
            if (self)
                self->clickBack();
        },
        {});
}

// Leaves the screen and skips a payment form in the stack. With list, form, detail the form is
// taken out first, so the pop ends at the list and not at the form.
void ZQPaymentInfoViewController::clickBack()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    QList<UIViewController*> stack = navigation->viewControllers();
    for (qsizetype i = 0; i < stack.size(); ++i)
        if (qobject_cast<ZQCreateRefundViewController*>(stack.at(i))) {
            // Removing shifts the later entries down, so the loop stops right after it; at most
            // one form is removed.
            stack.removeAt(i);
            navigation->setViewControllers(stack, false);
            break;
        }
    navigation->popViewController(true);
}

// --- Rows ----------------------------------------------------------------------

double ZQPaymentInfoViewController::remarkRowHeight(double measured)
{
    // A measured height up to 20 counts as one line and keeps the normal row height. A remark
    // measured at 60 gets a row of 85, which leaves the label exactly 60 after its two margins of
    // 12.5.
    return measured > kRemarkOneLine ? measured + kRemarkPadding : kRowHeight;
}

// Uses the info cell's own font size and text width, so the text wraps here as it does in the
// cell. An empty remark gives 0 and so a normal row, which has room for the cell's one-line hint.
double ZQPaymentInfoViewController::measureRemark(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const double width = UIScreen::mainScreen().bounds().width() - ZQPaymentInfoTableViewCell::kTextInset;
    return TextMeasure::boundingSize(text, Style::systemFont(ZQPaymentInfoTableViewCell::kTextSize), QSizeF(width, 0))
        .height();
}

int ZQPaymentInfoViewController::numberOfRowsInSection(UITableView*, int) { return kRowCount; }

double ZQPaymentInfoViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.row != kRemarkRow)
        return kRowHeight;
    // Depends on `infoModel_`, so the table must be reloaded when the payment changes or the old
    // height stays.
    return remarkRowHeight(measureRemark(infoModel_ ? infoModel_->Description() : QString()));
}

UITableViewCell* ZQPaymentInfoViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.row == kOwnerRow) {
        // The owner's row uses a different cell, and it is filled even before the payment arrives,
        // with a null owner. Its arrow is hidden and selection is off because nothing opens from
        // here.
        ZQPaymentPersonTableViewCell* cell = ZQPaymentPersonTableViewCell::load();
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        cell->h_arrow()->setHidden(true);
        cell->showData(infoModel_ ? infoModel_->OwnerID() : nullptr);
        return cell;
    }
    ZQPaymentInfoTableViewCell* cell = ZQPaymentInfoTableViewCell::load();
    // Until the payment is there, the row shows its icon without text; the reload after the answer
    // fills it in.
    if (infoModel_)
        cell->showData(infoModel_, indexPath.row);
    else
        cell->showIcon(indexPath.row);
    return cell;
}
