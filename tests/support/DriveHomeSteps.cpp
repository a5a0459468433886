// Inputs of the home page's lists for crm-drive's `push`: the life-cycle
// customers' title (its kind, `cycleType`, is a property of the screen).
// And the notice tiles' counts, as a person reads one before something
// happens and again after it:
//   remember tile "记录"             the unread count the shown tile of that box reads,
//                                    kept (across a sign-out) for `expect tile`
//   expect tile "记录" +1            the shown tile of that box reads the kept count
//                                    and that many more (or fewer: -1)
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "home/ZQCustomAnalysisViewController.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"

#include <QHash>

namespace {

const DriveSteps::InputRegistration kLifeCycleTitle(
    QString::fromLatin1(ZQCustomAnalysisViewController::staticMetaObject.className()), QStringLiteral("title"),
    [](QObject* screen, const QString& value, QString* error) {
        auto* list = qobject_cast<ZQCustomAnalysisViewController*>(screen);
        if (!list) {
            *error = QStringLiteral("no life-cycle list");
            return false;
        }
        list->setTitle(value);
        list->navigationItem()->setTitle(value);
        return true;
    });

// The counts `remember tile` kept, by box name.
QHash<QString, int>& keptCounts()
{
    static QHash<QString, int> kept;
    return kept;
}

// The shown notice tile of the box named `name`, or null.
ZQHomePageNotiView* shownTile(ScreenDriver& driver, const QString& name)
{
    for (UIView* view : driver.findAll([&](UIView* v) {
             auto* tile = qobject_cast<ZQHomePageNotiView*>(v);
             return tile && tile->nameLable() && tile->nameLable()->text() == name && ScreenDriver::isShown(tile);
         }))
        return static_cast<ZQHomePageNotiView*>(view);
    return nullptr;
}

// The count a tile reads as a number; false for none ("..." past 99, or no tile).
bool tileCount(ScreenDriver& driver, const QString& name, int* count)
{
    const ZQHomePageNotiView* tile = shownTile(driver, name);
    if (!tile || !tile->unReadLable())
        return false;
    bool ok = false;
    *count = tile->unReadLable()->text().toInt(&ok);
    return ok;
}

QString tileText(ScreenDriver& driver, const QString& name)
{
    const ZQHomePageNotiView* tile = shownTile(driver, name);
    return tile && tile->unReadLable() ? tile->unReadLable()->text() : QStringLiteral("(no tile)");
}

const DriveSteps::Registration kRememberTile(
    QStringLiteral("remember tile"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3) {
            *error = QStringLiteral("use: remember tile \"BOX\"");
            return false;
        }
        int count = 0;
        ScreenDriver::pumpUntil([&] { return tileCount(driver, w[2], &count); }, DriveSteps::kWaitMs);
        if (!tileCount(driver, w[2], &count)) {
            *error = QStringLiteral("no notice tile \"%1\" shows a count (it reads %2)").arg(w[2], tileText(driver, w[2]));
            return false;
        }
        keptCounts().insert(w[2], count);
        return true;
    });

const DriveSteps::Registration kExpectTile(
    QStringLiteral("expect tile"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool ok = false;
        const int change = w.size() == 4 ? w[3].toInt(&ok) : 0;
        if (!ok) {
            *error = QStringLiteral("use: expect tile \"BOX\" +N|-N");
            return false;
        }
        if (!keptCounts().contains(w[2])) {
            *error = QStringLiteral("no count of \"%1\" was remembered").arg(w[2]);
            return false;
        }
        const int wanted = keptCounts().value(w[2]) + change;
        const auto reads = [&] {
            int count = 0;
            return tileCount(driver, w[2], &count) && count == wanted;
        };
        ScreenDriver::pumpUntil(reads, DriveSteps::kWaitMs);
        if (reads())
            return true;
        *error = QStringLiteral("the notice tile \"%1\" reads %2, not %3").arg(w[2], tileText(driver, w[2])).arg(wanted);
        return false;
    });

} // namespace
