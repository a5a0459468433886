#pragma once

#include "ui/RefreshFooter.h"

// The load-more footer that starts when it is tapped.
class RefreshTapFooter final : public RefreshFooter {
    Q_OBJECT
public:
    RefreshTapFooter(QObject* target, Action action);
    ~RefreshTapFooter() override;
};
