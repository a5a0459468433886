// The chat's media driven through the whole client from a discussion
// group's bubbles: a picture full screen, a position on the map, a voice clip.
#include "DiscussionChatDrive.h"

#include "device/PhotoLibrary.h"

#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

class MediaDrive : public DiscussionChatDrive {
protected:
    void message(int mtype, const QString& msg, qint64 at, const QJsonObject& more = {})
    {
        DiscussionChatDrive::message(QStringLiteral("c1"), mtype, msg, at, more);
    }
    DriveRun runScript(const char* name) { return DiscussionChatDrive::runScript(QStringLiteral("im/media"), name); }
};

TEST_F(MediaDrive, picture)
{
    message(0, QStringLiteral("请看这张图"), kStart);
    const QString picture = im.addPicture(backend, 800, 400);
    message(1, picture, kStart + 60);
    QTemporaryDir album;
    ASSERT_TRUE(album.isValid());
    runner.setEnvironment(QString::fromLatin1(PhotoLibrary::kFolderSetting), album.path());
    const DriveRun run = runScript("picture");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The big size is asked by its suffix, which the client appends to the
    // address it was given, after the session that address carries.
    const QList<RecordedRequest> asked = run.requestsTo(QUrl(picture).path());
    EXPECT_TRUE(std::any_of(asked.cbegin(), asked.cend(), [](const RecordedRequest& request) {
        return request.queryValue(QStringLiteral("access_token")).endsWith(QStringLiteral(".big.jpg"));
    })) << qPrintable(run.report());
    EXPECT_EQ(PhotoLibrary::pictureFilesIn(album.path()).size(), 1);
}

TEST_F(MediaDrive, position)
{
    message(5, QStringLiteral(R"({"addrstr":"上海市浦东新区","latitude":"31.2","longitude":"121.5"})"), kStart);
    const DriveRun run = runScript("position");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(MediaDrive, voice)
{
    const QString clip = im.addClip(backend);
    message(2, clip, kStart, {{"duration", "12"}});
    const DriveRun run = runScript("voice");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Fetched once: the second tap finds the clip kept.
    EXPECT_EQ(run.requestsTo(QUrl(clip).path()).size(), 1) << qPrintable(run.report());
}

} // namespace
