#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <functional>

class UIImageView;
class UILabel;

// A small dark overlay for voice recording: a microphone with a signal
// picture while recording, a cancel picture in the cancel position, and a
// hint line under them. The owner centres it on a view, feeds it the peak
// power and dismisses it with a fade.
class YPVoiceRecordHUD final : public UIView {
    Q_OBJECT
public:
    explicit YPVoiceRecordHUD(const QRectF& frame, QWidget* parent = nullptr);
    ~YPVoiceRecordHUD() override;

    using Completion = std::function<void(bool finished)>;

    void startRecordingHUDAtView(UIView* view);
    // The recording look (yes) or the cancel look (no).
    void configRecoding(bool recording);
    void pauseRecord();
    void resaueRecord();
    double peakPower() const;
    void setPeakPower(double peakPower);
    void stopRecordCompled(const Completion& completion);
    void cancelRecordCompled(const Completion& completion);
    // Fades out over 0.3 s, then leaves its superview and calls the block
    // (when given) with the animation's finished flag.
    void dismissCompled(const Completion& completion);

    // The signal picture's name for a peak power.
    static QString signalImageNameForPeakPower(double peakPower);

    UILabel* remindLabel() const;
    UIImageView* microPhoneImageView() const;
    UIImageView* cancelRecordImageView() const;
    UIImageView* recordingHUDImageView() const;

private:
    void setup();
    void configRecordingHUDImageWithPeakPower(double peakPower);

    double peakPower_ = 0;
    QPointer<UILabel> remindLabel_;
    QPointer<UIImageView> microPhoneImageView_;
    QPointer<UIImageView> cancelRecordImageView_;
    QPointer<UIImageView> recordingHUDImageView_;
};
