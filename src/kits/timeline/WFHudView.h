#pragma once

#include "ui/UIView.h"

#include <QFont>
#include <QPointer>
#include <QString>

class UILabel;
class UIWindow;
class QVariantAnimation;

// A dark rounded box with white text that pops up in the middle of a window
// for 1.2 seconds: it fades in while shrinking from 1.2 times its size,
// stays, then fades and grows back. It leaves its window when the animation
// ends (timed on the toolkit's TimerClock). Main thread only.
class WFHudView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kWidth = 160;
    static constexpr double kHeight = 50;

    // Shows a toast on the key window when `inView` is given (it serves only
    // for that choice), else on the front visible window; nothing when there
    // is no such window. Returns the toast, or null.
    static WFHudView* showMsg(const QString& msg, UIView* inView = nullptr);

    explicit WFHudView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~WFHudView() override;

    // A toast for the text, 160 x 50 whatever the text; not in a window yet.
    static WFHudView* initWithMsg(const QString& msg);
    // Starts the animation in the current window (call after adding it).
    void showAlert();

    // The last window, back to front, that is shown and more than 50 points high.
    static UIWindow* getUnhiddenFrontWindowOfApplication();
    // The key window, else the application's first window.
    static UIWindow* getWindow();
    // The text's size in the toast's font, wrapped by words within 160 x 2000.
    QSizeF getSizeFromString(const QString& text) const;

    QString msg() const;
    void setMsg(const QString& msg);
    double totalDuration() const;
    void setTotalDuration(double seconds);
    double animationTopScale() const;
    void setAnimationTopScale(double scale);
    UILabel* labelText() const;
    void setLabelText(UILabel* label);
    QFont msgFont() const;

private:
    void applyProgress(double t);

    QFont msgFont_;
    double animationTopScale_ = 1.2;
    double totalDuration_ = 1.2;
    QString msg_;
    QPointer<UILabel> labelText_;
    QPointer<QVariantAnimation> animation_;
};
