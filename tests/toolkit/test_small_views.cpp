/*
 * Checks small toolkit pieces by building them, running layout by hand and comparing exact frames,
 * colours and flags. It covers separator lines, wrapping labels, the modal overlay, the
 * empty-state view, label measuring and values archived in the keychain. Results of the factory
 * functions that never join a view tree are held in unique_ptr, so the test frees them. The
 * overlay and the keychain are reached through static calls, so their tests depend on the order of
 * showing, dismissing, saving and deleting.
 */
#include "../platform/ui/UiScreenTest.h"
#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "toolkit/base/UIToolUtil.h"
#include "toolkit/views/UIAutoHeightLabel.h"
#include "toolkit/views/UILabelBrieingfExtension.h"
#include "toolkit/views/UISeparatorView.h"
#include "toolkit/views/UIViewSeparator.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPointer>

namespace {

class SmallViewsTest : public UiScreenTest {};

TEST_F(SmallViewsTest, ASeparatorLiesHalfAPointThickOnTheBottomEdgeOfItsFrame)
{
    auto* line = new UISeparatorView(QRectF(15, 43, 100, 1));
    rootView()->addSubview(line);
    line->layoutIfNeeded();
    EXPECT_EQ(line->frame(), QRectF(15, 43.5, 320, 0.5));
    EXPECT_EQ(line->backgroundColor(), QColor(230, 230, 230));
    // A second layout must leave the frame alone; shifting the already adjusted frame again would
    // let the line drift with every pass.
    line->setNeedsLayout();
    line->layoutIfNeeded();
    EXPECT_EQ(line->frame(), QRectF(15, 43.5, 320, 0.5));
    EXPECT_EQ(line->originFrame(), QRectF(15, 43.5, 320, 0.5));
}

TEST_F(SmallViewsTest, LinesAndBoxes)
{
    // The Width and Height wrappers select the direction by type: the named side keeps its length
    // and the other side becomes 0.5.
    std::unique_ptr<UIView> horizontal(UIViewSeparator::initWithX(10, 20, UIViewSeparator::Width{300}));
    EXPECT_EQ(horizontal->frame(), QRectF(10, 20, 300, 0.5));
    EXPECT_EQ(horizontal->backgroundColor(), QColor(220, 220, 220));
    std::unique_ptr<UIView> vertical(UIViewSeparator::initWithX(10, 20, UIViewSeparator::Height{44}));
    EXPECT_EQ(vertical->frame(), QRectF(10, 20, 0.5, 44));
    std::unique_ptr<UIView> box(UIViewSeparator::initCornerWithFrame(QRectF(0, 0, 50, 20)));
    EXPECT_EQ(box->cornerRadius(), 2);
    EXPECT_FALSE(box->clipsToBounds());
    EXPECT_EQ(box->backgroundColor(), Style::grayColor());
    std::unique_ptr<UIView> rounder(UIViewSeparator::initCornerWithFrame(QRectF(0, 0, 50, 20), 6));
    EXPECT_EQ(rounder->cornerRadius(), 6);
}

TEST_F(SmallViewsTest, AnAutoHeightLabelAlwaysWraps)
{
    auto* label = new UIAutoHeightLabel(QRectF(0, 0, 100, 80));
    rootView()->addSubview(label);
    // Layout puts the count back to 0, which means no limit on lines, so a caller's 1 does not
    // outlast the next pass.
    label->setNumberOfLines(1);
    label->setNeedsLayout();
    label->layoutIfNeeded();
    EXPECT_EQ(label->numberOfLines(), 0);

    std::unique_ptr<UILabel> made(UILabelBrieingfExtension::labelWithFrame(
        QRectF(1, 2, 3, 4), NSTextAlignment::Center, Style::redColor(), Style::systemFont(12), Style::clearColor()));
    EXPECT_EQ(made->frame(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(made->textAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(made->textColor(), Style::redColor());
    EXPECT_EQ(made->font(), Style::systemFont(12));
}

TEST_F(SmallViewsTest, TheModalOverlayHoldsOneViewUntilDismissed)
{
    auto* content = new UIView(QRectF(60, 200, 200, 100));
    UIToolUtil::showModalView(content, window());
    ASSERT_TRUE(UIToolUtil::isShownModalView());
    UIView* container = window()->viewWithTag(UIToolUtil::kModalContainerTag);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->frame(), QRectF(0, 0, 4096, 4096));
    EXPECT_EQ(content->superview(), container);
    // Without an action a tap does not close it.
    driver().tapAt(QPointF(10, 10));
    EXPECT_TRUE(UIToolUtil::isShownModalView());
    UIToolUtil::dismissModalView();
    EXPECT_FALSE(UIToolUtil::isShownModalView());
    // The shown flag is already false here, but the container is looked up by its tag only after
    // pending deletions have run.
    flushDeletes();
    EXPECT_EQ(window()->viewWithTag(UIToolUtil::kModalContainerTag), nullptr);
    // Dismissing again is harmless.
    UIToolUtil::dismissModalView();
}

TEST_F(SmallViewsTest, AModalOverlayWithAnActionAndItsReplacement)
{
    int taps = 0;
    UIToolUtil::showModalView(new UIView(QRectF(0, 0, 10, 10)), window(), rootView(), [&taps] { ++taps; });
    // The point lies outside the 10 by 10 content, so the tap reaches the overlay around it and
    // runs the action.
    driver().tapAt(QPointF(160, 300));
    EXPECT_EQ(taps, 1);
    // A QPointer turns null when its object is destroyed, so it proves that the second show
    // deleted the first container and did not merely cover it.
    QPointer<UIView> first = window()->viewWithTag(UIToolUtil::kModalContainerTag);
    UIToolUtil::showModalView(new UIView(QRectF(0, 0, 10, 10)), window());
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(UIToolUtil::isShownModalView());
    UIToolUtil::dismissModalView();
}

TEST_F(SmallViewsTest, TheEmptyStateView)
{
    const UIImage picture = UIImage::placeholder();
    std::unique_ptr<UIView> empty(UIToolUtil::initWithFrame(QRectF(0, 0, 320, 400), picture, QStringLiteral("暂无数据"), 77));
    EXPECT_EQ(empty->tag(), 77);
    EXPECT_TRUE(empty->isHidden());
    EXPECT_EQ(empty->backgroundColor(), QColor(245, 245, 250));
    ASSERT_EQ(empty->subviews().size(), 2);
    auto* image = qobject_cast<UIImageView*>(empty->subviews().at(0));
    ASSERT_NE(image, nullptr);
    // Centred in 320 by 400: (320 - 160) / 2 = 80 and (400 - 120) / 2 = 140.
    EXPECT_EQ(image->frame(), QRectF(80, 140, 160, 120));
    auto* label = qobject_cast<UILabel*>(empty->subviews().at(1));
    ASSERT_NE(label, nullptr);
    // The caption starts 8 below the picture: 140 + 120 + 8 = 268.
    EXPECT_EQ(label->frame(), QRectF(0, 268, 320, 20));
    EXPECT_EQ(label->text(), QStringLiteral("暂无数据"));
    EXPECT_EQ(label->textColor(), QColor(170, 170, 170));
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
}

TEST_F(SmallViewsTest, LabelSizeWithinAWidth)
{
    UILabel label;
    label.setFont(Style::systemFont(14));
    label.setText(QStringLiteral("一段需要换行显示的比较长的说明文字，一段需要换行显示的比较长的说明文字"));
    // The width is capped at 100, so the long text must grow downwards, to more than two line
    // heights.
    const QSizeF size = UIToolUtil::setLabelLineBreak(&label, QSizeF(100, 1000));
    EXPECT_LE(size.width(), 100);
    EXPECT_GT(size.height(), TextMeasure::lineHeight(label.font()) * 2);
}

TEST_F(SmallViewsTest, KeychainStoreOfArchivedValues)
{
    const QString service = QStringLiteral("com.corvane.im.account");
    EXPECT_FALSE(UIToolUtil::load(service).isValid());
    // Emptying the log first ties the next check to one load: a missing item is an ordinary answer
    // and logs nothing.
    DebugLog::clearCaptured();
    EXPECT_FALSE(UIToolUtil::load(QStringLiteral("never.saved")).isValid());
    EXPECT_TRUE(DebugLog::capturedLines().isEmpty());

    UIToolUtil::save(service, QVariantMap{{QStringLiteral("name"), QStringLiteral("张三")}});
    // Saving under the same service replaces the earlier value, so the load below finds only the
    // second name.
    UIToolUtil::save(service, QVariantMap{{QStringLiteral("name"), QStringLiteral("李四")}});
    EXPECT_EQ(UIToolUtil::load(service).toMap().value(QStringLiteral("name")), QStringLiteral("李四"));
    // The service name fills both the service and the account field, which is why the raw items
    // below are stored with it given twice.
    const QVariantMap query = UIToolUtil::getKeychainQuery(service);
    EXPECT_EQ(query.value(QStringLiteral("service")), service);
    EXPECT_EQ(query.value(QStringLiteral("account")), service);

    UIToolUtil::deleteItem(service);
    EXPECT_FALSE(UIToolUtil::load(service).isValid());

    // Data that is no archive, or a damaged one, is logged and gives nothing.
    Keychain::shared().setItem(service, service, QByteArray("\xff\xff\xff\xff\xff", 5));
    EXPECT_FALSE(UIToolUtil::load(service).isValid());
    Keychain::shared().setItem(service, service, QByteArray("CRMA\xff\xff\xff\xff\xff", 9));
    EXPECT_FALSE(UIToolUtil::load(service).isValid());
    EXPECT_TRUE(DebugLog::capturedLines().join(u'\n').contains(QStringLiteral("Unarchive of ") + service + QStringLiteral(" failed")));
}

} // namespace
