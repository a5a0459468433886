// The recent-conversation row and its unread badge.
#include "CrmTest.h"

#include "im/centre/UIBadageView.h"
#include "im/centre/UIRecentlyTableViewCell.h"
#include "im/store/IMUnreadMessage.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/NSAttributedString.h"
#include "ui/UILabel.h"

#include <gtest/gtest.h>

namespace {

using RecentRow = CrmTest;

std::unique_ptr<UIRecentlyTableViewCell> rowFor(const QVariantMap& conversation, const QDateTime& now = {})
{
    auto cell = std::make_unique<UIRecentlyTableViewCell>(UITableViewCell::CellStyle::Default,
                                                          QStringLiteral("UIRecentlyTableViewCell"));
    if (now.isValid())
        cell->now = [now] { return now; };
    cell->setModel(BaseModel::withContent<IMUnreadMessage>(conversation));
    cell->layoutItems();
    cell->badageView()->layoutItems();
    return cell;
}

TEST_F(RecentRow, BadgeSizeAndTextByUnreadCount)
{
    struct Case {
        int unread;
        const char* muted;
        bool shown;
        QSizeF size;
        const char* text;
    };
    const QList<Case> cases{
        {0, "0", false, {18, 17}, "0"},   {5, "0", true, {18, 17}, "5"},  {42, "0", true, {25, 17}, "42"},
        {100, "0", true, {25, 17}, "..."}, {3, "1", true, {12, 12}, ""},   {0, "1", false, {12, 12}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unread);
        const auto cell = rowFor({{"id", 5}, {"obj_type", 0}, {"newMsgCount", c.unread}, {"isNoRemindWin", c.muted}});
        UIBadageView* badge = cell->badageView();
        EXPECT_EQ(!badge->isHidden(), c.shown);
        EXPECT_EQ(badge->frame().size(), c.size);
        EXPECT_EQ(badge->badageLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(!cell->noRemindWinImageView()->isHidden(), QLatin1String(c.muted) == QLatin1String("1"));
    }
}

TEST_F(RecentRow, AnOverflowingBadgeStaysThroughLaterLayouts)
{
    for (unsigned type : {UIBadageView::kNumber, UIBadageView::kCappedNumber}) {
        SCOPED_TRACE(type);
        UIBadageView badge(QRectF(0, 0, 18, 18));
        badge.setBadage(QStringLiteral("120"), type);
        badge.layoutItems();
        const QString shown = badge.badageLabel()->text();
        badge.layoutItems();
        EXPECT_FALSE(badge.isHidden());
        EXPECT_EQ(badge.badageLabel()->text(), shown);
        EXPECT_EQ(badge.badageValue(), shown);
        EXPECT_EQ(badge.frame().width(), 25);
    }
}

TEST_F(RecentRow, OtherBadgeTypesHide)
{
    for (unsigned type : {2u, 4u}) {
        UIBadageView badge(QRectF(0, 0, 18, 18));
        badge.setBadage(QStringLiteral("5"), type);
        badge.layoutItems();
        EXPECT_TRUE(badge.isHidden());
    }
    UIBadageView capped(QRectF(0, 0, 18, 18));
    capped.setBadage(QStringLiteral("120"), UIBadageView::kCappedNumber);
    capped.layoutItems();
    EXPECT_EQ(capped.badageLabel()->text(), QStringLiteral("99+"));
    EXPECT_EQ(capped.frame().size(), QSizeF(25, 18));
}

TEST_F(RecentRow, DigestOfTheLastMessage)
{
    struct Case {
        const char* msg;
        const char* shown;
    };
    for (const Case& c : QList<Case>{{"x.jpg", "[图片]"}, {"a.amr", "[语音]"}, {"b.png", "[图片]"}, {"c.mp3", "[语音]"},
                                     {".jpg", ".jpg"}, {"A.JPG", "A.JPG"}, {"你好啊朋友们", "你好啊朋友们"}}) {
        SCOPED_TRACE(c.msg);
        const auto cell = rowFor({{"id", 5}, {"obj_type", 0}, {"msg", QString::fromUtf8(c.msg)}});
        EXPECT_EQ(cell->contentLabel()->text(), QString::fromUtf8(c.shown));
    }
    const auto none = rowFor({{"id", 5}, {"obj_type", 0}, {"msg", QVariant::fromValue(nullptr)}});
    EXPECT_EQ(none->contentLabel()->text(), QString());
}

TEST_F(RecentRow, MentionMarkOnlyBeforeATeamGroupsText)
{
    struct Case {
        int type;
        const char* msg;
        bool marked;
    };
    for (const Case& c : QList<Case>{{1, "大家开会了", true}, {2, "大家开会了", false}, {1, "x.jpg", false}}) {
        SCOPED_TRACE(c.type);
        const auto cell = rowFor({{"id", 5}, {"obj_type", c.type}, {"atFlag", "1"}, {"msg", QString::fromUtf8(c.msg)}});
        const NSAttributedString shown = cell->contentLabel()->attributedText();
        EXPECT_EQ(shown.string().startsWith(QStringLiteral("[有人@我] ")), c.marked);
        if (c.marked) {
            EXPECT_EQ(shown.attribute(QString::fromLatin1(kForegroundColorAttributeName), 0).value<QColor>(),
                      QColor(0, 125, 255));
            EXPECT_FALSE(shown.attribute(QString::fromLatin1(kFontAttributeName), 0).isValid());
        }
    }
}

TEST_F(RecentRow, TimeTextByAge)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(21, 0));
    struct Case {
        QDateTime at;
        QString shown;
    };
    const QList<Case> cases{
        {now.addSecs(-60), "20:59"},
        {now.addSecs(-22 * 3600), "昨天"},
        {now.addSecs(-46 * 3600), "12-12 23:00:00"},
        {now.addDays(-3), "2026-12-11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const auto cell = rowFor({{"id", 5}, {"obj_type", 0}, {"sendtime", QString::number(c.at.toSecsSinceEpoch())}}, now);
        EXPECT_EQ(cell->timeLabel()->text(), c.shown);
    }
    const auto none = rowFor({{"id", 5}, {"obj_type", 0}}, now);
    EXPECT_EQ(none->timeLabel()->text(), QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd")));
}

// The table hands a row back for another conversation (as on the return from
// a chat): each time reads whole, whatever the row showed before.
TEST_F(RecentRow, AReusedRowShowsALongerTimeWhole)
{
    const QDateTime now(QDate(2026, 12, 14), QTime(21, 0));
    auto cell = std::make_unique<UIRecentlyTableViewCell>(UITableViewCell::CellStyle::Default,
                                                          QStringLiteral("UIRecentlyTableViewCell"));
    cell->now = [now] { return now; };
    for (const QDateTime& at : {now.addSecs(-22 * 3600), now.addSecs(-60), now.addSecs(-46 * 3600), now.addDays(-3)}) {
        cell->setModel(BaseModel::withContent<IMUnreadMessage>(
            QVariantMap{{"id", 5}, {"obj_type", 0}, {"sendtime", QString::number(at.toSecsSinceEpoch())}}));
        cell->layoutItems();
        UILabel* time = cell->timeLabel();
        SCOPED_TRACE(time->text().toStdString());
        const double whole = time->sizeThatFits(QSizeF(1000, 100)).width();
        EXPECT_GE(time->frame().width() + 0.01, whole);
    }
}

TEST_F(RecentRow, ADiscussionRowComposesItsMembersAndReadsItsSystemMessage)
{
    const auto group = rowFor({{"id", 7},
                               {"obj_type", 2},
                               {"avatar", "http://127.0.0.1:9/a.png,http://127.0.0.1:9/b.png,http://127.0.0.1:9/c.png"},
                               {"msg", R"({"action":"tlz_rename","data":{"newName":"X"}})"}});
    EXPECT_EQ(group->avatarImageView()->imageCount(), 3);
    EXPECT_EQ(group->contentLabel()->text(), QStringLiteral("重命名讨论组：X"));
    // A colleague's row composes nothing and reads its system message as the chat does.
    const auto person = rowFor({{"id", 8}, {"obj_type", 0}, {"avatar", ""},
                                {"msg", R"({"action":"tlz_rename","data":{"newName":"X"}})"}});
    EXPECT_EQ(person->avatarImageView()->imageCount(), 0);
    EXPECT_EQ(person->contentLabel()->text(), QStringLiteral("重命名讨论组：X"));
}

TEST_F(RecentRow, NullNameShowsEmpty)
{
    const auto cell = rowFor({{"id", 5}, {"obj_type", 0}, {"name", QVariant::fromValue(nullptr)}});
    EXPECT_EQ(cell->senderLabel()->text(), QString());
}

} // namespace
