/*
 * Fills a toolbar with equally wide items and acts as its own source for their number, size and
 * separators. The constructor builds the items through reloadData; addTarget then gives them
 * titles, images and one shared tap action, so it relies on the items being there already.
 */
#include "im/choosers/UIMessageChooseToolBar.h"

#include "im/choosers/UIMessageChooseToolBarItem.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QVariantMap>

namespace {
constexpr double kChooseImageDrop = 3;
constexpr double kChooseLabelRise = 8;
constexpr double kChooseLabelFont = 16;
} // namespace

UIMessageChooseToolBar::UIMessageChooseToolBar(const QRectF& frame, QWidget* parent)
    : KRVToolbarMessage(frame, Simple{}, parent)
{
    // Called in this constructor because virtual calls made during the base's would not reach the
    // overrides below.
    reloadData();
}

void UIMessageChooseToolBar::addTarget(QObject* target, const std::function<void(UIGestureRecognizer*)>& action,
                                       const QVariantList& nameArray)
{
    for (int i = 0; i < kItemCount; ++i) {
        KRVToolbarItem* item = toolbarItemAtIndex(i);
        if (!item)
            continue;
        // Past the end of `nameArray` this is an empty map: with one entry, the items from 1 on
        // show the word "title" and ask for an image with an empty name.
        const QVariantMap names = nameArray.value(i).toMap();
        item->addTapTarget(target, action);
        // All items share one action; the tag keeps the index that tells them apart.
        item->setTag(i);
        if (UILabel* label = item->labelView()) {
            label->setTextColor(Style::darkGrayColor());
            label->setHidden(false);
            label->setFont(Style::systemFont(kChooseLabelFont));
            const QRectF old = label->frame();
            // Moved from its present place, not to a fixed one: a label at y 30 goes to 22, and a
            // second call would take it to 14. Call addTarget once for a set of items.
            label->setFrame(QRectF(old.x(), old.y() - kChooseLabelRise, old.width(), old.height()));
            label->setText(names.value(QStringLiteral("title"), QStringLiteral("title")).toString());
        }
        if (UIImageView* image = item->imageView()) {
            image->setImage(UIImage::imageNamed(names.value(QStringLiteral("imageName"), QString()).toString()));
            const QRectF old = image->frame();
            // The width is kept, but the height is replaced by kImageHeight.
            image->setFrame(QRectF(old.x(), old.y() + kChooseImageDrop, old.width(), kImageHeight));
        }
        if (auto* badge = qobject_cast<KRVToolbarItemBadge*>(item))
            if (UILabel* dot = badge->badgeLabel())
                dot->setHidden(true);
    }
}

void UIMessageChooseToolBar::resetBar(int) {}

int UIMessageChooseToolBar::numberOfItemsInKRVToolbar(KRVToolbar*) { return kItemCount; }

int UIMessageChooseToolBar::widthOfSeparatorsInKRVToolbar(KRVToolbar*) { return 0; }

UIView* UIMessageChooseToolBar::separatorViewAtIndex(KRVToolbar*, int)
{
    return new UIView(QRectF(0, 0, 1, frame().height()));
}

KRVToolbarItem* UIMessageChooseToolBar::barItemAtIndex(KRVToolbar*, int)
{
    // The separators count as 0 wide, so these equal shares fill the whole bar.
    return new UIMessageChooseToolBarItem(QRectF(0, 0, frame().width() / kItemCount, frame().height()));
}
