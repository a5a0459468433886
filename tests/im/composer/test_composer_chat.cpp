// The input bar inside a real conversation: what it hands over reaches the
// messenger service with the right kinds.
#include "ComposerTest.h"

#include "device/ALAssetsLibrary.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "im/client/AImSendQueue.h"
#include "im/client/AImService.h"
#include "im/composer/FacePanelView.h"
#include "photos/GXImagePickerController.h"
#include "toolkit/cells/UIMoreCollectionView.h"
#include "ui/UIButton.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Opens a real chat with one user, works its input bar and checks what arrives at the messenger's
// send address. Sending is asynchronous, so each test waits until the expected number of requests
// has been recorded and only then reads them. The kind is the mtype field: "0" for a text, "1" for
// a picture and "5" for a position. A request without that field gives an empty string, so the
// kinds still match the requests one to one.
class ComposerChat : public ChatTest {
protected:
    QList<RecordedRequest> sends() const { return backend.requestsTo(im.path("im/sendmsg")); }
    QStringList sentKinds() const
    {
        QStringList kinds;
        for (const RecordedRequest& request : sends())
            kinds.append(request.field(QStringLiteral("mtype")).value_or(QString()));
        return kinds;
    }
};

TEST_F(ComposerChat, ATypedTextAndAnEmojiGoOutAsTexts)
{
    auto* chat = openUser(QStringLiteral("1024"));
    auto* bar = qobject_cast<UIMessageDialogToolbar*>(chat->messageToolbar());
    ASSERT_TRUE(driver.type(bar->inputTextView(), QStringLiteral("hi")));
    ASSERT_TRUE(driver.pressReturn(bar->inputTextView()));
    ASSERT_TRUE(pumpUntil([this] { return sends().size() == 1; }));
    settle();
    // Unlike the recording host of the bar's own tests, a real conversation leaves the field empty
    // after a send.
    EXPECT_EQ(bar->inputTextView()->text(), QString());

    ASSERT_TRUE(driver.tap(bar->faceButton()));
    bar->addFace(bar->faceView()->face(), QStringLiteral("微笑"));
    bar->addFace(bar->faceView()->face(), QStringLiteral("大笑"));
    // The two insertions leave [微笑][大笑] with the caret at the end, so deleting removes the whole
    // second token and [微笑] is what gets sent.
    bar->deleteFace(bar->faceView()->face(), QStringLiteral("删除"));
    ASSERT_TRUE(driver.tap(bar->faceView()->sendButton()));
    ASSERT_TRUE(pumpUntil([this] { return sends().size() == 2; }));
    EXPECT_EQ(sends().last().field("v").value_or(QString()), QStringLiteral("[微笑]"));
    EXPECT_EQ(sentKinds(), (QStringList{"0", "0"}));
}

// Once handed over, the pictures no longer depend on the chat's screen: it is popped at once, yet
// all three must be sent and be listed when the chat is opened again.
TEST_F(ComposerChat, PicturesWrittenAfterTheChatClosedStillGoOutAndShowOnReopening)
{
    QTemporaryDir library;
    AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), library.path());
    for (int i = 0; i < 3; ++i) {
        QImage picture(2000, 1500, QImage::Format_RGB32);
        picture.fill(QColor(40 * i, 120, 200));
        ASSERT_TRUE(picture.save(library.filePath(QStringLiteral("p%1.png").arg(i))));
    }
    const QList<ALAsset> items = savedPhotoItems();
    ASSERT_EQ(items.size(), 3);

    auto* chat = openUser(QStringLiteral("1024"));
    auto* bar = qobject_cast<UIMessageDialogToolbar*>(chat->messageToolbar());
    bar->didSelectItemAtIndexPath(bar->moreView(), IndexPath(0, 1));
    auto* nav = qobject_cast<UINavigationController*>(chat->presentedViewController());
    ASSERT_NE(nav, nullptr);
    // The chosen items are handed to the bar directly, in the call the picker makes on its
    // delegate, so no photo has to be tapped.
    bar->imagePickerController(qobject_cast<GXImagePickerController*>(nav->viewControllers().value(0)), items);
    // Back out of the chat at once, while the pictures are being written.
    navigation()->popViewController(false);
    // Three requests alone are not enough, because the last may still be in progress; the queue
    // must also be idle for this chat. Writing and sending large pictures gets a longer limit.
    ASSERT_TRUE(pumpUntil([this] { return sends().size() == 3 && !AImService::sendQueue().isSending("1024"); },
                          15000));
    EXPECT_EQ(sentKinds(), (QStringList{"1", "1", "1"}));
    settle();

    auto* again = openUser(QStringLiteral("1024"));
    const QStringList shown = mids(again);
    // Every message the messenger holds must have its id among the rows of the reopened chat.
    for (const QJsonValue& m : im.messages())
        EXPECT_TRUE(shown.contains(m.toObject().value("id").toString()));
    // The setting is shared by the whole process, so it is emptied again before the temporary
    // folder is deleted.
    AppConfig::shared().setOverride(QString::fromLatin1(PhotoLibrary::kFolderSetting), QString());
}

TEST_F(ComposerChat, AChosenPlaceGoesOutAsAPosition)
{
    auto* chat = openUser(QStringLiteral("1024"));
    MKLBSLocationModel place;
    place.Lat = QStringLiteral("39.982000");
    place.Lng = QStringLiteral("116.312000");
    place.Address = QStringLiteral("海淀区2号");
    place.AddrName = QStringLiteral("结果2");
    place.zoomLevel = 15;
    // The place goes straight to the bar, as if just chosen on the map, and one message of kind
    // "5" must follow.
    qobject_cast<UIMessageDialogToolbar*>(chat->messageToolbar())->didSelectionLocation(place);
    ASSERT_TRUE(pumpUntil([this] { return sends().size() == 1; }));
    EXPECT_EQ(sentKinds(), QStringList{"5"});
}

} // namespace
