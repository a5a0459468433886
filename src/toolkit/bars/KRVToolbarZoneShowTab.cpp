/*
 * Turns the message bar into captions without images: the base class supplies the item walk, the
 * underlines, the gap and the alignment, and the overrides here supply the slots and the colours.
 * The order of use stays the same: build, then addTarget() for the names and taps, then resetBar()
 * for each new choice.
 */
#include "toolkit/bars/KRVToolbarZoneShowTab.h"

#include "toolkit/bars/KRVToolbarItem.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/views/UISeparatorView.h"
#include "toolkit/views/UIViewSeparator.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

constexpr int kZoneTabs = 2;
constexpr double kZoneItemWidth = 65;
constexpr double kCaptionInset = 10;
constexpr double kCaptionFontSize = 16;
constexpr double kDividerTop = 16;
constexpr double kDividerHeight = 11;

} // namespace

// Takes the base's Simple constructor because the public one would reload while the overrides here
// are not yet in force, and so build four badge items.
KRVToolbarZoneShowTab::KRVToolbarZoneShowTab(const QRectF& frame, QWidget* parent)
    : KRVToolbarMessage(frame, Simple{}, parent)
{
    reloadData();
    resetBar(0);
}

QColor KRVToolbarZoneShowTab::chosenColor()
{
    return UIColorRGBA::colorWith255Red(50, 150, 225, 1);
}

QColor KRVToolbarZoneShowTab::otherColor()
{
    return UIColorRGBA::colorWith255Red(170, 170, 170, 1);
}

void KRVToolbarZoneShowTab::resetBar(int index)
{
    forEachItem([index](KRVToolbarItem* item, int i) {
        if (UILabel* label = item->labelView())
            label->setTextColor(i == index ? chosenColor() : otherColor());
        showUnderline(item, i == index);
    });
}

// Does not call the base version, which would hide the captions and resize the images.
void KRVToolbarZoneShowTab::addTarget(QObject* target, const std::function<void(UIGestureRecognizer*)>& action,
                                      const QStringList& nameArray)
{
    if (lineView())
        lineView()->setHidden(true);
    const double captionHeight = frame().height() - 2 * kCaptionInset;
    forEachItem([&](KRVToolbarItem* item, int i) {
        item->addTapTarget(target, action);
        if (UIImageView* image = item->imageView())
            image->setHidden(true);
        if (UILabel* label = item->labelView()) {
            label->setFont(Style::systemFont(kCaptionFontSize));
            // The inset is taken from both sides: an item 65 wide leaves 45 for the caption, and a
            // bar 44 high leaves 24.
            label->setFrame(QRectF(kCaptionInset, kCaptionInset, item->frame().width() - 2 * kCaptionInset,
                                   captionHeight));
            // A list shorter than the number of tabs gives the remaining tabs an empty caption.
            label->setText(nameArray.value(i));
        }
        addUnderline(item, i);
    });
}

int KRVToolbarZoneShowTab::numberOfItemsInKRVToolbar(KRVToolbar*)
{
    return kZoneTabs;
}

UIView* KRVToolbarZoneShowTab::separatorViewAtIndex(KRVToolbar* bar, int index)
{
    // The base's clear view fills the gap, and the visible line inside it runs from y 16 to 27
    // whatever the bar's height.
    UIView* separator = KRVToolbarMessage::separatorViewAtIndex(bar, index);
    separator->addSubview(UIViewSeparator::initWithX(0, kDividerTop, UIViewSeparator::Height{kDividerHeight}));
    return separator;
}

// The width is fixed and does not follow the bar's width, unlike the base's equal shares.
KRVToolbarItem* KRVToolbarZoneShowTab::barItemAtIndex(KRVToolbar*, int index)
{
    auto* item = new KRVToolbarItem(QRectF(0, 0, kZoneItemWidth, frame().height()));
    item->setTag(index);
    return item;
}
