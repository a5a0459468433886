// Steps of crm-drive for the profile screens:
//   tap text segment 2               segment 2 (counted from 1) of the front shown text segment
//                                    bar (the honour titles' "棒棒哒" / "羞羞哒")
//   qq installed                     the QQ app counts as installed from now on
//   qq send CODE                     the QQ SDK answers the next sends with that code (0 by default)
//   qq answer CODE                   the QQ app answers the share with that result and returns
//   weibo installed                  the Weibo app counts as installed from now on
//   weibo answer CODE                the Weibo app answers the share with that status and returns
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "sdk/QQApi.h"
#include "sdk/WeiboApi.h"
#include "toolkit/WJSegmentedControl.h"
#include "ui/UIApplication.h"

namespace {

const DriveSteps::Registration kTapTextSegment(
    QStringLiteral("tap text segment"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool ok = false;
        const int number = w.value(3).toInt(&ok);
        if (w.size() != 4 || !ok || number < 1) {
            *error = QStringLiteral("use: tap text segment N (from 1)");
            return false;
        }
        WJSegmentedControl* bar = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                bar = qobject_cast<WJSegmentedControl*>(driver.findFirst([](UIView* v) {
                    return qobject_cast<WJSegmentedControl*>(v) && ScreenDriver::isShown(v);
                }));
                return bar != nullptr;
            },
            DriveSteps::kWaitMs);
        const int count = bar ? static_cast<int>(bar->sectionTitles().size()) : 0;
        if (!bar || number > count) {
            *error = QStringLiteral("no shown text segment bar with segment %1").arg(number);
            return false;
        }
        const QRectF bounds = bar->bounds();
        const double width = bounds.width() / count;
        driver.tapAt(ScreenDriver::screenPointOf(bar, QPointF(width * (number - 0.5), bounds.height() / 2)));
        ScreenDriver::pump(50);
        if (bar && bar->selectedSegmentIndex() != number - 1) {
            *error = QStringLiteral("segment %1 did not take the tap").arg(number);
            return false;
        }
        return true;
    });

const DriveSteps::Registration kQQ(QStringLiteral("qq"), [](ScreenDriver&, const QStringList& w, QString* error) {
    const QString verb = w.value(1);
    if (verb == QLatin1String("installed") && w.size() == 2) {
        QQApi::setQQInstalled(true);
        return true;
    }
    bool ok = false;
    const int code = w.value(2).toInt(&ok);
    if (verb == QLatin1String("send") && w.size() == 3 && ok) {
        QQApi::setSendCode(code);
        return true;
    }
    if (verb == QLatin1String("answer") && w.size() == 3 && ok) {
        QQResponse response;
        response.result = w[2];
        QQApi::injectResponse(response);
        UIApplication::sharedApplication().handleOpenURL(QUrl(QQApi::callbackScheme() + QStringLiteral("://response")));
        return true;
    }
    *error = QStringLiteral("use: qq installed | qq send CODE | qq answer CODE");
    return false;
});

const DriveSteps::Registration kWeibo(QStringLiteral("weibo"), [](ScreenDriver&, const QStringList& w, QString* error) {
    const QString verb = w.value(1);
    if (verb == QLatin1String("installed") && w.size() == 2) {
        WeiboApi::setWeiboAppInstalled(true);
        return true;
    }
    bool ok = false;
    const int code = w.value(2).toInt(&ok);
    if (verb == QLatin1String("answer") && w.size() == 3 && ok) {
        WeiboResponse response;
        response.statusCode = code;
        WeiboApi::injectResponse(response);
        UIApplication::sharedApplication().handleOpenURL(QUrl(WeiboApi::callbackScheme() + QStringLiteral("://response")));
        return true;
    }
    *error = QStringLiteral("use: weibo installed | weibo answer CODE");
    return false;
});

} // namespace
