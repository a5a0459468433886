#pragma once

#include "toolkit/bars/KRVToolbarItem.h"

// A tool-bar item with a red dot near its top-right corner, shown when made;
// owners hide and show it.
class KRVToolbarItemBadge : public KRVToolbarItem {
    Q_OBJECT
public:
    explicit KRVToolbarItemBadge(const QRectF& frame, QWidget* parent = nullptr);

    UILabel* badgeLabel() const;
    void setBadgeLabel(UILabel* label);

private:
    UILabel* badgeLabel_ = nullptr;
};
