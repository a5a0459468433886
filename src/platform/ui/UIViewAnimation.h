#pragma once

#include "ui/UIView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class QVariantAnimation;

// The machinery behind UIView's animation blocks. While a block runs, the
// views report each animatable change (frame, alpha, transform, background
// colour) here instead of showing it; the animation then moves what is on
// screen from the old to the new value. With finish-immediately on (tests),
// or a zero duration, changes show at once and completions run before the
// call returns.
class UIViewAnimation final : public QObject {
    Q_OBJECT
public:
    enum class Property { Frame, Alpha, Transform, Background };
    struct Timing {
        double duration = 0;
        double delay = 0;
        UIView::AnimationOptions options;
        bool spring = false;
        double damping = 1;
    };

    static void run(const Timing& timing, const UIView::Block& animations, const UIView::Completion& completion);
    // True when the change was taken by a block being recorded; the view must
    // then leave its on-screen value alone.
    static bool record(UIView* view, Property property, const QVariant& from, const QVariant& to);
    // Runs `actions` with every change shown at once.
    static void withoutAnimation(const UIView::Block& actions);

    static void setFinishImmediately(bool immediately);
    static bool finishImmediately();
    static void finishAll();

    // The value between `from` and `to` at progress `t` (0..1).
    static QVariant interpolate(Property property, const QVariant& from, const QVariant& to, double t);

private:
    struct Change {
        QPointer<UIView> view;
        Property property;
        QVariant from;
        QVariant to;
    };

    UIViewAnimation(const Timing& timing, const UIView::Completion& completion);
    ~UIViewAnimation() override;
    void start();
    void step(double t);
    void finish(bool finished);
    void drop(UIView* view, Property property);
    static void apply(UIView* view, Property property, const QVariant& value);

    Timing timing_;
    UIView::Completion completion_;
    QList<Change> changes_;
    QVariantAnimation* animation_ = nullptr;
    bool done_ = false;
};
