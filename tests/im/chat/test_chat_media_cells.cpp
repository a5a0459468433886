// File and position rows of a conversation: icons, the name label's room,
// which file addresses open, the static-map addresses and the map viewer.
#include "ChatTest.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "im/composer/MyLocationInfoViewController.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIApplication.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using MessageCells::Side;

// Runs file and position messages through a real conversation, or calls the MessageCells helpers
// directly where no screen is needed. The two helpers cover both ends: one builds the JSON a
// message carries as its text, the other fetches the row that came out of it.
class ChatMediaCells : public ChatTest {
protected:
    static QString json(const QJsonObject& object)
    {
        return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    }
    // Null when the table gives no cell at that index or one of another class, so callers assert
    // on the result before they read its labels.
    UIMessageTableViewCellBase* row(UIMessageDialogViewController* chat, int index)
    {
        // Pending layout is applied first, so the cell is looked up in the table's current state.
        chat->dialogTableView()->layoutIfNeeded();
        return qobject_cast<UIMessageTableViewCellBase*>(chat->dialogTableView()->cellForRowAtIndexPath(IndexPath(0, index)));
    }
};

TEST_F(ChatMediaCells, FileCodesChooseTheirIcons)
{
    struct Case {
        QVariant code;
        const char* icon;
    };
    // The code may come as a number or as a string: 3 and "3" must give the same icon. Codes with
    // no icon of their own, among them -1, "9", an empty string and an invalid QVariant, fall back
    // to icon_other.
    const QList<Case> cases{{3, "icon_txt"},       {"3", "icon_txt"},    {6, "icon_video"}, {"0", "icon_doc"},
                            {"8", "icon_audio"},   {7, "icon_other"},    {-1, "icon_other"}, {"9", "icon_other"},
                            {"", "icon_other"},    {QVariant(), "icon_other"}};
    for (const Case& c : cases)
        EXPECT_EQ(MessageCells::fileIconName(c.code), QString::fromLatin1(c.icon)) << c.code.toString().toStdString();
}

TEST_F(ChatMediaCells, StaticMapAddressesByService)
{
    const QString baidu = AppConfig::shared().baiduStaticMapRoot();
    const QString amap = AppConfig::shared().amapStaticMapRoot();
    const QString key = AppConfig::shared().amapStaticMapKey();
    const QVariantMap plain{{"latitude", "31.2"}, {"longitude", "121.5"}};
    // Longitude goes before latitude, the reverse of how they stand in the map above. That map has
    // no zoom, so the 17 here is the default.
    const QString baiduQuery = QStringLiteral("/staticimage?markers=121.5,31.2&width=380&height=300&center=121.5,31.2&zoom=17");
    EXPECT_EQ(MessageCells::staticMapUrl(plain, Side::Left), baidu + baiduQuery);
    EXPECT_EQ(MessageCells::staticMapUrl(plain, Side::Right), baidu + baiduQuery);
    // Only the left side of a group goes to the other service, which takes the key and half the
    // width and height: 190*150 against 380 by 300.
    EXPECT_EQ(MessageCells::staticMapUrl(plain, Side::GroupLeft),
              amap + QStringLiteral("/v3/staticmap?location=121.5,31.2&zoom=17&size=190*150&markers=mid,,A:121.5,31.2&key=") + key);

    struct Case {
        const char* name;
        QVariantMap content;
        const char* contains;
    };
    // A missing value and a bad one differ: no zoom gives 17, but "abc" gives 0; no coordinates
    // give the default point, but empty ones stay empty and leave just the comma.
    const QList<Case> cases{
        {"zoom 15", {{"latitude", "1"}, {"longitude", "2"}, {"zoom", 15}}, "&zoom=15"},
        {"zoom not a number", {{"latitude", "1"}, {"longitude", "2"}, {"zoom", "abc"}}, "&zoom=0"},
        {"defaults", {}, "markers=116.481485,39.990464"},
        {"empty stays empty", {{"latitude", ""}, {"longitude", ""}}, "markers=,&"},
        {"outside text encoded", {{"latitude", "31.2&x=1"}, {"longitude", "121.5"}}, "markers=121.5,31.2%26x%3D1&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString url = MessageCells::staticMapUrl(c.content, Side::Left);
        EXPECT_TRUE(url.contains(QString::fromLatin1(c.contains))) << url.toStdString();
        // Text from a message must not add a parameter of its own: in "31.2&x=1" the & becomes %26
        // and the = becomes %3D, so it stays inside the markers value.
        EXPECT_FALSE(url.contains(QStringLiteral("&x=")));
    }
}

TEST_F(ChatMediaCells, FileRowsShowTheirNameWholeAndOpenOnlyWebAddresses)
{
    // The application object outlives this test, so addresses left by earlier ones are cleared
    // here and recording is switched off again at the end.
    UIApplication::sharedApplication().setRecordsOpenedURLs(true);
    UIApplication::sharedApplication().clearOpenedURLs();
    const QStringList paths{"file:///etc/passwd", "ftp://a.cn/x", "https://a.cn/报价单.doc"};
    // Only the last message is the user's own. The times rise with i, so row i shows paths.at(i).
    for (int i = 0; i < paths.size(); ++i)
        personMessage("1024", i == 2, 4,
                      json({{"name", QStringLiteral("季度报价单-%1.txt").arg(i)}, {"size", "12.5 KB"}, {"ext_num", 3},
                            {"filepath", paths.at(i)}}),
                      kStart + i);
    auto* chat = openUser(QStringLiteral("1024"));
    for (int i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths.at(i).toStdString());
        UIMessageTableViewCellBase* cell = row(chat, i);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->fileDesLabel, nullptr);
        // A 16-point name needs more than the 14 points it was once given.
        EXPECT_GE(cell->fileDesLabel->frame().height(), 18);
        EXPECT_EQ(cell->fileSizeLabel->text(), QStringLiteral("12.5 KB"));
        // Readable on its bubble: dark on the own white one, white on the others' coloured one.
        EXPECT_EQ(cell->fileDesLabel->textColor(), i == 2 ? QColor(0, 0, 0) : QColor(Qt::white));
        EXPECT_EQ(cell->fileSizeLabel->textColor(), i == 2 ? QColor(145, 145, 145) : QColor(Qt::white));
        // Every row is tapped, also those whose address must not open; the list is compared once
        // after the loop.
        driver.tap(cell->fileBgView);
    }
    ScreenDriver::screenshot(QStringLiteral("chat_file_rows.png"));
    // Comparing the whole list shows both that the file and ftp addresses opened nothing and that
    // the https one opened exactly once.
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), (QList<QUrl>{QUrl(paths.at(2))}));
    UIApplication::sharedApplication().setRecordsOpenedURLs(false);
}

