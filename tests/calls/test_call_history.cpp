// The history of calls with the people of one call record: its request, the
// header of pictures and names, the day groups and the duration texts,
// against the fake's IM model.
#include "CallScreenTest.h"

#include "calls/UIAppProTootleRecordInfoViewController.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

// The time is local, since a QDateTime built from a date and a time alone uses the system's zone.
// The expected texts spell the same hour and minute that were passed in: at(2016, 3, 5, 9, 5) is
// the call shown as 09:05.
qint64 at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

QJsonObject call(qint64 created, const QJsonValue& isCaller, qint64 seconds)
{
    QJsonObject entry{{"created", created}, {"total_time", seconds}};
    // An undefined value leaves the key out, while a JSON null is inserted as a key that is there
    // with a null value. The test of the day groups uses both forms to check that the direction
    // icon treats them alike.
    if (!isCaller.isUndefined())
        entry.insert("is_caller", isCaller);
    return entry;
}

// Pushing the screen is enough to send its request, so a test sets the answer in `im` first and
// calls open() second. groups() reads through `shown`, which open() fills, and so needs an open
// screen. asked() counts since the start of the test, which is why the waits compare with an
// earlier count instead of with zero.
class CallHistory : public CallScreenTest {
protected:
    UIAppProTootleRecordInfoViewController* open(const QVariantMap& record)
    {
        auto* history = new UIAppProTootleRecordInfoViewController;
        // The record must be in place before the push, because the request sent on opening takes
        // its id, tel_val and talk_id from it.
        history->dataDic = record;
        const auto before = asked().size();
        navigation()->pushViewController(history, false);
        shown = history;
        // The outcome of the wait is not checked here. If no request goes out, the caller's own
        // check of asked() reports it.
        pumpUntil([&] { return asked().size() > before; });
        // A recorded request only shows that the question arrived. This second wait gives the
        // answer time to reach the header and the groups.
        settle();
        return history;
    }
    // "key: showTime|image, ..." per group.
    QStringList groups() const
    {
        // Each row joins its text and its icon with a bar, so one string comparison covers the
        // grouping, the order, the text and the direction together. A group without rows would
        // still appear, as its key and a colon.
        QStringList out;
        for (const QVariant& g : *shown->dataArray()) {
            const QVariantMap group = g.toMap();
            QStringList rows;
            for (const QVariant& r : group.value("data").toList())
                rows.append(r.toMap().value("showTime").toString() + QLatin1Char('|')
                            + r.toMap().value("image").toString());
            out.append(group.value("key").toString() + QStringLiteral(": ") + rows.join(QStringLiteral(", ")));
        }
        return out;
    }
    QList<RecordedRequest> asked() const { return backend.requestsTo(im.path("talk/getTalkRecordInfo")); }
    static QString field(const RecordedRequest& request, const char* name)
    {
        return request.field(QString::fromLatin1(name)).value_or(QStringLiteral("<none>"));
    }

    // A QPointer turns null when the screen is deleted, so it never keeps a dangling address.
    QPointer<UIAppProTootleRecordInfoViewController> shown;
};

// Minutes appear from 60 seconds and hours from 3600, and below a unit that appears the smaller
// ones are written even when zero. So 3725 is 1 hour, 2 minutes and 5 seconds, and 3600 keeps its
// two zeros. Hours are not folded into days: 90000 / 3600 gives 25. A negative length stays in
// seconds with its sign.
TEST_F(CallHistory, DurationsReadHoursMinutesAndSeconds)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "通话0秒"},           {59, "通话59秒"},           {60, "通话1分0秒"},
                 {125, "通话2分5秒"},       {3599, "通话59分59秒"},     {3600, "通话1小时0分0秒"},
                 {3725, "通话1小时2分5秒"}, {90000, "通话25小时0分0秒"}, {-5, "通话-5秒"}};
    for (const auto& c : cases)
        EXPECT_EQ(UIAppProTootleRecordInfoViewController::processTalkTotalTime(c.seconds), QString::fromUtf8(c.text))
            << c.seconds;
}

