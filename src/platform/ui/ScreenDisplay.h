#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "ui/UIGestureRecognizer.h"

class UIView;
class UIWindow;
class StatusBarView;
class QMouseEvent;

// The phone's screen on the desktop: one top-level widget of 320x568 points
// holding every UIWindow, stacked by window level, with the status bar drawn
// above the normal windows.
//
// It routes the mouse as the phone routes touches: a press goes to the view
// returned by the windows' hitTest() (front window first), the gesture
// recognisers of that view and its superviews see the touch, and the moves and
// the release follow the press.
class ScreenDisplay final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenDisplay(QWidget* parent = nullptr);
    ~ScreenDisplay() override;

    // Windows back to front.
    QList<UIWindow*> windows() const;
    void addWindow(UIWindow* window);      // takes it as a child, stacked by level
    void removeWindow(UIWindow* window);
    void restack();

    UIWindow* keyWindow() const;
    void setKeyWindow(UIWindow* window);

    StatusBarView* statusBar() const;

    // The front-most view under `point` (display coordinates), or null.
    UIView* hitTest(const QPointF& point) const;
    // Renders the display into a picture of `scale` pixels per point.
    QImage snapshot(double scale);

    // Ends the touch in progress, as when a gesture recogniser took it.
    void cancelTouches();

Q_SIGNALS:
    void windowStateChangedTo(Qt::WindowStates states);

private Q_SLOTS:
    void recognizerStateChanged(UIGestureRecognizer::State state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool routeMouse(QWidget* receiver, QMouseEvent* event);
    void deliver(QWidget* target, QMouseEvent* event, const QPointF& displayPos);
    void feedRecognizers(QMouseEvent* event, const QPointF& displayPos);

    QList<QPointer<UIWindow>> windows_;
    QPointer<UIWindow> key_;
    StatusBarView* statusBar_ = nullptr;
    // The touch in progress.
    QPointer<UIView> touchView_;
    QPointer<QWidget> touchTarget_;
    QList<QPointer<UIGestureRecognizer>> touchRecognizers_;
    bool touchCancelled_ = false;
    int routing_ = 0;
};
