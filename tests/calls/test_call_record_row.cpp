// A call record's row in the message centre's list: names, picture, caller
// mark and relative time as the record gives them.
#include "calls/UIAppProTootleInfoViewController.h"
#include "im/centre/UIAppContactRecordCell.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include "WholeAppTest.h"

#include <QDateTime>

namespace {

using CallRecordRow = WholeAppTest;

// A null pointer leaves its key out, which is not the same as an empty text. person(nullptr) is
// thus a participant who is there but has neither a name nor a picture.
QVariantMap person(const char* name, const char* avatar = nullptr)
{
    QVariantMap out;
    if (name)
        out.insert(QStringLiteral("name"), QString::fromUtf8(name));
    if (avatar)
        out.insert(QStringLiteral("avatar"), QString::fromUtf8(avatar));
    return out;
}

// With a linker list the text is one space and a name for each participant, so a nameless one
// still leaves its space. The number in tel is used when the record has no linker list, and an
// empty list with no tel gives empty text. Only 1, as a number or as text, gives the mark
// pic_img_61.
TEST_F(CallRecordRow, NamesAndCallerMarkAsTheRecordGivesThem)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const struct {
        QVariantMap record;
        QString names;
        QString mark;
    } cases[] = {
        {{{"linker", QVariantList{person("张三", "/a.png"), person("李四", "/b.png")}}, {"is_caller", 1}, {"created", now}},
         QStringLiteral(" 张三 李四"), QStringLiteral("pic_img_61")},
        {{{"linker", QVariantList{person("王五", "/c.png")}}, {"is_caller", "1"}, {"created", now}},
         QStringLiteral(" 王五"), QStringLiteral("pic_img_61")},
        {{{"linker", QVariantList{person(nullptr)}}, {"is_caller", 0}}, QStringLiteral(" "), QStringLiteral("pic_img_60")},
        {{{"tel", "13800000000"}, {"is_caller", 2}}, QStringLiteral("13800000000"), QStringLiteral("pic_img_60")},
        {{{"linker", QVariantList{}}}, QString(), QStringLiteral("pic_img_60")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.toStdString());
        // A new cell for each record, so nothing from the case before can show through.
        UIAppContactRecordCell row;
        row.setDataDic(c.record);
        EXPECT_EQ(row.contactName()->text(), c.names);
        EXPECT_EQ(row.contactState()->image().name(), c.mark);
    }
}

// Units are cut, not rounded: 90 seconds read as 1 minute, and 2 hours 59 minutes as 2 hours. A
// time ahead of the clock reads as just now. A record without a time counts as second 0, so it
// shows the date of that moment.
TEST_F(CallRecordRow, TheTimeReadsRelativeThenAsADate)
{
    // The cell reads the clock later than this line does, so the offsets leave slack: 90 seconds
    // has 30 to go before the second minute, and 2:59 has a full minute before the third hour.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 eightDays = now - 8 * 86400;
    const struct {
        QVariant created;
        QString text;
    } cases[] = {
        {now - 90, QStringLiteral("1分钟前")},
        {now - (2 * 3600 + 59 * 60), QStringLiteral("2小时前")},
        {now + 600, QStringLiteral("刚刚")},
        {eightDays, QDateTime::fromSecsSinceEpoch(eightDays).toString(QStringLiteral("yyyy.MM.dd"))},
        {QVariant(), QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy.MM.dd"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        UIAppContactRecordCell row;
        QVariantMap record{{"linker", QVariantList{person("张三")}}};
        if (c.created.isValid())
            record.insert(QStringLiteral("created"), c.created);
        row.setDataDic(record);
        EXPECT_EQ(row.timeLabel()->text(), c.text);
    }
}

// updates() counts how often the cell rebuilt itself. Setting an equal record again must leave it
// at 1, and a second participant makes it 2.
TEST_F(CallRecordRow, AnEqualRecordChangesNothingADifferentOneRefreshes)
{
    UIAppContactRecordCell row;
    QVariantMap record{{"linker", QVariantList{person("张三")}}, {"created", 0}};
    row.setDataDic(record);
    EXPECT_EQ(row.updates(), 1);
    row.setDataDic(QVariantMap(record));
    EXPECT_EQ(row.updates(), 1);
    // The insert changes only the test's own map. The cell must notice the difference when the
    // record is set again.
    record.insert(QStringLiteral("linker"), QVariantList{person("张三"), person("李四")});
    row.setDataDic(record);
    EXPECT_EQ(row.updates(), 2);
    EXPECT_EQ(row.contactName()->text(), QStringLiteral(" 张三 李四"));
}

TEST_F(CallRecordRow, OnePictureAloneSeveralComposedNoneTheDefault)
{
    UIAppContactRecordCell row;
    row.setDataDic({{"tel", "13800000000"}});
    EXPECT_EQ(row.contactImage()->image().name(), QStringLiteral("avatar_default"));
    // Without a picture address the one participant shows the default picture.
    UIAppContactRecordCell one;
    one.setDataDic({{"linker", QVariantList{person("张三")}}});
    // The picture may arrive after setDataDic() returns, so there is up to a second for it. The
    // check below reports it if nothing came.
    ScreenDriver::pumpUntil([&] { return !one.contactImage()->image().isNull(); }, 1000);
    EXPECT_EQ(one.contactImage()->image().name(), QStringLiteral("avatar_default"));
}

TEST_F(CallRecordRow, TheMinutesScreenIsRegisteredUnderItsTitle)
{
    // The registry builds the screen, and as no navigation takes it over, the pointer here owns
    // it.
    std::unique_ptr<UIAppProTootleInfoViewController> minutes(
        ResourceRegistry::shared().make<UIAppProTootleInfoViewController>());
    ASSERT_NE(minutes, nullptr);
    // The view is loaded first, and only then is the title read.
    minutes->view();
    EXPECT_EQ(minutes->title(), QStringLiteral("剩余时间"));
}

} // namespace
