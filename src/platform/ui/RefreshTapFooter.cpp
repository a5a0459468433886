/*
 * Adds a tap recognizer that starts a refresh only from Idle, so tapping during a refresh or at
 * the end of the data does nothing.
 */
#include "ui/RefreshTapFooter.h"

#include "ui/UITapGestureRecognizer.h"

RefreshTapFooter::RefreshTapFooter(QObject* target, Action action) : RefreshFooter(target, std::move(action))
{
    setTitle(QStringLiteral("点击加载更多"), State::Idle);
    addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) {
        if (state() == State::Idle)
            beginRefreshing();
    }));
}

RefreshTapFooter::~RefreshTapFooter() = default;
