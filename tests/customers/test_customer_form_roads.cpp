// The ways a customer save goes when the form was opened from the customer
// chooser of a deal or contact form: back to that form, the chooser gone.
#include "CrmAppTest.h"
#include "contacts/ZQNewContactViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "deals/ZQCreatBusinessViewController.h"
#include "foundation/NotificationCenter.h"
#include "records/ZQCustomerModel.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using VC = ZQCustomerViewController;
const QString kSave = QString::fromLatin1(CrmModel::kCustomerSavePath);

// Each test builds the same stack: root, opener, chooser, form. The screens are held by QPointer
// because a return to the opener may destroy the chooser and the form, and a QPointer then reads
// as null instead of dangling.
class CustomerFormRoads : public CrmAppTest {
protected:
    // Pushes `opener`, a customer chooser over it and a form of `mode` over that.
    VC* openOver(UIViewController* opener, quint64 mode, const std::shared_ptr<ZQCustomerRequestModel>& customer = {})
    {
        // Signing in happens on the first call of a test only. A later call finds the main screen
        // and pushes onto whatever the CRM tab shows, so the caller must first bring the stack
        // back to the root.
        if (!mainScreen()) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
        }
        root_ = crmTop();
        opener_ = opener;
        auto* chooser = new ZQCreatBusinessViewController;
        // chosen_ is written nowhere else but here, so a null chosen_ at the end of a test means
        // that the chooser was never handed a customer.
        chooser->backCustomerModel = [this](const std::shared_ptr<ZQCustomerRequestModel>& chosen) { chosen_ = chosen; };
        chooser_ = chooser;
        auto* form = new VC;
        form->setCanNotSlideToPop(true);
        form->setShowMode(mode, customer, {});
        crmNavigation()->pushViewController(opener, false);
        crmNavigation()->pushViewController(chooser, false);
        crmNavigation()->pushViewController(form, false);
        return pumpUntil([&] { return crmTop() == form; }) ? form : nullptr;
    }
    bool typeName(const QString& name)
    {
        auto* f = qobject_cast<UITextField*>(driver.findByTag(VC::kNameTag));
        if (!f || !driver.type(f, name))
            return false;
        f->resignFirstResponder();
        return true;
    }
    // Compares the whole stack and not just its top, so a chooser left lying between the root and
    // the opener makes this fail.
    bool landedOnOpener()
    {
        return pumpUntil([&] {
            return crmNavigation()->viewControllers() == QList<UIViewController*>{root_.data(), opener_.data()};
        });
    }

    QPointer<UIViewController> root_;
    QPointer<UIViewController> opener_;
    QPointer<UIViewController> chooser_;
    std::shared_ptr<ZQCustomerRequestModel> chosen_;
};

TEST_F(CustomerFormRoads, ACreateFromTheChooserOfADealOrContactFormReturnsToThatFormWithTheNewCustomer)
{
    const QList<std::pair<QString, std::function<UIViewController*()>>> openers{
        {QStringLiteral("deal"), [] { return new ZQCreatBusiInputViewController; }},
        {QStringLiteral("contact"),
         [] {
             auto* contact = new ZQNewContactViewController;
             contact->iCreatType = 0;
             return contact;
         }},
    };
    for (const auto& [name, make] : openers) {
        SCOPED_TRACE(name.toStdString());
        // Without this reset the second opener could pass its checks on the customer that the
        // first one brought back.
        chosen_.reset();
        VC* form = openOver(make(), 0);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(typeName(QStringLiteral("新客户") + name));
        ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
        ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
        ASSERT_TRUE(landedOnOpener());
        // Either outcome is accepted: the chooser has been destroyed, or it lives on outside the
        // stack.
        EXPECT_TRUE(chooser_.isNull() || !crmNavigation()->viewControllers().contains(chooser_.data()));
        ASSERT_NE(chosen_, nullptr);
        EXPECT_FALSE(chosen_->ID().isEmpty());
        EXPECT_EQ(chosen_->Name(), QStringLiteral("新客户") + name);
        // Back to the start for the next opener.
        crmNavigation()->setViewControllers({root_.data()}, false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == root_; }));
    }
}

TEST_F(CustomerFormRoads, AUserLeftOutOfTheNewCustomerReturnsToTheContactFormWithoutNews)
{
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    customer->setID(QStringLiteral("c9"));
    customer->setName(QStringLiteral("别人的客户"));
    // Somebody else owns the customer, which is what makes the form warn the signed-in user before
    // it saves.
    auto owner = std::make_shared<ZQContactModel>();
    owner->setID(QStringLiteral("other"));
    customer->setOwnerID(owner);
    VC* form = openOver(new ZQNewContactViewController, 1, customer);
    ASSERT_NE(form, nullptr);
    bool noticed = false;
    // This is the notice on which the customer list reloads. Here it must not be posted, since the
    // saved customer may be out of the user's sight.
    NotificationCenter::defaultCenter().addObserver(root_.data(), QStringLiteral("changeCustomerVC"),
                                                    [&](const Notification&) { noticed = true; });
    ASSERT_TRUE(driver.tap(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] {
        return driver.alertMessage() == QStringLiteral("您并不是本次创建的负责人或参与人，创建后您可能无法查看相关信息");
    }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    // The save is awaited only after the alert has been answered, and the form closes after that.
    ASSERT_TRUE(backend.waitForRequest(kSave, EventPump::kBoundMs));
    ASSERT_TRUE(landedOnOpener());
    EXPECT_FALSE(noticed);
    EXPECT_EQ(chosen_, nullptr);
}

} // namespace
