// The description of a version announced over the messenger's socket: the
// whole application signed in, an "update" frame pushed by the fake back end.
#include "NotificationSpy.h"
#include "SignedInAppTest.h"
#include "foundation/AppConfig.h"
#include "im/client/KPLWebSocketOperation.h"
#include "im/client/MessengerEvents.h"
#include "ui/UIApplication.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Signs the whole application in, pushes the "update" frame and follows the delegate from there:
// whether it asks for the description, which alert it shows and which address it opens.
class VersionAlert : public SignedInAppTest {
protected:
    VersionAlert() : SignedInAppTest("tok-SECRET-ver1") {}

    // Launched, the session logged in; with `pushed` a push notification has
    // been handled in this run.
    void launchSignedIn(bool pushed)
    {
        launchLoggedIn();
        if (pushed)
            delegate->didReceiveRemoteNotification({});
    }

    void pushUpdate()
    {
        // The spy listens before the frame is sent, otherwise a quickly delivered message could be
        // missed and the wait would time out.
        NotificationSpy seen(QString::fromLatin1(Events::SocketMessageReceived::kName));
        ASSERT_EQ(backend.pushFrame(QStringLiteral(R"({"type":"update","newver":"2-2.2.0-2"})")), 1);
        ASSERT_TRUE(seen.wait());
    }

    // Has to be called before the frame is pushed, because the request for the description follows
    // from it.
    void answerDescription(const QJsonObject& reply)
    {
        backend.onPost(QStringLiteral("/rest/version/get"), FakeBackend::jsonReply(reply));
    }

    QList<QUrl> opened() const { return UIApplication::sharedApplication().openedURLs(); }
};

TEST_F(VersionAlert, AnUpdateAfterAPushAsksForTheDescriptionAndOffersTheUpdate)
{
    // The empty "updesc" is deliberate: the alert then shows the standard sentence about better
    // performance that is expected below.
    answerDescription({{"url", "https://example.com/app"}, {"updesc", ""}});
    launchSignedIn(true);
    pushUpdate();
    const auto request = backend.waitForRequest(QStringLiteral("/rest/version/get"));
    ASSERT_TRUE(request);
    // Names are gathered from plain form fields and multipart parts alike, so the check does not
    // depend on how the body is encoded. Sorting removes the order, and the exact list also
    // catches a field too many.
    QStringList names;
    for (const auto& field : request->formFields())
        names.append(field.first);
    for (const auto& part : request->multipartParts())
        names.append(part.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{"access_token", "pv", "vercode"}));
    EXPECT_EQ(request->field("vercode").value_or(""), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(request->field("pv").value_or(""), AppConfig::shared().versionTag());
    EXPECT_EQ(request->field("access_token").value_or(""), token_);

    ASSERT_TRUE(driver.pumpUntil([&] { return delegate->versionAlert() != nullptr; }));
    // The frame carried 2-2.2.0-2, and the title shows its middle part, 2.2.0.
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("发现新版本， 2.2.0"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("本版本对性能进行了优化"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("立即更新"), QStringLiteral("以后再说")}));
    EXPECT_FALSE(driver.screenshot(QStringLiteral("version-alert.png")).isEmpty());

    // A second announcement while the alert is up asks nothing more.
    pushUpdate();
    // Leaves time for a second request, so that a count of one means it was not made.
    driver.pump(100);
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/rest/version/get")).size(), 1);

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("立即更新")));
    EXPECT_EQ(opened(), QList<QUrl>{QUrl(QStringLiteral("https://example.com/app"))});
    EXPECT_EQ(delegate->appUrl, QStringLiteral("https://example.com/app"));
}

// One alert and the address its button opens. An address can come from the update message, as its
// fourth entry, or from the queried description in appUrl.
struct PageRow {
    const char* name;
    QVariantList updateMessage;
    const char* appUrl;
    const char* button;
    const char* opened; // null: nothing
};

void PrintTo(const PageRow& row, std::ostream* os) { *os << row.name; }

class VersionAlertPages : public VersionAlert, public ::testing::WithParamInterface<PageRow> {};