// A group stands where the first call of its day stands in the reply, and later calls of that day
// join it. The third call, ten minutes after the first, therefore lands in the first group
// although a call of the other day comes between them.
TEST_F(CallHistory, TheRecordsCallsStandInDayGroupsInTheOrderOfTheReply)
{
    const qint64 dayA = at(2016, 3, 5, 9, 5);
    const qint64 dayB = at(2016, 3, 7, 14, 30);
    im.setTalkData("talk/getTalkRecordInfo",
                   QJsonObject{{"linker", QJsonArray{QJsonObject{{"name", "郑红"}, {"avatar", ""}},
                                                     QJsonObject{{"name", "王芳"}, {"avatar", ""}},
                                                     QJsonObject{{"avatar", ""}}}},
                               {"log", QJsonArray{call(dayA, 1, 60), call(dayB, "1", 5), call(dayA + 600, 0, 3725),
                                                  call(dayB + 60, 2, 0), call(dayB + 120, QJsonValue::Null, 59),
                                                  call(dayB + 180, QJsonValue::Undefined, 125)}}});
    auto* history = open({{"id", 5}, {"tel_val", "13700000001"}, {"talk_id", "301"}, {"created", 1}});
    EXPECT_EQ(history->navigationItem()->title(), QStringLiteral("通话详情"));
    ASSERT_EQ(asked().size(), 1);
    const RecordedRequest request = asked().first();
    EXPECT_EQ(field(request, "id"), QStringLiteral("5"));
    EXPECT_EQ(field(request, "tel_val"), QStringLiteral("13700000001"));
    EXPECT_EQ(field(request, "talk_id"), QStringLiteral("301"));
    // The record passed to open() has no qz_id, so the screen adds this one from elsewhere.
    EXPECT_EQ(field(request, "qz_id"), QStringLiteral("42"));

    // Only the number 1 and the text "1" give pic_img_61. The values 0, 2, null and a missing key
    // all give pic_img_60. The four spaces in front of the date belong to the key itself and are
    // also what the section title shows.
    const QStringList expected{
        QStringLiteral("    2016年03月05日 周六: 09:05    通话1分0秒|pic_img_61, 09:15    通话1小时2分5秒|pic_img_60"),
        QStringLiteral("    2016年03月07日 周一: 14:30    通话5秒|pic_img_61, 14:31    通话0秒|pic_img_60, "
                       "14:32    通话59秒|pic_img_60, 14:33    通话2分5秒|pic_img_60"),
    };
    EXPECT_EQ(groups(), expected);
    // Every name after one space, a nameless one too.
    EXPECT_EQ(history->namesLabel->text(), QStringLiteral(" 郑红 王芳 "));
    EXPECT_TRUE(driver.findByText(QStringLiteral("历史通话")));
    UITableView* table = history->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(driver.findByText(QStringLiteral("09:05    通话1分0秒")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("    2016年03月05日 周六")));
    // The table begins at or below the header's height, so the first group is not covered by the
    // pictures and names.
    EXPECT_GE(table->frame().top(), UIAppProTootleRecordInfoViewController::kHeaderHeight);
    // A row: the direction icon, and the time and length in black at 12 points, not selectable.
    auto* row = qobject_cast<UIAPPTalkDetailTableViewCell*>(table->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->contactState->image().name(), QStringLiteral("pic_img_61"));
    EXPECT_EQ(row->timeLabel->text(), QStringLiteral("09:05    通话1分0秒"));
    EXPECT_EQ(row->timeLabel->textColor(), QColor(0, 0, 0));
    EXPECT_EQ(row->timeLabel->font(), Style::systemFont(12));
    EXPECT_EQ(row->selectionStyle(), UITableViewCell::SelectionStyle::None);
    ScreenDriver::screenshot(QStringLiteral("call_history.png"));

    // A second load rebuilds the same groups from nothing.
    history->headerRefreshing();
    settle();
    EXPECT_EQ(asked().size(), 2);
    // Groups added to the old ones instead of replacing them would show here as more entries or as
    // repeated rows.
    EXPECT_EQ(groups(), expected);

    // A later failure keeps all that is shown.
    im.setTalkRefusal("talk/getTalkRecordInfo", 500);
    history->headerRefreshing();
    settle();
    EXPECT_EQ(asked().size(), 3);
    EXPECT_EQ(groups(), expected);
    EXPECT_EQ(history->namesLabel->text(), QStringLiteral(" 郑红 王芳 "));
    // The failed load must also bring loadingType back to 0, as a finished one does.
    EXPECT_EQ(history->loadingType, 0);
}

