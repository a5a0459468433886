#pragma once

#include "foundation/Error.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class DictationDialog;

// One recognised result: its text pieces in the order the dialog recognised them.
using DictationResult = QStringList;

// Told what a dictation recognised and when it failed. Calls come on the main
// thread, always on a later turn of the event loop than the start that began
// the dictation, and only while the delegate is set.
class DictationDialogDelegate {
public:
    virtual ~DictationDialogDelegate() = default;
    virtual void onResult(DictationDialog* dialog, const QList<DictationResult>& results, bool isLast) = 0;
    virtual void onError(DictationDialog* dialog, const Error& error) = 0;
};

// The speech SDK's dictation dialog. Made centred on a point of a host view;
// takes text parameters by key (the empty text under kParams clears them
// all); started and cancelled; while a dictation runs a panel covers the
// host with the dialog's state.
//
// The desktop recognises no speech and records nothing: the audio path
// parameter is kept as a text only. A start recognises the configured text
// (AppConfig's CRM_DICTATION_TEXT) and delivers it as one last result; with
// the setting empty the start ends in an error and the panel says so for a
// moment. Tests script what the next starts deliver instead.
//
// Main thread only. A cancel or the dialog's end drops what was still to be
// delivered; a step due while no delegate is set reaches nobody.
class DictationDialog final : public QObject {
    Q_OBJECT
public:
    // Parameter keys.
    static constexpr const char* kParams = "params";              // "" clears every parameter
    static constexpr const char* kDomain = "domain";
    static constexpr const char* kSpeechTimeout = "speech_timeout";
    static constexpr const char* kVadEos = "vad_eos";
    static constexpr const char* kVadBos = "vad_bos";
    static constexpr const char* kNetworkTimeout = "net_timeout";
    static constexpr const char* kSampleRate = "sample_rate";
    static constexpr const char* kLanguage = "language";
    static constexpr const char* kAccent = "accent";
    static constexpr const char* kPunctuation = "asr_ptt";
    static constexpr const char* kAudioSource = "audio_source";
    static constexpr const char* kResultType = "result_type";
    static constexpr const char* kAudioPath = "asr_audio_path";

    // Error codes.
    static constexpr qint64 kErrorUnavailable = 20001;   // nothing to recognise here
    static constexpr const char* kErrorDomain = "DictationDialog";
    // What the panel shows when dictation is unavailable.
    static QString unavailableText();
    // How long the panel shows an error before it goes, in milliseconds.
    static constexpr int kErrorShownMs = 1500;

    // The dialog's panel, when it shows, is centred on `center` (in the
    // host's coordinates) over `host`.
    DictationDialog(const QPointF& center, UIView* host, QObject* parent = nullptr);
    ~DictationDialog() override;

    DictationDialogDelegate* delegate() const { return delegate_; }
    void setDelegate(DictationDialogDelegate* delegate);

    // Sets one parameter; kParams with the empty text clears them all. An
    // empty value removes the key. False for an empty key.
    bool setParameter(const QString& key, const QString& value);
    QString parameter(const QString& key) const;
    QMap<QString, QString> parameters() const;

    // Begins a dictation: shows the panel and answers on later turns. False
    // (and nothing happens) while one runs already.
    bool start();
    // Ends a running dictation at once: nothing more is delivered and the panel goes.
    void cancel();
    bool isRunning() const { return running_; }

    QPointF center() const { return center_; }
    // The panel while it shows (null otherwise).
    UIView* panel() const;

    // --- Tests. A scripted step: results (with their last flag) or an error,
    // delivered `delayMs` after the previous step (on a later turn even at 0).
    struct Step {
        QList<DictationResult> results;
        bool isLast = false;
        std::optional<Error> error;
        int delayMs = 0;
    };
    // The next start delivers these steps instead of the configured text;
    // each call scripts one more start.
    static void scriptNext(const QList<Step>& steps);
    // Starts made by every dialog since the last reset.
    static int startsForTesting();
    static void resetForTesting();

private:
    QList<Step> stepsOfThisStart() const;
    void deliverNext(quint64 session);
    void finish(const std::optional<QString>& message);
    void showMessage(const QString& text);
    void showPanel();
    void hidePanel();

    QPointF center_;
    QPointer<UIView> host_;
    QPointer<UIView> panel_;
    QPointer<UILabel> panelLabel_;
    DictationDialogDelegate* delegate_ = nullptr;
    QMap<QString, QString> params_;
    QList<Step> pending_;
    quint64 session_ = 0;
    bool running_ = false;
};
