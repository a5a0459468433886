/*
 * Runs the form that creates a payment for a deal or, with `refund` 1, edits one. `infoModel` is
 * the single store of the form: the rows are drawn from it, and the cells, the date picker and the
 * pushed choosers write their answers into it and call `redraw`. `addPayment` ends any typing,
 * checks amount and method, sends a copy of the values and reports the answer to the opener before
 * `saved` moves on to the next screen. Both alerts, for leaving and for an owner from outside the
 * deal, come back through `alertView` and are told apart by tag. The mode, the deal and, for an
 * edit, the payment have to be set before the view loads.
 */
#include "deals/ZQCreateRefundViewController.h"

#include "deals/ZQCreateRefundTableViewCell.h"
#include "deals/ZQJoinPeopleListViewController.h"
#include "deals/ZQPaymentInfoViewController.h"
#include "deals/ZQPaymentInputTableViewCell.h"
#include "deals/ZQPaymentPersonTableViewCell.h"
#include "deals/ZQPaymentRequest.h"
#include "deals/ZQPaymentWayViewController.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "kits/objectforms/Colleagues.h"
#include "kits/objectforms/ZQDatePick.h"
#include "records/ZQPaymentModel.h"
#include "routes/PickerRoutes.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIControl.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const ResourceRegistry::ScreenRegistration kCreateRefundRegistration(
    QString::fromLatin1(ZQCreateRefundViewController::kResourceName),
    []() -> UIViewController* { return new ZQCreateRefundViewController; });

// The stored payment date and the deal's end date are both read and written in this form; the date
// picker has its own format.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

ZQCreateRefundViewController::ZQCreateRefundViewController(QObject* parent) : ZQListViewController(parent)
{
    // The form puts its own "取消" in place of the back button.
    setLeftBarButtonItemType(2);
}

ZQCreateRefundViewController::~ZQCreateRefundViewController() = default;

void ZQCreateRefundViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    navigationItem()->setTitle(refund == 1 ? QStringLiteral("编辑回款") : QStringLiteral("创建回款"));
    // The bar is see-through while the form shows: the rows start below it.
    const QRectF screen = UIScreen::mainScreen().bounds();
    tableView()->setFrame(QRectF(0, Style::kTopBarsHeight, screen.width(), screen.height() - Style::kTopBarsHeight));
    hideExtraCellLineForTableView(tableView());
    // The bar buttons hold the form weakly, since their callbacks can outlive it.
    QPointer<ZQCreateRefundViewController> self(this);
    setleftBarItemWithTitle(QStringLiteral("取消"), [self] {
        if (self)
            self->cancel();
    });
    setRightBarItemWithTitle(QStringLiteral("确定"), [self] {
        if (self)
            self->addPayment();
    });
    // In any mode but 1 a new record replaces whatever `infoModel` held. It starts with today's
    // date, not invoiced, and the signed-in user as owner; the instalment number has to come from
    // the service.
    if (refund != 1) {
        infoModel = std::make_shared<ZQAddPaymentResultDataModel>();
        infoModel->setPaymentTime(QDate::currentDate().toString(kDayFormat));
        infoModel->setInvoiceType(QStringLiteral("0"));
        infoModel->setOwnerID(Colleagues::signedInOwner());
        requestStage();
    } else if (!infoModel) {
        // An edit opened without a payment gets an empty record, because the row callbacks drop
        // their input when `infoModel` is null.
        infoModel = std::make_shared<ZQAddPaymentResultDataModel>();
    }
    tableView()->reloadData();
}

void ZQCreateRefundViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller and is shared with the other screens, so what
    // is set here is undone in `viewWillDisappear`.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQCreateRefundViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    // Also runs when a chooser is pushed over the form, so the date picker does not stay open
    // above another screen.
    removeDatePic();
}

void ZQCreateRefundViewController::redraw()
{
    // Redraws come from callbacks that may run while there is no table.
    if (tableView())
        tableView()->reloadData();
}

// --- Instalment ------------------------------------------------------------------

void ZQCreateRefundViewController::requestStage()
{
    auto param = std::make_shared<ZQAvailStageParamsModel>();
    param->setOpportunityID(opportunityID);
    QPointer<ZQCreateRefundViewController> self(this);
    ZQPaymentRequest::getAvailStage(
        param,
        [self](const QVariant& result) {
            const auto stage = recordCast<ZQAvailStageResultModel>(result);
            // An answer of another type leaves the record as it was.
            if (!self || !stage || !self->infoModel)
                return;
            // The failure handler below is empty: without an answer the instalment row just keeps
            // showing no number.
            self->infoModel->setStage(stage->stage());
            self->redraw();
        },
        {}, this);
}

// --- Table -----------------------------------------------------------------------

int ZQCreateRefundViewController::numberOfRowsInSection(UITableView*, int) { return kRowCount; }

double ZQCreateRefundViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return indexPath.row == kRemarkRow ? kRemarkHeight : kRowHeight;
}

// Builds the cell for a row and wires its edits back to the record. The cells are loaded anew on
// each call, so no callback of an earlier row has to be cleared. The owner and remark rows have
// cells of their own, and the others share one class that picks its controls by row.
UITableViewCell* ZQCreateRefundViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    QPointer<ZQCreateRefundViewController> self(this);
    if (indexPath.row == kOwnerRow) {
        ZQPaymentPersonTableViewCell* cell = ZQPaymentPersonTableViewCell::load();
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        cell->showData(infoModel ? infoModel->OwnerID() : nullptr);
        return cell;
    }
    if (indexPath.row == kRemarkRow) {
        ZQPaymentInputTableViewCell* cell = ZQPaymentInputTableViewCell::load();
        cell->rechTextView()->setText(infoModel ? infoModel->Description() : QString());
        // Tagged like the other rows' inputs (100 + row), so it can be found.
        cell->rechTextView()->setTag(ZQCreateRefundTableViewCell::kFieldTagBase + kRemarkRow);
        cell->returnTextViewText([self](const QString& text) {
            if (!self || !self->infoModel)
                return;
            self->infoModel->setDescription(text);
            self->redraw();
        });
        return cell;
    }
    ZQCreateRefundTableViewCell* cell = ZQCreateRefundTableViewCell::load();
    cell->showData(infoModel, indexPath.row);
    cell->returnSwitchState([self](bool on) {
        if (!self || !self->infoModel)
            return;
        // The redraw that follows brings the label beside the switch into line, as the cell does
        // not change it by itself.
        self->infoModel->setInvoiceType(on ? QStringLiteral("1") : QStringLiteral("0"));
        self->redraw();
    });
    cell->returnText([self](const QString& text, int tag) {
        // The date and method fields belong to the same cell class and are set by their pickers;
        // the tag keeps their text from being stored as the amount.
        if (!self || !self->infoModel || tag != ZQCreateRefundTableViewCell::kAmountTag)
            return;
        self->infoModel->setAmount(text);
        self->redraw();
    });
    return cell;
}

// Three rows open a chooser. The amount, the invoice switch and the remark are edited in place,
// and the instalment cannot be changed here, so a tap on those does nothing more.
void ZQCreateRefundViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.row) {
    case kDateRow:
        buildDatePick();
        break;
    case kMethodRow:
        chooseMethod();
        break;
    case kOwnerRow:
        chooseOwner();
        break;
    default:
        break;
    }
}

// --- Date ------------------------------------------------------------------------

QDateTime ZQCreateRefundViewController::earliestDate() const
{
    const QDate end = OpportunityModel ? QDate::fromString(OpportunityModel->EndDate(), kDayFormat) : QDate();
    if (!end.isValid())
        return {};
    // A deal that ends later still lets today's payment be recorded.
    const QDate today = QDate::currentDate();
    return QDateTime(end > today ? today : end, QTime(0, 0));
}

void ZQCreateRefundViewController::buildDatePick()
{
    // Ends typing first, so that an amount in progress is stored before the picker's answer
    // redraws the rows.
    view()->endEditing(true);
    // A second tap on the row while the picker is open does nothing.
    if (datePick_.isOpen())
        return;
    QPointer<ZQCreateRefundViewController> self(this);
    datePick_.show(
        this, QDateTime::currentDateTime(),
        [self](const QString& text) {
            if (!self || text.isEmpty() || !self->infoModel)
                return;
            // The picker answers in its own format, so the text is parsed and written again in the
            // form's format. A text that cannot be parsed leaves the date unchanged.
            const QDate date = QDate::fromString(text, QString::fromLatin1(ZQDatePick::kDateFormat));
            if (!date.isValid())
                return;
            self->infoModel->setPaymentTime(date.toString(kDayFormat));
            self->redraw();
        },
        earliestDate());
}

void ZQCreateRefundViewController::removeDatePic() { datePick_.close(); }

// --- Method and owner --------------------------------------------------------------

void ZQCreateRefundViewController::chooseMethod()
{
    // The amount being typed is stored before the picker: its answer redraws the rows.
    view()->endEditing(true);
    UINavigationController* navigation = navigationController();
    auto* picker = ResourceRegistry::shared().make<ZQPaymentWayViewController>();
    if (!navigation || !picker)
        return;
    QPointer<ZQCreateRefundViewController> self(this);
    picker->returnPaymentWay([self](const QString& code) {
        if (!self || !self->infoModel)
            return;
        // Stores the code, not its text: the row looks the text up when it is drawn, and the code
        // is what `addPayment` sends.
        self->infoModel->setType(code);
        self->redraw();
    });
    navigation->pushViewController(picker, true);
}

