#pragma once

#include "ui/RefreshComponent.h"

#include <QDateTime>

// The pull-down refresh header. It sits above the content of its scroll
// view; pulling the content down past the header's height and letting go
// starts refreshing: the header stays open (the scroll view's top inset grows
// by its height) and the refresh action runs. endRefreshing() closes it and
// notes the time shown as "last updated".
//
// The scroll view's own top inset is the strip that bars lie over (a list
// running under a translucent bar): the header is only drawn below that
// strip, so at rest, and while it slides back, it never shows through a bar.
class RefreshHeader final : public RefreshComponent {
    Q_OBJECT
public:
    static constexpr double kHeight = 54;

    // `target` holds the action weakly (null: the action is kept).
    RefreshHeader(QObject* target, Action action);
    ~RefreshHeader() override;

    void beginRefreshing() override;
    void endRefreshing() override;

    // The line under the state text; screens may hide it.
    UILabel* lastUpdatedTimeLabel() const;
    QDateTime lastUpdatedTime() const;

    void layoutSubviews() override;

protected:
    void setState(State state) override;
    void placeInScrollView() override;
    void scrollViewOffsetChanged() override;
    void scrollViewDraggingEnded() override;
    void attached() override;
    void detaching() override;
    void drawRect(QPainter& painter, const QRectF& rect) override;

private:
    void beginRefreshingFromPull();
    void updateLastUpdated();
    void updateShownPart();

    UILabel* lastUpdatedLabel_ = nullptr;
    QDateTime lastUpdated_;
    QMetaObject::Connection insetConnection_;
};