TEST_P(VersionAlertPages, OpenOnlyAWebAddress)
{
    const PageRow& row = GetParam();
    answerDescription({{"url", row.appUrl}, {"updesc", "修复了问题"}});
    launchSignedIn(true);
    // Set between the launch and the frame, so that it is in place when the alert is built and
    // answered.
    delegate->setUpdateMessage(row.updateMessage);
    pushUpdate();
    ASSERT_TRUE(driver.pumpUntil([&] { return delegate->versionAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("修复了问题"));
    ASSERT_TRUE(driver.answerAlert(QString::fromUtf8(row.button)));
    // Opening could come a moment after the answer, so time passes before nothing is taken as the
    // result.
    driver.pump(50);
    if (row.opened)
        EXPECT_EQ(opened(), QList<QUrl>{QUrl(QString::fromUtf8(row.opened))});
    else
        EXPECT_TRUE(opened().isEmpty());
    // Either button clears the delegate's alert, which lets a later announcement show a new one.
    EXPECT_EQ(delegate->versionAlert(), nullptr);
}

// In the first row the fourth entry of the message wins over the queried address. In the second
// the message is empty and a file path is offered, which is not opened. In the third the address
// is good, but the later button opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, VersionAlertPages,
    ::testing::Values(
        PageRow{"TheQueriedPageFirst", {"2.2.0", "t", "m", "http://example.com/page"}, "https://example.com/app",
                "立即更新", "http://example.com/page"},
        PageRow{"NotAWebAddress", {}, "file:///bin/sh", "立即更新", nullptr},
        PageRow{"LaterOpensNothing", {}, "https://example.com/app", "以后再说", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionAlert, AFailedDescriptionShowsLoadFailed)
{
    // The server answers with status 500, so there is no text to show: a toast reports the failure
    // and no alert is raised.
    backend.onPost(QStringLiteral("/rest/version/get"), FakeBackend::jsonReply(QJsonObject{}, 500));
    launchSignedIn(true);
    pushUpdate();
    ASSERT_TRUE(driver.pumpUntil([&] { return driver.toastText() == QStringLiteral("加载失败"); }));
    EXPECT_EQ(delegate->versionAlert(), nullptr);
}

TEST_F(VersionAlert, NoDescriptionBeforeAPush)
{
    answerDescription({{"url", "https://example.com/app"}});
    launchSignedIn(false);
    pushUpdate();
    // A fixed wait, since the test has no event to wait for when nothing should happen.
    driver.pump(200);
    // The frame is not lost: the flag is set and the whole tag kept, though no description is
    // requested.
    EXPECT_TRUE(delegate->hasNewVersion);
    EXPECT_EQ(AppDelegate::currentVersionTag(), QStringLiteral("2-2.2.0-2"));
    EXPECT_TRUE(backend.requestsTo(QStringLiteral("/rest/version/get")).isEmpty());
    EXPECT_EQ(delegate->versionAlert(), nullptr);
}

struct TagRow {
    const char* name;
    const char* tag;
    const char* title;
};

void PrintTo(const TagRow& row, std::ostream* os) { *os << row.name; }

class VersionTags : public VersionAlert, public ::testing::WithParamInterface<TagRow> {};

TEST_P(VersionTags, ShowTheMiddleOfAThreePartTagElseTheWholeTag)
{
    answerDescription({{"url", "https://example.com/app"}});
    launchSignedIn(false);
    // The tip is asked for directly, so neither a handled push nor a frame is needed to reach the
    // alert.
    delegate->tipNewVersion(QString::fromUtf8(GetParam().tag));
    ASSERT_TRUE(driver.pumpUntil([&] { return delegate->versionAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QString::fromUtf8(GetParam().title));
}

// 2-2.2.0-2 splits at the dashes into three parts and shows the second. Five parts or a single one
// do not fit that form, and the tag is shown whole.
INSTANTIATE_TEST_SUITE_P(Table, VersionTags,
                         ::testing::Values(TagRow{"ThreeParts", "2-2.2.0-2", "发现新版本， 2.2.0"},
                                           TagRow{"FiveParts", "2-2.1.0-2-2", "发现新版本， 2-2.1.0-2-2"},
                                           TagRow{"OnePart", "3.0", "发现新版本， 3.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
