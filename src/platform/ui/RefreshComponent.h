#pragma once

#include "ui/UIView.h"

#include <QHash>
#include <QMarginsF>
#include <QPointer>
#include <QString>
#include <functional>

class UILabel;
class UIScrollView;
class UIActivityIndicatorView;

// The common part of the pull-down refresh header and the load-more footers:
// a strip attached to a scroll view (UIScrollView::setRefreshHeader /
// setRefreshFooter) that follows the scroll view's offset, shows its state
// and calls its refresh action when it starts refreshing.
//
// The action belongs to a target held weakly: once the target is destroyed
// the action is dropped and refreshing calls nothing. The action runs on the
// turn of the event loop after refreshing began, so a caller may set up a
// decoration and start it in one go; it is not run when refreshing ended
// before that turn.
class RefreshComponent : public UIView {
    Q_OBJECT
public:
    enum class State { Idle, Pulling, Refreshing, NoMoreData };
    using Action = std::function<void()>;

    ~RefreshComponent() override;

    // Replaces the refresh action; `target` null keeps the action for the decoration's life.
    void setRefreshingAction(QObject* target, Action action);

    // Starts refreshing as if the user had asked for it (the action follows).
    virtual void beginRefreshing();
    virtual void endRefreshing();
    bool isRefreshing() const;
    State state() const;

    // The scroll view the decoration is attached to while it is its subview.
    UIScrollView* scrollView() const;

    // The text shown in each state (the defaults are the client's usual texts).
    QString title(State state) const;
    void setTitle(const QString& title, State state);
    UILabel* stateLabel() const;

    // Number of times the action has been started (tests read it).
    int refreshCount() const;

    void layoutSubviews() override;
    void didMoveToSuperview() override;

protected:
    RefreshComponent(QObject* target, Action action, double height);

    virtual void setState(State state);
    // Places the decoration in its scroll view (content coordinates).
    virtual void placeInScrollView() = 0;
    virtual void scrollViewOffsetChanged();
    virtual void scrollViewDraggingEnded();
    // Called when attached to a scroll view and before leaving it.
    virtual void attached();
    virtual void detaching();

    // Adds `top`/`bottom` points to the scroll view's inset and remembers
    // them, so detaching or ending takes back exactly what was added.
    void addInset(double top, double bottom);
    void removeInset(double top, double bottom);
    double addedTopInset() const;
    double addedBottomInset() const;
    // The scroll view's inset without what this decoration added.
    QMarginsF originalInset() const;

    UIActivityIndicatorView* spinner() const;
    void updateTexts();

private:
    void bind(UIScrollView* scrollView);
    void runAction();

    State state_ = State::Idle;
    QPointer<QObject> target_;
    bool targetTied_ = false;
    Action action_;
    QPointer<UIScrollView> scrollView_;
    QList<QMetaObject::Connection> connections_;
    double addedTop_ = 0;
    double addedBottom_ = 0;
    UILabel* stateLabel_ = nullptr;
    UIActivityIndicatorView* spinner_ = nullptr;
    QHash<int, QString> titles_;
    int refreshCount_ = 0;
    int pendingRun_ = 0;
};
