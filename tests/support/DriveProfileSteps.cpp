// Steps of crm-drive for the profile screens:
//   tap text segment 2               segment 2 (counted from 1) of the front shown text segment
//                                    bar (the honour titles' "棒棒哒" / "羞羞哒")
//   qq installed                     the QQ app counts as installed from now on
//   qq send CODE                     the QQ SDK answers the next sends with that code (0 by default)
//   qq answer CODE                   the QQ app answers the share with that result and returns
//   weibo installed                  the Weibo app counts as installed from now on
//   weibo answer CODE                the Weibo app answers the share with that status and returns
//   expect notice "王芳评论了…"       a shown row of the notices reads that text (its
//                                    line breaks aside)
//   tap notice "王芳评论了…"          ... and a finger taps it
//   tap run "www.a.cn"               the run (a link, a mention, a topic) of a shown rich text
//                                    whose text or address holds that text
//   type sms code tag:101 "136..."   types the SMS code the fake back end last sent to that
//                                    number, asked of the test running the script
//                                    (DriveRunner::onAsk "sms"); waits for one to be sent.
//                                    Run by hand, crm-drive reads the code from its input
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "profile/ZQMyNotiTableViewCell.h"
#include "sdk/QQApi.h"
#include "sdk/WeiboApi.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/UIApplication.h"

#include <cstdio>

namespace {

// The codes the fake makes up stay random: only the process that holds the
// fake knows them, so the script asks for them (DriveSteps::askRunner).
using DriveSteps::askRunner;

// The shown notice row that reads `text`, or null. The row breaks its lines
// where it lays the text out; the person reads the text across them.
ZQMyNotiTableViewCell* shownNotice(ScreenDriver& driver, const QString& text)
{
    for (UIView* v : driver.findAll([](UIView* v) { return qobject_cast<ZQMyNotiTableViewCell*>(v) && ScreenDriver::isShown(v); })) {
        auto* row = static_cast<ZQMyNotiTableViewCell*>(v);
        if (row->contentLabel() && QString(row->contentLabel()->text()).remove(QChar::LineSeparator) == text)
            return row;
    }
    return nullptr;
}

// The texts of the shown notice rows, for a failure's message.
QString shownNotices(ScreenDriver& driver)
{
    QStringList texts;
    for (UIView* v : driver.findAll([](UIView* v) { return qobject_cast<ZQMyNotiTableViewCell*>(v) && ScreenDriver::isShown(v); }))
        if (auto* row = static_cast<ZQMyNotiTableViewCell*>(v); row->contentLabel())
            texts.append(QString(row->contentLabel()->text()).remove(QChar::LineSeparator));
    return texts.join(QStringLiteral(" | "));
}

const DriveSteps::Step kNoticeStep = [](ScreenDriver& driver, const QStringList& w, QString* error) {
    if (w.size() != 3 || w[2].isEmpty()) {
        *error = QStringLiteral("use: %1 notice \"text\"").arg(w.value(0));
        return false;
    }
    ScreenDriver::pumpUntil([&] { return shownNotice(driver, w[2]) != nullptr; }, DriveSteps::kWaitMs);
    ZQMyNotiTableViewCell* row = shownNotice(driver, w[2]);
    if (!row) {
        *error = QStringLiteral("no notice reads \"%1\" (shown: %2)").arg(w[2], shownNotices(driver));
        return false;
    }
    if (w[0] == QLatin1String("tap") && !driver.tap(row)) {
        *error = QStringLiteral("the notice \"%1\" takes no tap").arg(w[2]);
        return false;
    }
    return true;
};
const DriveSteps::Registration kExpectNotice(QStringLiteral("expect notice"), kNoticeStep);
const DriveSteps::Registration kTapNotice(QStringLiteral("tap notice"), kNoticeStep);

const DriveSteps::Registration kTapRun(
    QStringLiteral("tap run"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3 || w[2].isEmpty()) {
            *error = QStringLiteral("use: tap run \"text\"");
            return false;
        }
        const auto holds = [&](const VKRichTextRunPtr& run) {
            return run && (run->text().contains(w[2]) || run->url().contains(w[2]));
        };
        VKRichTextView* label = nullptr;
        QRectF rect;
        ScreenDriver::pumpUntil(
            [&] {
                for (UIView* v : driver.findAll([](UIView* v) { return qobject_cast<VKRichTextView*>(v) && ScreenDriver::isShown(v); })) {
                    auto* rich = static_cast<VKRichTextView*>(v);
                    rich->repaint();
                    for (const auto& [box, run] : rich->runRects()) {
                        if (holds(run)) {
                            label = rich;
                            rect = box;
                            return true;
                        }
                    }
                }
                return false;
            },
            DriveSteps::kWaitMs);
        if (!label) {
            *error = QStringLiteral("no shown rich text has a run with \"%1\"").arg(w[2]);
            return false;
        }
        driver.tapAt(ScreenDriver::screenPointOf(label, rect.center()));
        ScreenDriver::pump(50);
        return true;
    });

const DriveSteps::Registration kTypeSmsCode(
    QStringLiteral("type sms code"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool ok = false;
        const int tag = w.value(3).startsWith(QLatin1String("tag:")) ? w.value(3).mid(4).toInt(&ok) : 0;
        if (w.size() != 5 || !ok || w[4].isEmpty()) {
            *error = QStringLiteral("use: type sms code tag:N \"PHONE\"");
            return false;
        }
        QString code;
        ScreenDriver::pumpUntil(
            [&] {
                code = askRunner(QStringLiteral("sms"), w[4]);
                if (code.isEmpty())
                    ScreenDriver::pump(100);
                return !code.isEmpty();
            },
            DriveSteps::kWaitMs);
        if (code.isEmpty()) {
            *error = QStringLiteral("no SMS code was sent to %1").arg(w[4]);
            return false;
        }
        ScreenDriver::pumpUntil([&] { return driver.findByTag(tag) != nullptr; }, DriveSteps::kWaitMs);
        if (!driver.type(tag, code)) {
            *error = QStringLiteral("tag:%1 does not take the code").arg(tag);
            return false;
        }
        return true;
    });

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
