#pragma once

#include "sdk/DictationDialog.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UITextView.h"
#include "ui/UIView.h"

#include <QObject>
#include <QPointer>

// The briefing editor's dictation: the speech SDK's dialog, configured from
// IATConfig, started from the keyboard toolbar's dictation item, appending
// every recognised text to the end of the step's text. The item is off while
// a dictation runs and on again after a result, an error or a cancel.
//
// The editor calls initRecognizer() each time it is about to appear,
// startRecognizer() from the dictation item once the keyboard is closed and
// cancelRecognizer() each time it is about to disappear; results and errors
// therefore reach only a shown editor. Ending this object (with the editor)
// cancels its dialog. Main thread only.
class BriefingDictation final : public QObject, public DictationDialogDelegate {
    Q_OBJECT
public:
    // The audio file name handed to the dialog at every start.
    static QString audioFileName() { return QStringLiteral("zqmo.pcm"); }
    // The network time-out applied with the settings, in milliseconds.
    static QString networkTimeout() { return QStringLiteral("20000"); }

    // `host` is the editor's view: the dialog is made centred on it and shows its panel over it.
    explicit BriefingDictation(UIView* host, QObject* parent = nullptr);
    ~BriefingDictation() override;

    // Where the results go and which item follows the dialog.
    void setTextView(UITextView* textView) { textView_ = textView; }
    void setRecordItem(UIBarButtonItem* item) { recordItem_ = item; }

    // Null until the first initRecognizer() or startRecognizer().
    DictationDialog* dialog() const { return dialog_; }

    // Makes the dialog when needed (every parameter cleared, domain "iat"),
    // becomes its delegate and applies the settings.
    void initRecognizer();
    // Starts a dictation and turns the item off.
    void startRecognizer();
    // Ends any dictation, leaves the dialog without delegate and clears its
    // parameters; the item is on again so dictation works on return.
    void cancelRecognizer();

    void onResult(DictationDialog* dialog, const QList<DictationResult>& results, bool isLast) override;
    void onError(DictationDialog* dialog, const Error& error) override;

private:
    void setItemEnabled(bool enabled);

    QPointer<UIView> host_;
    QPointer<UITextView> textView_;
    QPointer<UIBarButtonItem> recordItem_;
    QPointer<DictationDialog> dialog_;
};
