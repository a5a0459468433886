// The customer form's submission: the checks, the posted record, the
// confirmations, the save and the screens the form leaves for.
#include "customers/ZQCustomerViewController.h"
#include "routes/Events.h"

#include "customers/ZQCustomerFormCell.h"
#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ProvinceModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/DealRoutes.h"
#include "routes/DetailRoutes.h"
#include "server/TarnUserManager.h"
#include "server/ZQLetChaNumUntil.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIAlertView.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITextField.h"

namespace {

const QString kNoAddress = QStringLiteral("未设置地址");

bool hasText(const QString& text) { return !text.isEmpty(); }

} // namespace

std::shared_ptr<ZQCustomerPostModel> ZQCustomerViewController::postedCustomer() const
{
    const auto& c = customerForEdit_;
    auto posted = std::make_shared<ZQCustomerPostModel>();
    if (showMode_ == 1)
        posted->setID(c->ID());
    posted->setName(c->Name());
    // The server expects both keys; the mapper would leave unset ones out.
    posted->setTitle(QString(""));
    posted->setDept(QString(""));
    if (!c->Phone().isNull())
        posted->setPhone(c->Phone());
    if (!c->WebSite().isNull())
        posted->setWebSite(c->WebSite());
    if (const auto owner = c->OwnerID())
        posted->setOwnerID(owner->ID());
    ListPtr ids = ZQRecord::newList();
    if (const ListPtr people = c->RelUsers())
        for (const QVariant& element : *people)
            if (const auto person = recordCast<ZQPersonModel>(element))
                ids->append(person->ID());
    posted->setRelUsers(ids);
    // The region goes as shown: whole, from the chosen nodes, or not at all.
    if (!lbsLabelText().isEmpty()) {
        posted->setState(province_->key());
        posted->setCity(city_->key());
        // A city without districts goes with the district empty.
        posted->setDistrict(area_ ? area_->key() : QStringLiteral(""));
    }
    if (!c->Scale().isNull())
        posted->setScale(c->Scale());
    const QString address = c->storedAddress();
    if (hasText(address) && address != kNoAddress) {
        posted->setAddress(address);
        if (!c->Lat().isNull())
            posted->setLat(c->Lat());
        if (!c->Lng().isNull())
            posted->setLng(c->Lng());
    } else {
        // No address: nothing of a coordinate goes with it.
        posted->setAddress(QString(""));
    }
    return posted;
}

void ZQCustomerViewController::submit()
{
    // The saving notice covers the form but not its bar: a second tap on
    // confirm would save the customer twice.
    if (saving_)
        return;
    // The fields write their texts back as editing ends.
    view()->endEditing(true);
    const QString name = customerForEdit_->Name();
    if (name.isEmpty()) {
        HudToast::showError(QStringLiteral("请输入客户名称"));
        return;
    }
    if (ZQLetChaNumUntil::stringContainsEmoji(name)) {
        HudToast::showError(QStringLiteral("客户名称不能含有特殊字符"));
        return;
    }
    const auto posted = postedCustomer();
    auto request = std::make_shared<ZQCustomerSaveRequestModel>();
    request->setData(posted);
    if (!customerAvatarImage.isEmpty()) {
        ListPtr files = ZQRecord::newList();
        files->append(customerAvatarImage);
        request->setFile(files);
    }
    const bool hasRegion = !lbsLabelText().isEmpty();
    const bool hasCoordinate = hasText(posted->Lat()) && hasText(posted->Lng());
    const bool noCoordinate = !hasText(posted->Lat()) && !hasText(posted->Lng());
    QPointer<ZQCustomerViewController> self(this);
    if (showMode_ == 0 && hasRegion && noCoordinate) {
        UIAlertView::showWithTitle(QString(), QStringLiteral("你未为地址匹配坐标，将无法在该客户签到，确定创建吗？"),
                                   QStringLiteral("取消"), {QStringLiteral("确定")}, [self, request](int index) {
                                       if (self && index == 1)
                                           self->warningForNotIn(request);
                                   });
        return;
    }
    if (showMode_ == 0 && hasCoordinate && !hasRegion) {
        UIAlertView::showWithTitle(QString(), QStringLiteral("需为详细地址匹配地区！"), QString(),
                                   {QStringLiteral("知道了")}, [](int) {});
        return;
    }
    warningForNotIn(request);
}

