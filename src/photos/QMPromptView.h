#pragma once

#include "ui/UIWindow.h"

#include <QString>

class UIImageView;
class UILabel;

// A small window above everything (the status bar included) with an image
// and a message, shown for two seconds. One prompt is current at a time: a
// new prompt hides the current one at once, and each prompt's timer hides
// only that prompt. The timer comes from the toolkit's TimerClock and dies
// with the prompt.
class QMPromptView final : public UIWindow {
    Q_OBJECT
public:
    QMPromptView(const QString& imageName, const QString& message);
    ~QMPromptView() override;

    static void showWithImageName(const QString& imageName, const QString& message);
    // The shown prompt, or null.
    static QMPromptView* current();
    // Fades this prompt out over 0.3 s and destroys it.
    void animationHide();

    UILabel* label() const { return label_; }
    UIImageView* imageView() const { return imageView_; }

    static constexpr double kShowSeconds = 2.0;
    static constexpr double kFadeSeconds = 0.3;

private:
    UILabel* label_ = nullptr;
    UIImageView* imageView_ = nullptr;
    quint64 hideTimer_ = 0;
};
