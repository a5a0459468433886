#pragma once

#include "CrmAppTest.h"
#include "customers/ZQCustomerViewController.h"
#include "foundation/UserDefaults.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITextField.h"

#include <QJsonDocument>
#include <QJsonObject>

// The customer form pushed on the CRM tab of the whole client, against the
// fake back end.
class CustomerForm : public CrmAppTest {
protected:
    using VC = ZQCustomerViewController;

    void TearDown() override
    {
        UserDefaults::standard().setObject(QStringLiteral("customPrivileges"), QVariant());
        CrmAppTest::TearDown();
    }
    // Signs the manager in and pushes a form of `mode` on the CRM tab.
    VC* openForm(quint64 mode, const std::shared_ptr<ZQCustomerRequestModel>& customer = {},
                 VC::BackCustomerBlock block = {})
    {
        if (!mainScreen()) {
            signIn(kManager);
            if (!openCrmTab())
                return nullptr;
        }
        auto* form = new VC;
        form->setCanNotSlideToPop(true);
        form->setShowMode(mode, customer, std::move(block));
        crmNavigation()->pushViewController(form, false);
        return pumpUntil([&] { return crmTop() == form; }) ? form : nullptr;
    }
    UITextField* field(int tag) const { return qobject_cast<UITextField*>(driver.findByTag(tag)); }
    QString loginID() const { return TarnUserManager::shareUserManager().getLoginUser()->ID(); }
    // Types into a field and ends editing there.
    bool typeInto(int tag, const QString& text)
    {
        UITextField* f = field(tag);
        if (!f || !driver.type(f, text))
            return false;
        f->resignFirstResponder();
        return true;
    }
    static UIBarButtonItem* rightItem(VC* form) { return form->navigationItem()->rightBarButtonItem(); }

    // The posted customer `data` of a save.
    static QJsonObject postedData(const RecordedRequest& request)
    {
        const auto part = request.part(QStringLiteral("param"));
        return part ? QJsonDocument::fromJson(part->bytes).object().value(QStringLiteral("data")).toObject()
                    : QJsonObject();
    }
    static std::shared_ptr<ZQContactModel> person(const QString& id, const QString& name)
    {
        auto p = std::make_shared<ZQContactModel>();
        p->setID(id);
        p->setName(name);
        return p;
    }
};
