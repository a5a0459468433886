#pragma once

#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QPointer>
#include <functional>

// A hold-to-talk panel: play, record and delete buttons over a prompt. It
// records, stores and plays nothing; it shows the state and reports the
// user's actions to its owner as codes. Main thread only.
class VoiceView final : public UIView {
    Q_OBJECT
public:
    // Action codes.
    static constexpr qint64 kIdle = 2;        // "按住说话"
    static constexpr qint64 kRecording = 3;   // "松开结束"
    static constexpr qint64 kRecorded = 4;    // "录音完成"

    using Callback = std::function<void(qint64 action)>;

    explicit VoiceView(const QRectF& frame, QWidget* parent = nullptr);
    ~VoiceView() override;

    // Held for the owner; the panel neither reads nor writes it.
    qint64 action() const { return action_; }
    void setAction(qint64 action) { action_ = action; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    UIButton* playButton() const { return playButton_; }
    UIButton* recordButton() const { return recordButton_; }
    UIButton* deleteButton() const { return deleteButton_; }
    UILabel* textLabel() const { return textLabel_; }

    // Shows the code's prompt (other codes keep the prompt) and reports the code.
    void updateVoiceAction(qint64 code);

    // The record button's touch handlers.
    void recordButtonTouchDown();
    void recordButtonTouchUpInside();
    // A press released outside ends the recording as idle, so an owner never
    // sees a start without an end.
    void recordButtonTouchUpOutside();
    void recordButtonDragOutside();
    void recordButtonDragInside();

    void clickedPlay();
    void clickedDelete();
    void clickedRecord();

    void layoutSubviews() override;

private:
    qint64 action_ = 0;
    Callback callback_;
    QPointer<UIButton> playButton_;
    QPointer<UIButton> recordButton_;
    QPointer<UIButton> deleteButton_;
    QPointer<UILabel> textLabel_;
};
