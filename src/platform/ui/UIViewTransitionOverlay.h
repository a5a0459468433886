#pragma once

#include "ui/UIView.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// Shows a view transition: pictures of the content before and after, moved
// by a flip, curl, dissolve or push over the area of the changing view, then
// removes itself. It never takes touches.
class UIViewTransitionOverlay final : public QWidget {
    Q_OBJECT
public:
    UIViewTransitionOverlay(QWidget* host, const QRect& area, const QImage& before, const QImage& after,
                            UIView::AnimationOptions options);
    ~UIViewTransitionOverlay() override;
    // Runs for `duration` seconds, then calls `done` and deletes itself.
    void run(double duration, std::function<void()> done);
    // Ends the transition now: `done` runs and the overlay goes.
    void finish();
    // Ends every running transition (tests finishing all animations at once).
    static void finishAll();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage before_;
    QImage after_;
    std::function<void()> done_;
    QVariantAnimation* animation_ = nullptr;
    int kind_ = 0;
    double progress_ = 0;
    bool finished_ = false;
};
