/*
 * Gives client tests recorders for the blocks of a call and a fixture that runs the client against
 * a fake back end. A test scripts a reply on the back end, sends a request with a recorder's
 * blocks, and pumps the event loop until calls() is above zero. SetUp installs the delegate and a
 * key window, then resets the client's static state and sets store hooks that append to the
 * fixture's lists. TearDown first waits for requests in flight and then undoes this, because the
 * hooks and blocks point into objects about to go.
 */
#pragma once

#include "CrmTest.h"
#include "FakeBackend.h"
#include "composition/AppDelegate.h"
#include "foundation/Error.h"
#include "im/client/CmdBase.h"
#include "im/client/ImHttpClient.h"
#include "im/client/ImStoreBridge.h"
#include "im/client/LoginService.h"
#include "im/store/ErrorModel.h"
#include "im/store/UserModel.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIViewController.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <memory>
#include <optional>

// What one command's or request's blocks received.
struct ImOutcome {
    // Counters rather than flags, so a test can tell one call from two, or from a success and an
    // error both arriving.
    int successes = 0;
    int errors = 0;
    QVariant value;
    std::shared_ptr<ErrorModel> error;

    int calls() const { return successes + errors; }
    CmdBase::Success success()
    {
        // The block holds a pointer to this object, so the outcome must stay alive and in place
        // until the command has ended. Blocks taken before a copy still write to the original.
        return [this](const QVariant& v) {
            ++successes;
            value = v;
        };
    }
    CmdBase::ErrorBlock failure()
    {
        return [this](const std::shared_ptr<ErrorModel>& e) {
            ++errors;
            error = e;
        };
    }
};

// What the envelope's finish and fail blocks received.
struct EnvelopeOutcome {
    int finishes = 0;
    int fails = 0;
    QVariantMap result;
    // Empty until the fail block has run, so check fails before reading it.
    std::optional<Error> error;
    // The request map as handed back by whichever block ran last.
    QVariantMap request;

    int calls() const { return finishes + fails; }
    CmdBase::Finish finish()
    {
        return [this](const QVariantMap& r, const QVariantMap& req) {
            ++finishes;
            result = r;
            request = req;
        };
    }
    CmdBase::Fail fail()
    {
        return [this](const Error& e, const QVariantMap& req) {
            ++fails;
            error = e;
            request = req;
        };
    }
};

// The messenger's client against the fake back end: the delegate installed,
// a shown window for tips, the IM database's steps recorded by file name.
class ImClientTest : public CrmTest {
protected:
    static constexpr const char* kUser = "13800000001";
    static constexpr const char* kPassword = "pw-SECRET-1";
    static constexpr const char* kToken = "tok-SECRET-1";

    void SetUp() override
    {
        CrmTest::SetUp();
        backend.pointConfigAtSelf();
        UIApplication& application = UIApplication::sharedApplication();
        application.resetForTesting();
        application.setDelegate(&appDelegate);
        window = std::make_unique<UIWindow>();
        window->setRootViewController(new UIViewController);
        window->makeKeyAndVisible();
        CmdBase::resetForTesting();
        ImHttpClient::resetForTesting();
        // The name is built when the hook runs, so each entry shows the account in force at that
        // moment, not the one at the end of the test.
        ImStoreBridge::setReloadDBHook([this] { openedDatabases.append(databaseName()); });
        ImStoreBridge::setReplaceRecentMessagesHook([this](const QVariantList& list) { recentLists.append(list); });
    }

    void TearDown() override
    {
        // Must come first: a reply landing later could reach hooks and a delegate that are already
        // taken down.
        settle();
        ImStoreBridge::setReloadDBHook({});
        ImStoreBridge::setReplaceRecentMessagesHook({});
        CmdBase::resetForTesting();
        UIPresenter::sharePresenter().dismissAllForTesting();
        window.reset();
        UIApplication::sharedApplication().resetForTesting();
        // Objects given to deleteLater() wait for an event loop, so they are deleted here, after
        // the dismissals and the window's end, instead of living on into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CrmTest::TearDown();
    }

    // The file the IM database opens for the delegate's account now.
    QString databaseName()
    {
        const auto account = appDelegate.userModel();
        // User 7 in space 42 gives "kxn_7_42.db".
        return QStringLiteral("kxn_%1_%2.db")
            .arg(BaseModel::textValue(account->user_id()), BaseModel::textValue(account->qz_id()));
    }

    // An adopted login of kUser with kPassword in space 42.
    void logIn(const QString& token = QString::fromLatin1(kToken))
    {
        QVariantMap result{{"qz_id", "42"}, {"user_id", "7"}, {"avatar_middle", "a.png"}};
        // A null token leaves the field out altogether, while an empty but non-null one is still
        // inserted.
        if (!token.isNull())
            result.insert("access_token", token);
        LoginService::saveUserLogin(QString::fromLatin1(kUser), QString::fromLatin1(kPassword), result);
    }

    // The IM path of a command path ("im/sendmsg" -> "/rest/im/sendmsg").
    static QString imPath(const QString& command) { return QStringLiteral("/rest/") + command; }
    static QVariantMap request(const QString& command, const QVariantMap& fields = {})
    {
        return CmdBase::makeRequest(command, fields);
    }

    // The login reply the fake gives for the silent re-login.
    void answerLogin(const QString& token = QStringLiteral("tok-NEW-2"))
    {
        // Keeps the user and space of logIn(), so by default a re-login changes the token alone.
        backend.onPost(imPath("oauth2/loginNew"),
                       FakeBackend::imReply(0, "", QJsonObject{{"access_token", token}, {"qz_id", "42"},
                                                               {"user_id", "7"}}));
    }

    static bool settle() { return pumpUntil([] { return ImHttpClient::inFlight() == 0; }); }

    // Titles and messages of what is shown, by kind.
    static QStringList shownTexts(UIPresentable::Kind kind)
    {
        QStringList out;
        // Each entry reads "title|message", so one comparison checks both.
        for (UIPresentable* item : UIPresenter::sharePresenter().shown(kind))
            out.append(item->presentedTitle() + u'|' + item->presentedMessage());
        return out;
    }
    static QStringList alerts() { return shownTexts(UIPresentable::Kind::Alert); }
    // Tips are self-hiding text panels (toasts) with the text as their title or message.
    static QStringList tips()
    {
        QStringList out;
        for (UIPresentable* item : UIPresenter::sharePresenter().shown(UIPresentable::Kind::Toast))
            out.append(item->presentedTitle().isEmpty() ? item->presentedMessage() : item->presentedTitle());
        return out;
    }

    // Declared before the delegate and the window, so it is destroyed after them.
    FakeBackend backend;
    AppDelegate appDelegate;
    std::unique_ptr<UIWindow> window;
    QStringList openedDatabases;
    QList<QVariantList> recentLists;
};
