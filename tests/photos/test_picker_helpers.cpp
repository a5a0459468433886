/*
 * Checks the small parts beneath the photo pickers without opening a picker: the stored photo
 * reference, the reading of hex colours and the timed prompt. The first two work on plain values.
 * The prompt tests need the UI fixture, and the last one moves prompt timers forward by hand,
 * calling flushDeletes after an advance so that a hidden prompt is really gone before its pointer
 * is checked.
 */
#include "../platform/ui/UiFixture.h"
#include "ManualTimerClock.h"
#include "photos/QMAssets.h"
#include "photos/QMPromptView.h"
#include "photos/QMUtil.h"
#include "photos/UIViewQMPicker.h"
#include "ui/UILabel.h"

#include <QPointer>

namespace {

using PickerHelpersTest = UiTest;

TEST_F(PickerHelpersTest, APhotoReferenceSurvivesArchiving)
{
    QMAssets entry;
    entry.groupPropertyID = QStringLiteral("4F1C-ALBUM");
    entry.groupPropertyURL = QUrl(QStringLiteral("assets-library://group/?id=4F1C-ALBUM"));
    entry.assetPropertyURL = QUrl(QStringLiteral("assets-library://asset/asset.JPG?id=AB12&ext=JPG"));
    const std::optional<QMAssets> read = QMAssets::unarchive(entry.archivedData());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->groupPropertyID, entry.groupPropertyID);
    EXPECT_EQ(read->groupPropertyURL, entry.groupPropertyURL);
    EXPECT_EQ(read->assetPropertyURL, entry.assetPropertyURL);
    // Bytes that are no archive give an empty optional, so a caller can tell a failed read from an
    // entry with blank fields.
    EXPECT_FALSE(QMAssets::unarchive(QByteArray("not an archive")).has_value());
    // The group ID differs and the group URL is left unset, yet the photo counts as the same: the
    // asset URL decides. That lets one photo be recognised in several albums.
    QMAssets elsewhere;
    elsewhere.groupPropertyID = QStringLiteral("OTHER");
    elsewhere.assetPropertyURL = entry.assetPropertyURL;
    EXPECT_TRUE(elsewhere.isSamePhoto(entry));
}

TEST_F(PickerHelpersTest, HexColoursAreReadPairByPair)
{
    // Two digits make one channel: 1c is 1*16+12 = 28, bf is 11*16+15 = 191, 9b is 9*16+11 = 155.
    // With no fourth pair, alpha is opaque.
    const QColor colour = QMUtil::getColor(QStringLiteral("1cbf9b"));
    EXPECT_EQ(colour.red(), 28);
    EXPECT_EQ(colour.green(), 191);
    EXPECT_EQ(colour.blue(), 155);
    EXPECT_EQ(colour.alpha(), 255);
}

TEST_F(PickerHelpersTest, APromptWithoutImageIsItsLabelPlusTwentyEachWay)
{
    // A name with no image behind it leaves the image view null, and the label alone sets the
    // size, with 10 points on each side. The centre at 160 is the middle of a screen 320 points
    // wide.
    QMPromptView prompt(QStringLiteral("no_such_image"), QStringLiteral("最多选择9张照片"));
    const QRectF label = prompt.label()->frame();
    EXPECT_EQ(prompt.imageView(), nullptr);
    EXPECT_DOUBLE_EQ(prompt.frame().width(), label.width() + 20);
    EXPECT_DOUBLE_EQ(prompt.frame().height(), label.height() + 20);
    EXPECT_DOUBLE_EQ(label.top(), 10);
    EXPECT_DOUBLE_EQ(UIViewQMPicker::centerX(&prompt), 160);
    EXPECT_GT(prompt.windowLevel(), UIWindow::kLevelStatusBar);
}

TEST_F(PickerHelpersTest, ANewPromptReplacesTheCurrentOneAndEachTimerHidesOnlyItsOwn)
{
    // Set up before the first prompt so that both prompts' timers run on this clock and not on
    // real time.
    ManualTimerClock clock;
    QMPromptView::showWithImageName(QStringLiteral("picker_alert_sigh"), QStringLiteral("第一"));
    QPointer<QMPromptView> first = QMPromptView::current();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->imageView(), nullptr);
    clock.advance(1.0);
    QMPromptView::showWithImageName(QStringLiteral("picker_alert_sigh"), QStringLiteral("第二"));
    QPointer<QMPromptView> second = QMPromptView::current();
    EXPECT_EQ(first, nullptr);   // hidden at once
    // The clock now stands at 2.5. The first prompt's time ran out at 2.0, while the second, shown
    // at 1.0, stays until 3.0; a timer that hid whatever prompt is current would fail here.
    clock.advance(1.5);          // past the first prompt's two seconds
    flushDeletes();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QMPromptView::current(), second.data());
    // 3.1 is past the second prompt's end at 3.0.
    clock.advance(0.6);          // the second prompt's own two seconds
    flushDeletes();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(QMPromptView::current(), nullptr);
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