TEST_F(ChatMediaCells, PositionRowsAskTheirServiceAndOpenTheMapViewer)
{
    // Drops lines captured earlier, so the search for the key below sees only what this
    // conversation logs.
    DebugLog::clearCaptured();
    const QString position = json({{"latitude", "31.2"}, {"longitude", "121.5"}, {"addrstr", QStringLiteral("人民广场")}});
    im.addDiscussion({.id = "88", .name = "项目讨论", .creator = "8", .members = {"7", "8"}});
    // One message from each member puts a row on either side, so each of the two map services is
    // asked once for its picture.
    groupMessage("2", "88", "8", 5, position, kStart);
    groupMessage("2", "88", "7", 5, position, kStart + 1);
    auto* chat = open([](UIMessageDialogViewController* c) { c->initDiscussionDialog(QStringLiteral("项目讨论"), QStringLiteral("88")); });
    // The pictures are requested while the event loop runs; both requests must have arrived before
    // first() is taken from each list below.
    EXPECT_TRUE(pumpUntil([this] {
        return !backend.requestsTo(QStringLiteral("/staticimage")).isEmpty()
               && !backend.requestsTo(QStringLiteral("/v3/staticmap")).isEmpty();
    }));
    settle();
    ScreenDriver::screenshot(QStringLiteral("chat_position_rows.png"));
    const RecordedRequest amap = backend.requestsTo(QStringLiteral("/v3/staticmap")).first();
    EXPECT_EQ(amap.queryValue(QStringLiteral("location")), QStringLiteral("121.5,31.2"));
    EXPECT_EQ(amap.queryValue(QStringLiteral("key")), AppConfig::shared().amapStaticMapKey());
    const RecordedRequest baidu = backend.requestsTo(QStringLiteral("/staticimage")).first();
    EXPECT_EQ(baidu.queryValue(QStringLiteral("center")), QStringLiteral("121.5,31.2"));
    // The key has to travel in the request, as checked above, but must not show up in any log
    // line.
    for (const QString& line : DebugLog::capturedLines())
        EXPECT_FALSE(line.contains(AppConfig::shared().amapStaticMapKey())) << line.toStdString();

    UIMessageTableViewCellBase* cell = row(chat, 0);
    ASSERT_NE(cell, nullptr);
    // The label pads the address with two spaces on each side; the map viewer below must get it
    // without them.
    EXPECT_EQ(cell->addressLabel->text(), QStringLiteral("  人民广场  "));
    driver.tap(cell->mapImageView);
    settle();
    auto* map = qobject_cast<MyLocationInfoViewController*>(top());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->myLat, QStringLiteral("31.2"));
    EXPECT_EQ(map->myLon, QStringLiteral("121.5"));
    EXPECT_EQ(map->address, QStringLiteral("人民广场"));
    // The position carries no zoom, so the viewer opens at the same default as the static map.
    EXPECT_EQ(map->zoomLevel, 17);
}

} // namespace