void ZQCustomerViewController::warningForNotIn(const std::shared_ptr<ZQCustomerSaveRequestModel>& request)
{
    const auto posted = request->data();
    QStringList members;
    if (const ListPtr ids = posted->RelUsers())
        for (const QVariant& id : *ids)
            members.append(id.toString());
    members.append(posted->OwnerID());
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    if (user && members.contains(user->ID())) {
        createCustomer(false, request);
        return;
    }
    QPointer<ZQCustomerViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息"),
                               QStringLiteral("取消"), {QStringLiteral("确定")}, [self, request](int index) {
                                   if (self && index == 1)
                                       self->createCustomer(true, request);
                               });
}

void ZQCustomerViewController::createCustomer(bool notIn, const std::shared_ptr<ZQCustomerSaveRequestModel>& request)
{
    HudToast::showMessage(QStringLiteral("保存ing"), view());
    saving_ = true;
    QPointer<ZQCustomerViewController> self(this);
    const BackCustomerBlock block = backCustomerBlock_;
    // No context: the rest of the application hears of a save even when the
    // form is gone by then; only its views and its way out are skipped.
    ZQCRMTool::saveTarnCustomerWithParam(
        request,
        [self, block, notIn](const QVariant& result) {
            auto saved = recordCast<ZQCustomerRequestModel>(result);
            if (self) {
                self->saving_ = false;
                HudToast::hideHUDForView(self->view());
            }
            if (!saved)
                saved = std::make_shared<ZQCustomerRequestModel>();
            if (!notIn) {
                Events::post(Events::CustomerSaved{saved});
                if (block)
                    block(saved);
            }
            if (self)
                self->leaveAfterSave(notIn, saved);
        },
        [self](const std::optional<Error>& error) {
            if (!self)
                return;
            self->saving_ = false;
            HudToast::hideHUDForView(self->view());
            // A server's refusal carries its text; a transport failure or a
            // lost network has had its alert from the request path already.
            if (error && !error->userInfo.contains(QString::fromLatin1(Error::kDescriptionKey)))
                HudToast::showError(error->domain, self->view());
        });
}

void ZQCustomerViewController::leaveAfterSave(bool notIn, const std::shared_ptr<ZQCustomerRequestModel>& saved)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    QList<UIViewController*> stack = navigation->viewControllers();
    // A new customer made from the customer chooser of a deal or contact form
    // goes back to that form, the chooser taken off on the way.
    if (notIn) {
        if (UIViewController* form = DealRoutes::removeCustomerChooser(navigation)) {
            navigation->popToViewController(form, true);
            return;
        }
        if (UITabBarController* tabs = tabBarController()) {
            tabs->tabBar()->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_22_n")));
            tabs->setSelectedIndex(0);
        }
        navigation->setViewControllers({stack.first()}, false);
        return;
    }
    if (isNotJumpNext) {
        for (int i = 0; i + 1 < stack.size(); ++i)
            if (qobject_cast<ZQCustomerViewController*>(stack.at(i))) {
                stack.removeAt(i);
                break;
            }
        navigation->setViewControllers(stack, false);
        navigation->popViewController(true);
        return;
    }
    if (DealRoutes::removeCustomerChooser(navigation)) {
        navigation->popViewController(true);
        return;
    }
    DetailRoutes::openCustomerDetail(navigation, saved->ID());
    QList<UIViewController*> now = navigation->viewControllers();
    now.removeIf([&stack](UIViewController* screen) {
        return stack.contains(screen) && qobject_cast<ZQCustomerViewController*>(screen);
    });
    navigation->setViewControllers(now, false);
}
