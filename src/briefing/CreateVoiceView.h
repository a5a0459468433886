#pragma once

#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>

// A one-line voice clip row: a square play button, a separator, the clip's
// image (animated while the clip plays) and its length. It plays nothing
// itself: a play tap tells the owner whether the clip shows as playing.
// Main thread only.
class CreateVoiceView final : public UIView {
    Q_OBJECT
public:
    // Told on a play tap: yes when the clip's image animates at that moment.
    using CallBack = std::function<void(bool playing)>;

    // The row, or null without a callback: a row must report its play taps.
    static CreateVoiceView* initWithFrame(const QRectF& frame, CallBack callBack, QWidget* parent = nullptr);
    ~CreateVoiceView() override;

    UIButton* playButton() const { return playButton_; }
    UIView* lineView() const { return lineView_; }
    UIImageView* voiceView() const { return voiceView_; }
    UILabel* durationLabel() const { return durationLabel_; }

    void clickedPlay();
    // The play button's image for the normal state.
    void setVoicePlayState(const QString& imageName);

    void layoutSubviews() override;

private:
    CreateVoiceView(const QRectF& frame, CallBack callBack, QWidget* parent);

    CallBack callBack_;
    QPointer<UIButton> playButton_;
    QPointer<UIView> lineView_;
    QPointer<UIImageView> voiceView_;
    QPointer<UILabel> durationLabel_;
};