// Offers one of two choosers. If the signed-in user owns the deal he may pick a colleague from the
// general picker; other users pick from the deal's owner and participants. Without a deal that
// names an owner the tap has no effect.
void ZQCreateRefundViewController::chooseOwner()
{
    view()->endEditing(true);
    const auto dealOwner = OpportunityModel ? OpportunityModel->OwnerID() : nullptr;
    UINavigationController* navigation = navigationController();
    if (!dealOwner || dealOwner->ID().isEmpty() || !navigation || !infoModel)
        return;
    QPointer<ZQCreateRefundViewController> self(this);
    const auto user = Colleagues::signedInOwner();
    // People are compared by ID, since the two records come from different sources and need not be
    // the same object.
    if (user && user->ID() == dealOwner->ID()) {
        // The payment's present owner is handed to the picker as locked.
        QList<RecordPtr> locked;
        if (infoModel->OwnerID())
            locked.append(infoModel->OwnerID());
        PickerRoutes::chooseColleagues(navigation, {.single = true, .locked = locked}, this, [self](const PickerRoutes::People& chosen) {
            if (!self)
                return;
            // The single-choice picker closes itself after this call.
            PickerRoutes::backToColleaguePicker(self->navigationController(), chosen, true);
            // The choice goes through `handleDataWhenBack` because the general picker can return
            // someone who does not take part in the deal. The other chooser below lists people of
            // the deal, so its answer is stored directly.
            if (!chosen.isEmpty())
                self->handleDataWhenBack(chosen.first());
        });
        return;
    }
    auto* picker = ResourceRegistry::shared().make<ZQJoinPeopleListViewController>();
    if (!picker)
        return;
    // The deal's owner heads the list and the participants follow.
    picker->joinSource.append(dealOwner);
    for (const auto& person : Colleagues::peopleOf(OpportunityModel->RelUsers()))
        picker->joinSource.append(person);
    picker->ownerID = infoModel->OwnerID();
    picker->returnPerson([self](const ZQJoinPeopleListViewController::Person& person) {
        auto contact = recordCast<ZQContactModel>(RecordPtr(person));
        if (!self || !self->infoModel || !contact)
            return;
        self->infoModel->setOwnerID(contact);
        self->redraw();
    });
    navigation->pushViewController(picker, true);
}

void ZQCreateRefundViewController::handleDataWhenBack(const std::shared_ptr<ZQContactModel>& person)
{
    if (!person || !infoModel)
        return;
    // Kept for the alert below: its answer arrives later in `alertView`, which has no other way to
    // know who was chosen.
    selectedModel_ = person;
    const auto participants = Colleagues::peopleOf(OpportunityModel ? OpportunityModel->RelUsers() : nullptr);
    for (const auto& participant : participants)
        if (participant->ID() == person->ID()) {
            // A participant needs no question and becomes the owner at once.
            infoModel->setOwnerID(person);
            redraw();
            return;
        }
    // Adding him to the deal's people is the service's part; the form only
    // names him as the payment's owner.
    auto* alert = new UIAlertView(QStringLiteral("提示"),
                                  QStringLiteral("所选择的负责人不是该生意的参与人，需要选择他并同步添加到生意参与人吗？"),
                                  this, QStringLiteral("取消"), {QStringLiteral("确定")});
    // The tag tells this alert from the one in `cancel`, which has the same delegate.
    alert->setTag(kOwnerAlertTag);
    alert->show();
}

// --- Save and cancel ------------------------------------------------------------------

void ZQCreateRefundViewController::setSaveEnabled(bool enabled)
{
    // The item may wrap a control of its own with a separate enabled state, so both are switched;
    // otherwise the button inside could still take taps.
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItem()) {
        item->setEnabled(enabled);
        if (auto* button = qobject_cast<UIControl*>(item->customView()))
            button->setEnabled(enabled);
    }
}

