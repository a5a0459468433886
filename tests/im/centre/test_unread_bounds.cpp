// Unread counts as a service may send them (past any integer, negative, a
// text, missing) where they enter the client: the session's start, a pushed
// message and reading a conversation. The messages tab's badge and each
// row's badge keep their usual rule.
#include "MessageCentreTest.h"
#include "ScreenDriverTables.h"

#include "composition/ZQMainViewController.h"
#include "im/centre/UIBadageView.h"
#include "im/centre/UIRecentlyTableViewCell.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/UILabel.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <limits>

namespace {

// What the badges show: the tab's and the two rows' texts, "" where none shows.
struct Shown {
    QString tab;
    QString first;
    QString second;
};

void PrintTo(const Shown& shown, std::ostream* os)
{
    *os << "tab \"" << shown.tab.toStdString() << "\", rows \"" << shown.first.toStdString()
        << "\" \"" << shown.second.toStdString() << "\"";
}

bool operator==(const Shown& a, const Shown& b)
{
    return a.tab == b.tab && a.first == b.first && a.second == b.second;
}

class UnreadBounds : public MessageCentreTest {
protected:
    // The main screen with the messages tab chosen, its first reload done.
    void showMessagesTab()
    {
        serveAsUser();
        im.install(backend);
        im.installChat(backend);
        backend.onPost(im.path("im/im_init"), [this](const RecordedRequest&) {
            QJsonObject first = conversation(5, 0, "李一", 0);
            QJsonObject second = conversation(6, 0, "王五", 0);
            first.remove(QStringLiteral("newMsgCount"));
            second.remove(QStringLiteral("newMsgCount"));
            first[QStringLiteral("sendtime")] =
                QString::number(QDateTime::currentSecsSinceEpoch() - 60);
            second[QStringLiteral("sendtime")] =
                QString::number(QDateTime::currentSecsSinceEpoch() - 120);
            if (!firstCount.isUndefined())
                first[QStringLiteral("newMsgCount")] = firstCount;
            if (!secondCount.isUndefined())
                second[QStringLiteral("newMsgCount")] = secondCount;
            QJsonObject reply{{"recentlyList", QJsonArray{first, second}}, {"qz_id", "42"}};
            if (!total.isUndefined()) {
                reply[QStringLiteral("allMsgCount")] = total;
                reply[QStringLiteral("notice")] = QJsonObject{{"noticeNums", total}};
            }
            return FakeBackend::imReply(0, QString(), reply);
        });
        main = new ZQMainViewController;
        window = std::make_unique<UIWindow>();
        window->setRootViewController(main);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        const int asked = requestsTo("im/im_init");
        ASSERT_TRUE(
            driver.tap(main->tabBar()->itemViews().value(ZQMainViewController::kMessageTabIndex)));
        ASSERT_TRUE(backend.waitForRequest(im.path("im/im_init"), EventPump::kBoundMs, asked + 1)
                        .has_value());
        settle();
        centre = qobject_cast<ZQCommunicateViewController*>(messages()->viewControllers().value(0));
        ASSERT_NE(centre, nullptr);
    }
    ZQNavigationController* messages() const
    {
        return qobject_cast<ZQNavigationController*>(
            main->viewControllers().value(ZQMainViewController::kMessageTabIndex));
    }
    QString rowBadge(const QString& name) const
    {
        UITableView* table = centre->tableView();
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
            auto* cell = qobject_cast<UIRecentlyTableViewCell*>(
                table->cellForRowAtIndexPath(IndexPath(0, row)));
            if (!cell || cell->senderLabel()->text() != name)
                continue;
            cell->layoutIfNeeded();
            UIBadageView* badge = cell->badageView();
            badge->layoutItems();
            return badge->isHidden() ? QString() : badge->badageLabel()->text();
        }
        return QStringLiteral("(no row)");
    }
    Shown shown() const
    {
        return {main->viewControllers()
                    .at(ZQMainViewController::kMessageTabIndex)
                    ->tabBarItem()
                    ->badgeValue(),
                rowBadge(QStringLiteral("李一")), rowBadge(QStringLiteral("王五"))};
    }
    // A new message of 李一 as a push notification brings it.
    void pushMessage()
    {
        const QString frame =
            ImModel::chatFrame(QStringLiteral("42"), QStringLiteral("5"), QStringLiteral("在吗"),
                               QStringLiteral("李一"), QDateTime::currentSecsSinceEpoch());
        delegate->didReceiveRemoteNotification({{QStringLiteral("data"), frame}});
        settle();
    }

    ZQMainViewController* main = nullptr;
    // What the service's session start gives: both rows' counts and the total.
    QJsonValue firstCount = QJsonValue::Undefined;
    QJsonValue secondCount = QJsonValue::Undefined;
    QJsonValue total = QJsonValue::Undefined;
};

TEST_F(UnreadBounds, BadgesKeepTheirRuleWhateverCountTheServiceSends)
{
    const qint64 largest = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        QJsonValue count;
        Shown started; // after the session's start
        Shown pushed;  // after one more message of 李一
        Shown read;    // after 李一's conversation was read
    } cases[] = {
        {"past any integer",
         QJsonValue(largest),
         {"...", "...", "..."},
         {"...", "...", "..."},
         {"...", "", "..."}},
        {"a text past any integer",
         QJsonValue(QStringLiteral("99999999999999999999")),
         {"...", "...", "..."},
         {"...", "...", "..."},
         {"...", "", "..."}},
        {"negative", QJsonValue(-5), {"", "", ""}, {"1", "1", ""}, {"", "", ""}},
        {"a text", QJsonValue(QStringLiteral("abc")), {"", "", ""}, {"1", "1", ""}, {"", "", ""}},
        {"missing", QJsonValue(QJsonValue::Undefined), {"", "", ""}, {"1", "1", ""}, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        firstCount = secondCount = total = c.count;
        ASSERT_NO_FATAL_FAILURE(showMessagesTab());
        EXPECT_EQ(shown(), c.started);
        if (std::string(c.name) == "past any integer")
            ScreenDriver::screenshot(QStringLiteral("message_centre_unread_bounded.png"));

        pushMessage();
        EXPECT_TRUE(pumpUntil([&] { return shown() == c.pushed; }))
            << ::testing::PrintToString(shown());

        // Read: the chat opens, and the service counts the conversation read.
        UITableView* table = centre->tableView();
        ASSERT_TRUE(ScreenDriverTables::tapRow(driver, table, QStringLiteral("李一")));
        ASSERT_TRUE(pumpUntil([&] {
            return qobject_cast<UIMessageDialogViewController*>(messages()->topViewController());
        }));
        settle();
        firstCount = 0;
        ASSERT_TRUE(driver.back());
        ASSERT_TRUE(pumpUntil(
            [&] { return messages()->topViewController() == centre && !messages()->isTransitioning(); }));
        settle();
        EXPECT_TRUE(pumpUntil([&] { return shown() == c.read; }))
            << ::testing::PrintToString(shown());

        window.reset();
        im = ImModel();
        DBUtil::sharedDB()->clearRecentMessage();
    }
}

} // namespace
