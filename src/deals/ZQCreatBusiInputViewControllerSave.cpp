// The deal form's "确定": the switch to editing, the lock question, the
// checks in order, the membership question, the request and the screens it leaves for.
#include "deals/ZQCreatBusiInputViewController.h"
#include "routes/Events.h"

#include "deals/ZQDateUntil.h"
#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DetailRoutes.h"
#include "server/TarnUserManager.h"
#include "server/ZQLetChaNumUntil.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

// Takes its text by value, so the caller's string stays as it was: "1,250,000" comes back as
// "1250000", and a text without commas comes back unchanged.
QString withoutCommas(QString text)
{
    text.remove(QLatin1Char(','));
    return text;
}

} // namespace

// One press does one of four things, tested in this order: leave the read-only face, fetch a deal
// that has not come yet, save at once, or ask first when the deal is being closed. The order
// matters, because sendData() must not run on a record that is not loaded.
void ZQCreatBusiInputViewController::send()
{
    // Here `isEditor` true means still read-only. It is cleared before uiConfig() so that the form
    // is set up again as editable, and this press saves nothing.
    if (isEditor) {
        isEditor = false;
        uiConfig();
        return;
    }
    // The field being typed into reports its text first.
    view()->endEditing(true);
    // A deal of the server is saved only once it has come; until then "确定" asks for it again.
    if (!loaded_) {
        requestBusiness();
        return;
    }
    if (!closing()) {
        sendData();
        return;
    }
    const QString message = iBusinessStage == 5
                                ? QStringLiteral("保存之后该生意变更为赢单，生意资料不能再进行编辑，确定保存吗？")
                                : QStringLiteral("保存之后该生意变更为输单，生意资料不能再进行编辑，确定保存吗？");
    // The answer comes after this method has returned, when the form may be gone; the QPointer is
    // then null and nothing is saved. Index 1 is "确定"; any other answer leaves the form as it is.
    QPointer<ZQCreatBusiInputViewController> self(this);
    UIAlertView::showWithTitle(QString(), message, QStringLiteral("返回"), {QStringLiteral("确定")}, [self](int index) {
        if (self && index == 1)
            self->sendData();
    });
}

// The checks stop at the first failure, so one message shows at a time and nothing is posted.
// Missing dates are filled in between the checks, and values changed before a refusal stay in the
// record.
void ZQCreatBusiInputViewController::sendData()
{
    const auto& deal = iSaveParamer_;
    if (!deal)
        return;
    if (deal->Name().isEmpty()) {
        HudToast::showError(QStringLiteral("请输入生意名称"));
        return;
    }
    if (ZQLetChaNumUntil::stringContainsEmoji(deal->Name())) {
        HudToast::showError(QStringLiteral("生意名称不能含有特殊字符"));
        return;
    }
    // A customer counts as chosen only with an ID; a customer record whose ID is empty is refused
    // like a missing one.
    if (!deal->AccountID() || deal->AccountID()->ID().isEmpty()) {
        HudToast::showError(QStringLiteral("请选择客户"));
        return;
    }
    if (deal->AmountPlan().isEmpty()) {
        HudToast::showError(QStringLiteral("请输入预计销售金额"));
        return;
    }
    // The final amount is required only for stages 5 and 6, each with its own message; an open
    // deal passes with it empty.
    if (iBusinessStage == 5 && deal->Amount().isEmpty()) {
        HudToast::showError(QStringLiteral("请输入成交金额"));
        return;
    }
    if (iBusinessStage == 6 && deal->Amount().isEmpty()) {
        HudToast::showError(QStringLiteral("请输入输单金额"));
        return;
    }
    // The defaults must come before the comparisons below, which read both dates. An open deal
    // gets no end date here.
    if (deal->DiscoverDate().isEmpty())
        deal->setDiscoverDate(today());
    if (closing() && deal->EndDate().isEmpty())
        deal->setEndDate(today());
    // A result above zero refuses the save: discovery on the 10th with an expected close on the
    // 9th fails, while the same day passes. An empty expected date skips the check.
    if (!deal->ExpectedCloseDate().isEmpty() &&
        ZQDateUntil::dateNOTimeIsSize(deal->DiscoverDate(), deal->ExpectedCloseDate()) > 0) {
        HudToast::showError(QStringLiteral("发现日期不能大于预计成交日期"));
        return;
    }
    // Only a deal being closed is held to its end date: one kept from the
    // server never makes an open deal unsaveable.
    if (closing() && !deal->EndDate().isEmpty() &&
        ZQDateUntil::dateNOTimeIsSize(deal->DiscoverDate(), deal->EndDate()) > 0) {
        HudToast::showError(iBusinessStage == 5 ? QStringLiteral("成交日期不得早于生意的发现日期")
                                                : QStringLiteral("输单日期不得早于生意的发现日期"));
        return;
    }
    // The record keeps what is sent, so a refused save shows it.
    deal->setAmountPlan(withoutCommas(deal->AmountPlan()));
    if (closing())
        deal->setAmount(withoutCommas(deal->Amount()));
    // Built only now, because savedDeal() copies the values as they stand: earlier it would miss
    // the default dates and still carry the commas. The question below holds this same request
    // until it is answered.
    const auto request = savedDeal();

    // Gathers the IDs of everyone on the deal. With participants 7 and 9 and owner 3, user 3 saves
    // straight away, while user 4 is asked first. With no logged-in user the question is asked
    // too.
    QStringList members;
    if (const ListPtr ids = request->data()->RelUsers())
        for (const QVariant& id : *ids)
            members.append(id.toString());
    // A deal without an owner: the participants alone.
    if (deal->OwnerID())
        members.append(deal->OwnerID()->ID());
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    if (user && members.contains(user->ID())) {
        createContact(false, request, QStringLiteral("保存ing"));
        return;
    }
    QPointer<ZQCreatBusiInputViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息"),
                               QStringLiteral("取消"), {QStringLiteral("确定")}, [self, request](int index) {
                                   if (self && index == 1)
                                       self->createContact(true, request, QStringLiteral("保存ing"));
                               });
}

