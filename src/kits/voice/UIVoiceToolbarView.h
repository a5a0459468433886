#pragma once

#include "device/AVAudioRecorder.h"
#include "kits/voice/KRVVoiceView.h"
#include "ui/UIView.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class CircularProgressView;
class SecondTicker;
class UIButton;
class UILabel;
struct UITouch;

// The hold-to-talk voice panel under a chat's input bar. Holding the round
// button records; releasing sends, releasing on the small left button opens
// a review (play, "取消", "发送") and releasing on the small right button
// discards. Each recording is converted to MP3 and kept in the image cache
// before it leaves the panel. Main thread.
class UIVoiceToolbarView final : public UIView,
                                 public AVAudioRecorderDelegate,
                                 public KRVVoiceViewDelegate {
    Q_OBJECT
public:
    using Block = std::function<void(UIVoiceToolbarView* panel)>;

    explicit UIVoiceToolbarView(const QRectF& frame, QWidget* parent = nullptr);
    ~UIVoiceToolbarView() override;

    // Whether recording may start now: a decided microphone permission
    // answers at once (a refusal shows the microphone alert); an undecided
    // one answers no and asks the person.
    static bool check();
    // The same for this panel; a grant also makes its recorder.
    bool checkWithInit();

    Block onSend;
    Block onCancel;

    // {"declaration": MP3 path, "declarationduration": whole seconds,
    // "key": the recording's file address}; empty under 1000 ms.
    QVariantMap getRecordData() const;
    // Stops recording and shows the review.
    void cancelRecord();

    bool voiceViewPlay(KRVVoiceView* view) override;
    void voiceViewPlayState(bool stopped) override;

    // --- What the panel shows, for its owner and tests.
    enum class ViewState { Ready, Record, Review };
    ViewState viewState() const;
    qint64 duration() const;
    AVAudioRecorder* recorder() const;
    UIButton* timeButton() const;
    UILabel* recordRemindLabel() const;
    UIButton* recordButton() const;
    UIButton* playButton() const;
    UIButton* removeButton() const;
    UIButton* cancelButton() const;
    UIButton* sendButton() const;
    KRVVoiceView* playStateButton() const;
    CircularProgressView* playProgress() const;
    UIView* line() const;
    bool isMeterTimerRunning() const;
    bool isProgressTimerRunning() const;
    // The playback progress all panels share (0 to 1).
    static double sharedProgress();

private:
    void setup();
    void initAudio();
    void updateControlState();
    static UIButton* createButtonSize(const QSizeF& size);

    void setViewReadyState();
    void setViewRecordState();
    void setViewPlayState();
    void setButtonSelected(UIButton* button, int event);
    void setButtonNormal(UIButton* button, int event);

    void startRecord();
    void onUpdateState();
    void onStopRecordButton();
    bool recordOk(int mode);
    void onSendButton();
    void onCancelButton();
    void detectionVoice();
    void progressSimulation();
    void startMeterTimer();
    // Where the record button's current touch is, in `view`'s bounds.
    bool touchInside(UIView* view) const;

    UIButton* timeButton_ = nullptr;
    UILabel* recordRemindLabel_ = nullptr;
    UIView* line_ = nullptr;
    UIButton* recordButton_ = nullptr;
    KRVVoiceView* playStateButton_ = nullptr;
    UIButton* playButton_ = nullptr;
    CircularProgressView* playProgress_ = nullptr;
    UIButton* removeButton_ = nullptr;
    UIButton* cancelButton_ = nullptr;
    UIButton* sendButton_ = nullptr;
    std::unique_ptr<AVAudioRecorder> recorder_;
    std::unique_ptr<SecondTicker> timer_;
    std::unique_ptr<SecondTicker> timer1_;
    qint64 duration_ = 0;
    QString mp3Path_;
    ViewState state_ = ViewState::Ready;
};
