// crm-drive steps of the call screens:
//   forget mobile                    the user's held profile loses its mobile at
//                                    once, without waiting for the messenger's
//                                    requests (a call's start still under way
//                                    then meets a profile without a number)
//   tap bar image "NAME"             taps the shown navigation bar's item (right
//                                    items first, then left) drawn with the image
//                                    NAME, as a person taps an icon in the bar
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"

namespace {

const DriveSteps::Registration kForgetMobile(
    QStringLiteral("forget mobile"), [](ScreenDriver&, const QStringList& w, QString* error) {
        IMAccountContext* app = IMAccountContext::current();
        const std::shared_ptr<ProfileModel> profile = app ? app->profileModel() : nullptr;
        if (w.size() != 2 || !profile) {
            *error = QStringLiteral("use: forget mobile, once signed in");
            return false;
        }
        profile->setMobile(QString());
        return true;
    });

// The view of the bar item drawn with `image` on a shown bar, or null.
UIView* barItemView(ScreenDriver& driver, const QString& image)
{
    for (UIView* view : driver.findAll([](UIView* v) { return qobject_cast<UINavigationBar*>(v) != nullptr; })) {
        auto* bar = static_cast<UINavigationBar*>(view);
        UINavigationItem* item = bar->topItem();
        if (!item || !ScreenDriver::isShown(bar))
            continue;
        const QList<QPair<QList<UIBarButtonItem*>, QList<UIView*>>> sides{
            {item->rightBarButtonItems(), bar->rightItemViews()}, {item->leftBarButtonItems(), bar->leftItemViews()}};
        for (const auto& [items, views] : sides)
            for (qsizetype i = 0; i < items.size() && i < views.size(); ++i)
                if (items.at(i) && items.at(i)->image().name() == image && ScreenDriver::isShown(views.at(i)))
                    return views.at(i);
    }
    return nullptr;
}

const DriveSteps::Registration kTapBarImage(
    QStringLiteral("tap bar image"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 4) {
            *error = QStringLiteral("use: tap bar image \"NAME\"");
            return false;
        }
        UIView* target = nullptr;
        ScreenDriver::pumpUntil([&] { return (target = barItemView(driver, w[3])) != nullptr; }, DriveSteps::kWaitMs);
        if (!target) {
            *error = QStringLiteral("no shown bar item is drawn with \"%1\"").arg(w[3]);
            return false;
        }
        if (!driver.tap(target)) {
            *error = QStringLiteral("the bar item \"%1\" cannot be tapped").arg(w[3]);
            return false;
        }
        return true;
    });

} // namespace