// Checks the record, sends it and locks the form until the answer is in. Amount and method are the
// two required values, and the first one missing is reported alone.
void ZQCreateRefundViewController::addPayment()
{
    // An amount still being typed is stored first.
    view()->endEditing(true);
    // Stops a second tap while a request is under way. `saving_` is cleared on failure alone, so
    // once a payment is saved this form cannot send it again.
    if (saving_ || !infoModel)
        return;
    if (infoModel->Amount().isEmpty()) {
        HudToast::showError(QStringLiteral("请输入回款金额"));
        return;
    }
    if (infoModel->Type().isEmpty()) {
        HudToast::showError(QStringLiteral("请选择付款方式"));
        return;
    }
    saving_ = true;
    HudToast::showMessage(QStringLiteral("创建中..."), view());
    setSaveEnabled(false);
    auto data = std::make_shared<ZQAddPaymentDataParamsModel>();
    // The ID marks which payment is edited; a new payment has none to send.
    if (refund == 1)
        data->setID(infoModel->ID());
    // The record holds the amount as typed, with grouping: "1,234.50" goes out as "1234.50". The
    // commas are removed from a copy, so the row keeps its grouped text.
    data->setAmount(QString(infoModel->Amount()).remove(QLatin1Char(',')));
    data->setInvoiceType(infoModel->InvoiceType());
    data->setPaymentTime(infoModel->PaymentTime());
    // The owner is sent by ID alone, and as an empty string when there is none.
    data->setOwnerID(infoModel->OwnerID() ? infoModel->OwnerID()->ID() : QString());
    // A remark never set stays out; an emptied one goes as "".
    data->setDescription(infoModel->Description());
    data->setType(infoModel->Type());
    auto param = std::make_shared<ZQAddPaymentParamsModel>();
    param->setOpportunityID(opportunityID);
    param->setData(data);
    // The form may be gone when the answer comes. The opener's callback and the mode are therefore
    // copied into the handler, and whatever needs the form itself checks `self` first.
    QPointer<ZQCreateRefundViewController> self(this);
    // No context: an answer after the form closed still reaches the opener.
    ZQPaymentRequest::addPayment(
        param,
        [self, block = backPaymentInfo_, mode = refund](const QVariant& result) {
            const auto payment = recordCast<ZQAddPaymentResultDataModel>(result);
            if (self)
                HudToast::hideHUDForView(self->view());
            // The opener is told before `saved` changes the navigation stack. `payment` is null if
            // the answer was of another type, so the opener has to allow for that.
            if (block)
                block(payment, mode);
            if (mode == 1) {
                // After an edit the payment lists are told to reload, even if the form has closed.
                // After a creation just the opener's callback is called.
                NotificationCenter::defaultCenter().post(QStringLiteral("refreshPaymentList"));
                NotificationCenter::defaultCenter().post(QStringLiteral("refreshMyPaymentList"));
            }
            if (self)
                self->saved(payment);
        },
        [self](const std::optional<Error>&) {
            if (!self)
                return;
            HudToast::hideHUDForView(self->view());
            // Unlocks the form so that the user can try again with the values still in place.
            self->saving_ = false;
            self->setSaveEnabled(true);
        });
}

// Moves on after a successful save: an edit returns to the screen before, a new payment opens its
// detail screen on top of the form.
void ZQCreateRefundViewController::saved(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (refund == 1) {
        // The notice is tied to the application and not to the form, because the form is popped
        // right below and may be gone before the delay is over.
        Dispatch::after(kNoticeDelayMs, QCoreApplication::instance(),
                        [] { HudToast::showSuccess(QStringLiteral("修改成功")); });
        navigation->popViewController(true);
        return;
    }
    auto* detail = ResourceRegistry::shared().make<ZQPaymentInfoViewController>();
    // Without a payment in the answer there is nothing to open, so the form stays and no notice
    // appears.
    if (!detail || !payment)
        return;
    detail->setOpportunityID(payment->OpportunityID() ? payment->OpportunityID()->ID() : QString());
    detail->setPaymentId(payment->ID());
    detail->setTitleStr(payment->PaymentTime());
    navigation->pushViewController(detail, true);
    // Delayed so that the notice comes up after the push has begun, and tied to the application
    // like the one above. It closes by itself after `kNoticeSeconds`.
    Dispatch::after(kNoticeDelayMs, QCoreApplication::instance(), [] {
        auto* notice = new CustomAlertView(QString(), QStringLiteral("回款信息一周内可进行删除，请检查数据准确性尽早处理"));
        notice->setDismissTime(kNoticeSeconds);
        notice->show();
    });
}

// Asks before leaving, whether or not something was changed. The alert carries no tag of its own,
// so its answer falls through to the last part of `alertView`.
void ZQCreateRefundViewController::cancel()
{
    view()->endEditing(true);
    auto* alert = new UIAlertView(QStringLiteral("提示"),
                                  refund == 1 ? QStringLiteral("确定放弃此次编辑？") : QStringLiteral("是否放弃此次创建？"),
                                  this, QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
}

// Button 0 is "取消" and button 1 is "确定" in both alerts, so index 1 means yes in either case.
void ZQCreateRefundViewController::alertView(UIAlertView* alertView, int buttonIndex)
{
    if (alertView && alertView->tag() == kOwnerAlertTag) {
        // A refusal keeps the payment's previous owner. The rows are drawn again either way.
        if (buttonIndex == 1 && selectedModel_ && infoModel)
            infoModel->setOwnerID(selectedModel_);
        redraw();
        return;
    }
    // Leaving drops the form with what was entered; nothing is sent.
    if (buttonIndex == 1)
        if (UINavigationController* navigation = navigationController())
            navigation->popViewController(true);
}