// Flattens the record into a request: customer, owner and participants are reduced to their IDs.
// The record must exist, which sendData() checks before calling.
std::shared_ptr<ZQBusinessSaveParamer> ZQCreatBusiInputViewController::savedDeal() const
{
    const auto& deal = iSaveParamer_;
    auto data = std::make_shared<ZQBusinessIntroSaveParamer>();
    // A new deal has no ID, so the field is left unset rather than set to an empty text.
    if (!deal->ID().isEmpty())
        data->setID(deal->ID());
    data->setName(deal->Name());
    if (deal->AccountID())
        data->setAccountID(deal->AccountID()->ID());
    data->setAmountPlan(deal->AmountPlan());
    if (!deal->IsImportant().isNull())
        data->setIsImportant(deal->IsImportant());
    data->setDiscoverDate(deal->DiscoverDate());
    data->setExpectedCloseDate(deal->ExpectedCloseDate());
    data->setAmount(deal->Amount());
    data->setEndDate(deal->EndDate());
    if (!deal->Stage().isNull())
        data->setStage(deal->Stage());
    if (deal->OwnerID())
        data->setOwnerID(deal->OwnerID()->ID());
    // Elements that are not a ZQPersonModel are skipped. Without participants an empty list is
    // still set, not a null one.
    ListPtr ids = ZQRecord::newList();
    if (const ListPtr people = deal->RelUsers())
        for (const QVariant& element : *people)
            if (const auto person = recordCast<ZQPersonModel>(element))
                ids->append(person->ID());
    data->setRelUsers(ids);
    data->setSource(deal->Source());
    auto request = std::make_shared<ZQBusinessSaveParamer>();
    request->setData(data);
    // The notice time is only tested for being present; the time itself is not put into the
    // request here.
    if (!iNotificationTime.isEmpty())
        request->setForceUpdate(QStringLiteral("1"));
    return request;
}

// `hidden` means the user is not among the deal's people, and it decides where a successful save
// leads. The wait message is taken down by both the success and the failure callback.
void ZQCreatBusiInputViewController::createContact(bool hidden, const std::shared_ptr<ZQBusinessSaveParamer>& model,
                                                   const QString& waitText)
{
    HudToast::showMessage(waitText, view());
    QPointer<ZQCreatBusiInputViewController> self(this);
    // Copied now, since the callback may run after the form is deleted and could not read the
    // member then.
    const bool notJumpNext = isNotJumpNext;
    // No context: a save answered after the form closed still tells the others.
    ZQContactRequest::saveCustomerWithParam(
        model,
        [self, hidden, notJumpNext](const QVariant& result) {
            auto saved = recordCast<ZQBusinessIntroGetParamer>(result);
            // An answer of another type is replaced by an empty record, so that the event and the
            // ID lookup below never meet a null pointer.
            if (!saved)
                saved = std::make_shared<ZQBusinessIntroGetParamer>();
            if (self)
                HudToast::hideHUDForView(self->view());
            if (hidden) {
                // Not among its people: the deal may be out of sight, so back to the start.
                if (self)
                    ObjectActions::leaveForFirstTab(self);
                return;
            }
            // Posted before the form is looked at, so listeners hear of the save even when there
            // is no screen left to move. The `hidden` path above returns without posting.
            Events::post(Events::DealSaved{saved});
            UINavigationController* navigation = self ? self->navigationController() : nullptr;
            if (!navigation)
                return;
            // Pops only while the form is on top; if another screen covers it, the pop would
            // remove that one instead.
            if (notJumpNext) {
                if (navigation->topViewController() == self)
                    navigation->popViewController(true);
                return;
            }
            // The detail is opened first and the form then taken out from beneath it: list, form,
            // detail becomes list, detail. The stack is read after the opening so that it includes
            // the detail, and the edited copy has to be set back to take effect.
            DetailRoutes::openDealDetail(navigation, saved->ID());
            // Back from the detail leads to the screen that opened the form.
            QList<UIViewController*> stack = navigation->viewControllers();
            for (int i = 0; i < stack.size(); ++i)
                if (qobject_cast<ZQCreatBusiInputViewController*>(stack.at(i))) {
                    stack.removeAt(i);
                    break;
                }
            navigation->setViewControllers(stack, false);
        },
        [self](const std::optional<Error>&) {
            // After a failure the form stays open with its record, so "确定" can be pressed again.
            if (self)
                HudToast::hideHUDForView(self->view());
        });
}
