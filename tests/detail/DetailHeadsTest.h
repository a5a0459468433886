#pragma once

#include "DetailAppTest.h"

#include "detail/WXTHModel.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

// The customer and deal screens with their heads, against customers and
// deals the fake service knows in full.
class DetailHeadsTest : public DetailAppTest {
protected:
    static QJsonObject person(const QString& id, const QString& name)
    {
        return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}};
    }
    // The id of the signed-in manager as the client knows him (his member id).
    QString managerId() { return platform.user(kManager).muid; }

    // A customer record with coordinates unless `lat` says otherwise
    // (Undefined: no "Lat" at all), owned by `ownerId`.
    void addCustomer(const QString& id, const QString& name, const QJsonValue& lat, const QString& ownerId,
                     const QString& address = QStringLiteral("北京市海淀区中关村大街15号"))
    {
        // "Lng" is stored in each case, so a record made without "Lat" carries half a coordinate
        // pair.
        QJsonObject record{{QStringLiteral("ID"), id},
                           {QStringLiteral("Name"), name},
                           {QStringLiteral("Address"), address},
                           {QStringLiteral("Lng"), QStringLiteral("116.3153")},
                           {QStringLiteral("State"), QStringLiteral("北京市")},
                           {QStringLiteral("OwnerID"), person(ownerId, QStringLiteral("负责人"))}};
        // Undefined alone leaves the key out. A null or an empty text is stored under "Lat" as it
        // is, which lets a test tell those cases apart.
        if (!lat.isUndefined())
            record.insert(QStringLiteral("Lat"), lat);
        crm.setCustomerRecord(record);
    }
    // Returns a copy whose other fields the caller can still change, such as contactIds, which
    // stays unset here. The planned 80000 and the default amount 12000 differ, so a screen that
    // mixes them up shows it.
    static CrmModel::Deal deal(const QString& id, const QString& stage, const QString& customerId,
                               const QString& amount = QStringLiteral("12000"))
    {
        CrmModel::Deal d;
        d.id = id;
        d.name = QStringLiteral("华东区配件采购");
        d.stage = stage;
        d.accountId = customerId;
        d.accountName = QStringLiteral("星河科技");
        d.discoverDate = QStringLiteral("2026-11-02");
        d.expectedCloseDate = QStringLiteral("2027-01-15");
        d.endDate = QStringLiteral("2026-12-01");
        d.amountPlan = QStringLiteral("80000");
        d.amount = amount;
        d.ownerId = QStringLiteral("u7");
        d.isImportant = QStringLiteral("0");
        return d;
    }

    template <class Screen>
    Screen* openHead(int kind, const QString& id)
    {
        // Null covers three cases: the screen did not come up, it is of another class than Screen,
        // or its head or loading did not finish in time. The screen may still be on the stack
        // then.
        auto* screen = qobject_cast<Screen*>(openDetail(kind, id));
        if (!screen || !pumpUntil([&] { return screen->headModel != nullptr; }) || !loaded())
            return nullptr;
        // The network's answer after the cached one.
        pump(100);
        return loaded() ? screen : nullptr;
    }
    static UIView* header(DetailFrame* screen) { return screen->tableView()->tableHeaderView(); }
    template <class View>
    static View* tagged(DetailFrame* screen, int tag)
    {
        // A view of another class that holds the tag gives null here, just like a missing tag.
        // textOf relies on this to try a label first and a field second.
        UIView* head = header(screen);
        return head ? qobject_cast<View*>(head->viewWithTag(tag)) : nullptr;
    }
    // The button of tag `tag` in the header (tabs 0 to 4 share their tag
    // with untagged views, so only buttons count).
    static UIButton* button(DetailFrame* screen, int tag)
    {
        UIView* head = header(screen);
        if (!head)
            return nullptr;
        for (UIButton* b : head->findChildren<UIButton*>())
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
    static QString imageOf(UIButton* b, UIControl::State state = UIControl::StateNormal)
    {
        return b ? b->imageForState(state).name() : QStringLiteral("<none>");
    }
    static QString imageOf(UIImageView* view) { return view ? view->image().name() : QStringLiteral("<none>"); }
    static QString textOf(DetailFrame* screen, int tag)
    {
        if (auto* label = tagged<UILabel>(screen, tag))
            return label->hasAttributedText() ? label->attributedText().string() : label->text();
        if (auto* field = tagged<UITextField>(screen, tag))
            return field->text();
        return QStringLiteral("<none>");
    }
    // The image views of the header showing `name`.
    static QList<UIImageView*> picturesNamed(DetailFrame* screen, const QString& name)
    {
        QList<UIImageView*> found;
        // findChildren goes by object parentage at any depth. The superview check drops image
        // views that are still owned by the header but placed in no view.
        if (UIView* head = header(screen))
            for (UIImageView* view : head->findChildren<UIImageView*>())
                if (view->image().name() == name && view->superview())
                    found.append(view);
        return found;
    }
    bool tapMenuButton(DetailFrame* screen)
    {
        UIBarButtonItem* item = screen->navigationItem()->rightBarButtonItem();
        return item && item->customView() && driver.tap(item->customView());
    }
    UIView* openMenu() const
    {
        for (UIView* view : crmNavigation()->view()->subviews())
            if (view->tag() == DetailFrame::kMenuTag)
                return view;
        return nullptr;
    }
    QStringList menuTitles() const
    {
        // The map sorts by tag, so the titles come in tag order whatever order the buttons were
        // created in. Two buttons with one tag would leave a single title.
        QMap<int, QString> titles;
        if (UIView* menu = openMenu())
            for (UIButton* b : menu->findChildren<UIButton*>())
                titles.insert(b->tag(), b->titleForState(UIControl::StateNormal));
        return titles.values();
    }
};
