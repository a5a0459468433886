#pragma once

// The contact form in the whole client: opened from the contacts list as
// its creation menu opens it, or pushed over the list with an opener's
// settings, against the fake back end's contacts.
#include "ContactsAppTest.h"

#include "contacts/ZQNewContactViewController.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "server/TarnUserManager.h"
#include "ui/UITableViewCell.h"

#include <QBuffer>
#include <QImage>
#include <functional>

class ContactFormTest : public ContactsAppTest {
protected:
    // The list, then "手动创建" from its creation menu.
    ZQNewContactViewController* openByHand()
    {
        ZQContactListViewController* list = openContacts();
        if (!list || !waitForSections(list, 4) || !loaded())
            return nullptr;
        if (!driver.tapTag(ZQContactListViewController::kAddButtonTag) ||
            !pumpUntil([&] { return driver.topAlert() != nullptr; }) || !driver.answerAlert(QStringLiteral("手动创建")))
            return nullptr;
        return shown(crmTopIs<ZQNewContactViewController>());
    }
    // A form pushed over the contacts list (opened once), set by `set` before it loads.
    ZQNewContactViewController* pushForm(const std::function<void(ZQNewContactViewController*)>& set)
    {
        if (!mainScreen()) {
            ZQContactListViewController* list = openContacts();
            if (!list || !waitForSections(list, 4) || !loaded())
                return nullptr;
        }
        auto* form = new ZQNewContactViewController;
        form->setCanNotSlideToPop(true);
        set(form);
        crmNavigation()->pushViewController(form, true);
        return shown(crmTopIs<ZQNewContactViewController>());
    }
    ZQNewContactViewController* shown(ZQNewContactViewController* form)
    {
        if (!form || !pumpUntil([&] { return form->iTableView() && form->iTableView()->numberOfSections() == 3; }))
            return nullptr;
        return loaded() ? form : nullptr;
    }
    // Scrolls the form so the row shows.
    static void reveal(ZQNewContactViewController* form, int section, int row)
    {
        form->iTableView()->scrollToRowAtIndexPath({section, row}, UITableView::ScrollPosition::Top, false);
        pump(50);
    }
    UITableViewCell* formCell(ZQNewContactViewController* form, int section, int row)
    {
        reveal(form, section, row);
        return form->iTableView()->cellForRowAtIndexPath(IndexPath{section, row});
    }
    QString loginID() const
    {
        const auto user = TarnUserManager::shareUserManager().getLoginUser();
        return user ? user->ID() : QString();
    }
    static std::shared_ptr<ZQCustomerRequestModel> customer(const QString& id, const QString& name)
    {
        auto c = std::make_shared<ZQCustomerRequestModel>();
        c->setID(id);
        c->setName(name);
        return c;
    }
    // A plain picture as JPEG bytes.
    static QByteArray jpegOf(int width, int height, Qt::GlobalColor colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return jpeg;
    }
    // The form's text entry with this tag, typed into and left.
    bool typeInto(int tag, const QString& text)
    {
        UIView* field = driver.findByTag(tag);
        if (!field || !driver.type(field, text))
            return false;
        field->resignFirstResponder();
        return true;
    }
    // The param of the n-th request to `path` (from 1).
    std::optional<QJsonObject> paramAt(const char* path, int n = 1)
    {
        const auto request = backend.waitForRequest(QString::fromLatin1(path), EventPump::kBoundMs, n);
        return request ? std::optional<QJsonObject>(CrmModel::paramOf(*request)) : std::nullopt;
    }
};