TEST_F(CallHistory, AnEmptyRecordSendsItsDefaultsAndAnEmptyLogLeavesTheHeader)
{
    im.setTalkData("talk/getTalkRecordInfo", QJsonObject{{"log", QJsonArray()}});
    // tel_val is present with an invalid value, while id and talk_id are missing altogether. The
    // first is sent as empty text, the other two as 0.
    auto* history = open({{"tel_val", QVariant()}});
    ASSERT_EQ(asked().size(), 1);
    EXPECT_EQ(field(asked().first(), "id"), QStringLiteral("0"));
    EXPECT_EQ(field(asked().first(), "tel_val"), QString());
    EXPECT_EQ(field(asked().first(), "talk_id"), QStringLiteral("0"));
    // An empty log gives no section at all, not one section without rows.
    EXPECT_EQ(history->tableView()->numberOfSections(), 0);
    EXPECT_EQ(history->namesLabel->text(), QString());
    // The reply has no linker key either, and the header treats that as a list with nobody in it:
    // no names and the default picture.
    EXPECT_EQ(history->avatarsView->image().name(), QStringLiteral("avatar_default"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("历史通话")));
    ScreenDriver::screenshot(QStringLiteral("call_history_empty.png"));
}

TEST_F(CallHistory, EveryParticipantsNameFollowsOneSpaceAndNoneShowsTheDefaultPicture)
{
    im.setTalkData("talk/getTalkRecordInfo",
                   QJsonObject{{"linker", QJsonArray{QJsonObject{{"name", "郑红"}, {"avatar", ""}}}}});
    auto* history = open({{"id", 1}});
    EXPECT_EQ(history->namesLabel->text(), QStringLiteral(" 郑红"));

    // The header is filled directly here, without a request. The new names replace the one from
    // the reply, so 郑红 must be gone from the text.
    history->processHeader({QVariantMap{{"name", "甲"}}, QVariantMap{{"name", "乙"}}, QVariantMap{{"name", "丙"}}});
    EXPECT_EQ(history->namesLabel->text(), QStringLiteral(" 甲 乙 丙"));
    // An empty list has to clear the names of the call before and bring the default picture back.
    history->processHeader({});
    EXPECT_EQ(history->avatarsView->image().name(), QStringLiteral("avatar_default"));
    EXPECT_EQ(history->namesLabel->text(), QString());
}

TEST_F(CallHistory, OneParticipantShowsOwnPictureAndThreeTheComposedOne)
{
    // The picture addresses lie under the fake's own root, so each download is recorded there and
    // can be waited for like any other request.
    const auto tile = [this](const char* name) { return backend.httpRoot() + QStringLiteral("/tiles/") + QLatin1String(name); };
    im.setTalkData("talk/getTalkRecordInfo",
                   QJsonObject{{"linker", QJsonArray{QJsonObject{{"name", "郑红"}, {"avatar", tile("h1")}}}}});
    auto* history = open({{"id", 1}});
    EXPECT_TRUE(pumpUntil([this] { return !backend.requestsTo(QStringLiteral("/tiles/h1")).isEmpty(); }));
    // A single participant's picture is set as a plain image, so the count of composed pictures
    // stays 0 even after h1 was fetched.
    EXPECT_EQ(history->avatarsView->imageCount(), 0);

    // The same screen now goes from one participant to three, which checks that the view can
    // change over from the plain picture to the composed one.
    im.setTalkData("talk/getTalkRecordInfo",
                   QJsonObject{{"linker", QJsonArray{QJsonObject{{"name", "甲"}, {"avatar", tile("h2")}},
                                                     QJsonObject{{"name", "乙"}, {"avatar", tile("h3")}},
                                                     QJsonObject{{"name", "丙"}, {"avatar", tile("h4")}}}}});
    history->headerRefreshing();
    settle();
    EXPECT_EQ(history->namesLabel->text(), QStringLiteral(" 甲 乙 丙"));
    EXPECT_EQ(history->avatarsView->imageCount(), 3);
    EXPECT_TRUE(pumpUntil([this] { return !backend.requestsTo(QStringLiteral("/tiles/h4")).isEmpty(); }));
}

} // namespace
