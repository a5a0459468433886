#pragma once

#include "ui/UIView.h"

#include <QList>
#include <QPointer>

class KRVToolbar;
class KRVToolbarItem;
class UISeparatorView;

// The content of a tool bar, in the manner of a table's data source.
class KRVToolbarDelegate {
public:
    // How an item sits in its slot.
    enum Alignment {
        AlignmentFill = 0,       // fills the slot
        AlignmentTopLeft = 1,    // its own size at the slot's top-left corner
        AlignmentRight = 2,      // its own size, flush right, centred vertically
    };

    virtual ~KRVToolbarDelegate() = default;
    virtual int numberOfItemsInKRVToolbar(KRVToolbar* bar) = 0;
    // The gap before each slot and after the last, in points.
    virtual int widthOfSeparatorsInKRVToolbar(KRVToolbar* bar) = 0;
    virtual UIView* separatorViewAtIndex(KRVToolbar* bar, int index) = 0;
    // A new item, or one the delegate keeps (then kept by its owner).
    virtual KRVToolbarItem* barItemAtIndex(KRVToolbar* bar, int index) = 0;
    // An Alignment; any other value fills the slot.
    virtual int alignmentOfKRVToolbar(KRVToolbar* bar) = 0;
};

// A horizontal bar of equal slots filled by its delegate, with a hairline
// along its top edge. Every reloadData discards the items, separators and
// line and asks the delegate again. Separators are subviews tagged
// kSeparatorTagBase + slot index.
class KRVToolbar : public UIView {
    Q_OBJECT
public:
    static constexpr int kSeparatorTagBase = 20000;

    explicit KRVToolbar(const QRectF& frame, QWidget* parent = nullptr);

    // Not owned; the bar shows nothing without one.
    KRVToolbarDelegate* delegate() const;
    void setDelegate(KRVToolbarDelegate* delegate);
    QList<KRVToolbarItem*> items() const;
    UISeparatorView* lineView() const;

    void reloadData();
    // The shown item at `index`; otherwise (out of range, negative) a new item
    // from the delegate that is neither shown nor kept (the caller owns it).
    KRVToolbarItem* toolbarItemAtIndex(int index);

private:
    KRVToolbarDelegate* delegate_ = nullptr;
    QList<QPointer<KRVToolbarItem>> items_;
    QPointer<UISeparatorView> lineView_;
};
