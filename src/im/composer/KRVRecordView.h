#pragma once

#include "device/AVAudioRecorder.h"
#include "kits/voice/KRVVoiceView.h"
#include "ui/UIView.h"

#include <QVariantMap>
#include <memory>
#include <optional>

class SecondTicker;
class UIControl;
class UIImageView;
class UILabel;

// A hold-to-talk recorder: while its host's button is held it records the
// microphone, shows a microphone that follows the input level and the
// running time with the cancel hint; on release it converts the recording
// to MP3, caches it and offers it for listening (the audition button).
// Longer than one second, at most sixty. The host wires its button's touch
// events to the handlers. Main thread.
class KRVRecordView : public UIView, private AVAudioRecorderDelegate, public KRVVoiceViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMicroTag = 2221222;
    static constexpr double kTick = 0.05;
    static constexpr double kLongest = 60;
    static constexpr const char* kHoldHint = "手指上滑取消发送";
    static constexpr const char* kReleaseHint = "抬起手指取消发送";

    explicit KRVRecordView(const QRectF& frame, QWidget* parent = nullptr);
    ~KRVRecordView() override;

    // Asks for the microphone: yes only when the answer came before this
    // returned; a refusal shows the microphone alert.
    static bool check();

    // Touch down on the host's button.
    bool btnDown(UIControl* sender);
    // Released on the button: yes when a clip was made.
    bool btnUp(UIControl* sender);
    // Released off the button: discards the recording (yes when there was one).
    bool btnUpOut(UIControl* sender);
    bool btnDragUp(UIControl* sender);
    bool btnDragExit(UIControl* sender);
    bool btnDragEnter(UIControl* sender);
    bool btnDrag(UIControl* sender);

    void restBtnClick();
    void updateImage();
    void detectionVoice();
    // Prepares the recorder once the microphone may be used.
    void audio();

    // The last clip made: "declaration" (the MP3's local path),
    // "declarationduration" (milliseconds as text), "key" (the recording's
    // file address); none when no clip of a second or more was made.
    std::optional<QVariantMap> getRecordData() const;
    bool voiceViewPlay(KRVVoiceView* view) override;

    bool bCancel() const { return bCancel_; }
    KRVVoiceView* auditionBtn() const { return auditionBtn_; }
    AVAudioRecorder* recorder() const { return recorder_.get(); }
    UIImageView* voiceImageView() const { return voiceImageView_; }
    UILabel* durationLabel() const { return durationLabel_; }
    qint64 duration() const { return duration_; }
    bool isTimerRunning() const;

private:
    static bool askMicrophone(KRVRecordView* view);

    bool bCancel_ = false;
    KRVVoiceView* auditionBtn_ = nullptr;
    std::unique_ptr<AVAudioRecorder> recorder_;
    std::unique_ptr<SecondTicker> timer_;
    UIImageView* voiceImageView_ = nullptr;
    UILabel* durationLabel_ = nullptr;
    qint64 duration_ = 0;
};

// The recorder in a bar; it behaves as the recorder.
class KRVRecordViewBar final : public KRVRecordView {
    Q_OBJECT
public:
    using KRVRecordView::KRVRecordView;
};
