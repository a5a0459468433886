/*
 * Sets up a signed-in client and drives the call screen through its life: present it, let its
 * requests finish, push state changes at it, read its grid and close it. Participants are built in
 * two shapes, as models handed to the screen and as JSON for the server's answers. present()
 * stores the screen in a weak pointer that the tap, grid and closing helpers read, so it has to
 * run before them. Steps that start requests end in settle(), which keeps the checks after them
 * from racing the network.
 */
#pragma once

// The call screen presented over the messages tab's stand-in, in the whole
// client's setting, signed in as user 7 of space 42; time on a manual clock.
#include "CentreAppTest.h"
#include "ManualTimerClock.h"
#include "NotificationSpy.h"

#include "calls/UIAppTalkCollectionViewCell.h"
#include "calls/UIAppTootlePhoneViewController.h"
#include "im/client/ATalkService.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/store/DBUtil.h"
#include "im/store/TalkModel.h"
#include "routes/Events.h"
#include "shell/messenger/UIMainNavigationViewController.h"
#include "ui/UICollectionView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

class CallScreenTest : public CentreAppTest {
protected:
    static constexpr const char* kToken = "tok-call";

    // The order matters: the login and user record are saved first, then the database is reloaded,
    // and last the delegate gets the user model read back from storage. Both records carry the
    // same token and ids.
    void SetUp() override
    {
        CentreAppTest::SetUp();
        LoginService::saveUserLogin(QStringLiteral("13800000000"), QStringLiteral("pw-1"),
                                    {{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}});
        LoginService::saveUserInfo({{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}, {"uname", "张三"}});
        DBUtil::reloadDB();
        delegate->setUserModel(LoginService::storedUserModel());
    }
    void TearDown() override
    {
        // Lets running requests end before the base class takes its surroundings apart.
        pumpUntil([] { return ImHttpClient::inFlight() == 0; });
        CentreAppTest::TearDown();
    }

    static std::shared_ptr<TalkModel> person(const QVariantMap& record)
    {
        return BaseModel::withContent<TalkModel>(record);
    }
    // The caller is the signed-in user: member 7 with the mobile number used at login. The state
    // is text, "0" unless a test asks for another.
    static std::shared_ptr<TalkModel> callerRecord(const char* state = "0")
    {
        return person({{"member_id", 7}, {"is_caller", 1}, {"linker_type", "member"}, {"name", "张三"},
                       {"type", state}, {"mobile", "13800000000"}});
    }
    // A participant known only by phone number: id 0, linker type "phone", and never the caller.
    static std::shared_ptr<TalkModel> phonePerson(const QString& name, const QString& mobile, const char* state = "0")
    {
        return person({{"id", 0}, {"is_caller", 0}, {"linker_type", "phone"}, {"name", name}, {"type", state},
                       {"mobile", mobile}});
    }
    // A log entry of the server's participant list.
    static QJsonObject logPerson(const QString& name, const QString& mobile, int state, int isCaller = 0)
    {
        // The state goes out as text while the caller flag stays a number. That flag also picks
        // the linker type: 1 gives "member", 0 gives "phone".
        return {{"name", name},
                {"mobile", mobile},
                {"type", QString::number(state)},
                {"is_caller", isCaller},
                {"linker_type", isCaller ? "member" : "phone"}};
    }
    static QJsonObject log(const QJsonArray& linker, const QJsonArray& records = {}, int status = 0)
    {
        return {{"talkStatus", status}, {"linker", linker}, {"record", records}};
    }

    // Presents a call screen as the openers do and waits for its requests.
    UIAppTootlePhoneViewController* present(int openType, const QList<std::shared_ptr<TalkModel>>& linker = {},
                                            const QString& session = {}, qint64 talkId = 0, bool wait = true)
    {
        // Everything the screen works from is set before it is presented, so it is in place when
        // the view loads. Passing wait = false returns with the requests still running, for tests
        // that look at the screen in between.
        auto* call = new UIAppTootlePhoneViewController;
        call->setOpenType(openType);
        call->setLinker(linker);
        call->session_id = session;
        call->talk_id = talkId;
        screen = call;
        // The navigation controller around the screen supplies the bar whose back item tapBack()
        // uses.
        rootScreen->presentViewController(new UIPopNavigationViewController(call), false);
        if (wait)
            settle();
        return call;
    }
    void settle()
    {
        // Both counters must be zero in the same check, because call screens use two kinds of
        // request. The short pump afterwards lets work queued by the last answers run.
        pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
        pump(30);
    }
    // The call screen's own back item, as a person taps it (once a toast,
    // which takes the touches while it shows, has gone).
    bool tapBack()
    {
        pumpUntil([this] { return driver.toastText().isEmpty(); }, 4000);
        // A screen that is already gone, or has no navigation bar to tap, gives false instead of a
        // crash.
        if (screen.isNull() || !screen->navigationController())
            return false;
        const QList<UIView*> left = screen->navigationController()->navigationBar()->leftItemViews();
        return !left.isEmpty() && driver.tap(left.first());
    }
    // Needs both: the screen object destroyed and nothing left presented. Before the first
    // present() this is true as well.
    bool closed() const { return screen.isNull() && rootScreen->presentedViewController() == nullptr; }
    int requestsTo(const char* command) const { return static_cast<int>(backend.requestsTo(im.path(command)).size()); }
    void pushState(const QString& mobile, int state)
    {
        // Posts the event in the app's own form, with the mobile number and state nested under
        // "data". Here the state is a number, unlike the text in the participant records.
        NotificationCenter::defaultCenter().post(
            QString::fromLatin1(Events::TalkStateChanged::kName), {},
            {{"data", QVariantMap{{"mobile", mobile}, {"type", state}}}});
        settle();
    }
    // The grid's tiles in order: title, and the state text when shown.
    QStringList tiles() const
    {
        // The screen must still exist; a missing grid gives an empty list. The layout is forced
        // first so that the tiles are there to be read.
        QStringList out;
        UICollectionView* grid = screen->grid();
        if (!grid)
            return out;
        grid->layoutIfNeeded();
        const int n = grid->numberOfItemsInSection(0);
        for (int i = 0; i < n; ++i) {
            auto* tile = qobject_cast<UIAppTalkCollectionViewCell*>(grid->cellForItemAtIndexPath(IndexPath(0, i)));
            if (!tile) {
                // Keeps the place of a tile that could not be read, so the entries after it hold
                // their positions and the length still equals the item count.
                out.append(QStringLiteral("?"));
                continue;
            }
            QString text = tile->title->text();
            if (!tile->text->isHidden())
                text += QLatin1Char('/') + tile->text->text();
            out.append(text);
        }
        return out;
    }
    static QString clock(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString("HH:mm"); }
    // A log line made within the last minute (the minute may have turned since).
    static bool madeNow(const QString& line, const QString& text)
    {
        // Accepts this minute and the one before. A line made at 10:59:58 and checked at 11:00:01
        // reads 10:59, which matches only the second comparison.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return line == clock(now) + text || line == clock(now - 60) + text;
    }

    ManualTimerClock timers;
    // Clears itself when the screen is destroyed, which is how closed() notices it without
    // touching a dead object.
    QPointer<UIAppTootlePhoneViewController> screen;
};
