#pragma once

#include "toolkit/bars/KRVToolbarItemBadge.h"

// One entry of the choosers' source bar: the badge item as it is.
class UIMessageChooseToolBarItem final : public KRVToolbarItemBadge {
    Q_OBJECT
public:
    using KRVToolbarItemBadge::KRVToolbarItemBadge;
};
