/*
 * Acts as its own delegate: reloadData() asks it for items and separators, and the marking methods
 * then walk the items shown. Taps and underlines come later through addTarget(), which therefore
 * has to follow reloadData(). The tag given to an item in barItemAtIndex() is what select() reads
 * back to learn which tab was tapped.
 */
#include "toolkit/bars/KRVToolbarMessage.h"

#include "toolkit/bars/KRVToolbarItemBadge.h"
#include "toolkit/views/UIViewSeparator.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

constexpr int kMessageTabs = 4;
constexpr int kMessageGap = 1;
constexpr double kTabImageBottomSpace = 4;
constexpr double kUnderlineHeight = 3;

} // namespace

KRVToolbarMessage::KRVToolbarMessage(const QRectF& frame, QWidget* parent)
    : KRVToolbarMessage(frame, Simple{}, parent)
{
    reloadData();
    resetBar(0);
}

KRVToolbarMessage::KRVToolbarMessage(const QRectF& frame, Simple, QWidget* parent) : KRVToolbar(frame, parent)
{
    setDelegate(this);
}

KRVToolbarMessage* KRVToolbarMessage::initWithFrameSimple(const QRectF& frame)
{
    return new KRVToolbarMessage(frame, Simple{});
}

// Stops at the shorter of the delegate's count and the list of shown items, so it does nothing
// before the first reload. Null entries are skipped, but the later items keep their own index.
void KRVToolbarMessage::forEachItem(const std::function<void(KRVToolbarItem*, int)>& step)
{
    const QList<KRVToolbarItem*> shown = items();
    const int n = numberOfItemsInKRVToolbar(this);
    for (int i = 0; i < n && i < shown.size(); ++i)
        if (KRVToolbarItem* item = shown.at(i))
            step(item, i);
}

// With index 0, tab 0 gets "icon-message11-hover" and tab 2 gets "icon-message31". An index that
// matches no tab leaves them all unmarked.
void KRVToolbarMessage::resetBar(int index)
{
    forEachItem([index](KRVToolbarItem* item, int i) {
        if (UIImageView* image = item->imageView())
            image->setImage(UIImage::imageNamed(QStringLiteral("icon-message%1%2")
                                                    .arg(QString::number(i + 1) + QLatin1Char('1'),
                                                         i == index ? QStringLiteral("-hover") : QString())));
        showUnderline(item, i == index);
    });
}

void KRVToolbarMessage::select(UIGestureRecognizer* recognizer)
{
    if (recognizer && recognizer->view())
        resetBar(recognizer->view()->tag());
}

// Call once per reload: a second call on the same items adds another recogniser and another
// underline to each. The underlines start out matching tab 0, so call resetBar() afterwards if
// another tab is chosen.
void KRVToolbarMessage::addTarget(QObject* target, const std::function<void(UIGestureRecognizer*)>& action,
                                  const QStringList&)
{
    const double imageHeight = frame().height() - kTabImageBottomSpace;
    forEachItem([&](KRVToolbarItem* item, int i) {
        item->addTapTarget(target, action);
        if (UIImageView* image = item->imageView()) {
            const QRectF old = image->frame();
            image->setFrame(QRectF(old.x(), old.y(), old.width(), imageHeight));
        }
        if (UILabel* label = item->labelView())
            label->setHidden(true);
        addUnderline(item, i);
    });
}

// In an item 80 wide and 49 high the line is at (1, 45) and measures 78 by 3, ending 1 point above
// the bottom edge.
void KRVToolbarMessage::addUnderline(KRVToolbarItem* item, int index)
{
    const QRectF frame = item->frame();
    UIView* underline = UIViewSeparator::initCornerWithFrame(
        QRectF(1, frame.height() - 4, frame.width() - 2, kUnderlineHeight));
    underline->setTag(kUnderlineTag);
    underline->setHidden(index != 0);
    item->addSubview(underline);
}

// Finds the underline by its tag, so no other subview of an item may use kUnderlineTag. Before
// addTarget() there is none and nothing happens.
void KRVToolbarMessage::showUnderline(KRVToolbarItem* item, bool shown)
{
    for (UIView* subview : item->subviews())
        if (subview->tag() == kUnderlineTag)
            subview->setHidden(!shown);
}

int KRVToolbarMessage::numberOfItemsInKRVToolbar(KRVToolbar*)
{
    return kMessageTabs;
}

int KRVToolbarMessage::widthOfSeparatorsInKRVToolbar(KRVToolbar*)
{
    return kMessageGap;
}

UIView* KRVToolbarMessage::separatorViewAtIndex(KRVToolbar*, int)
{
    auto* separator = new UIView(QRectF(0, 0, 1, frame().height()));
    separator->setBackgroundColor(Style::clearColor());
    return separator;
}

// The count comes from the virtual method, so a subclass with another number of slots gets
// matching widths: 320 points over 4 tabs give 80 each. A count of 0 gives width 0 instead of a
// division by zero.
KRVToolbarItem* KRVToolbarMessage::barItemAtIndex(KRVToolbar*, int index)
{
    const int n = numberOfItemsInKRVToolbar(this);
    auto* item = new KRVToolbarItemBadge(QRectF(0, 0, n > 0 ? frame().width() / n : 0, frame().height()));
    item->setTag(index);
    return item;
}

int KRVToolbarMessage::alignmentOfKRVToolbar(KRVToolbar*)
{
    return AlignmentFill;
}
