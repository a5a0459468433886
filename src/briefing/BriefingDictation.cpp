/*
 * Drives one speech dialog for the editor and turns its answers into text. The dialog is created
 * on first need and reused, so each setup writes the current IATConfig values onto the same
 * object. A start switches the record item off; a result, an error or a cancel switches it on
 * again. The views and the dialog are held through QPointer, so each use first checks that the
 * object still exists.
 */
#include "briefing/BriefingDictation.h"

#include "briefing/IATConfig.h"
#include "foundation/DebugLog.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UITextView.h"
#include "ui/UIView.h"

BriefingDictation::BriefingDictation(UIView* host, QObject* parent) : QObject(parent), host_(host) {}

BriefingDictation::~BriefingDictation()
{
    // A dictation must not outlive the editor it writes into.
    if (dialog_) {
        // Cancel while the delegate is still set, then detach it, then delete. If the dialog has
        // already been destroyed elsewhere, dialog_ reads null and this block is skipped.
        dialog_->cancel();
        dialog_->setDelegate(nullptr);
        delete dialog_.data();
    }
}

void BriefingDictation::initRecognizer()
{
    ZQLog(QString::fromLatin1(__func__));
    if (!dialog_) {
        const QRectF area = host_ ? host_->bounds() : QRectF();
        dialog_ = new DictationDialog(area.center(), host_, this);
        dialog_->setParameter(QString::fromLatin1(DictationDialog::kParams), QString());
        dialog_->setParameter(QString::fromLatin1(DictationDialog::kDomain), QStringLiteral("iat"));
    }
    dialog_->setDelegate(this);

    const IATConfig& config = IATConfig::sharedInstance();
    auto set = [this](const char* key, const QString& value) { dialog_->setParameter(QString::fromLatin1(key), value); };
    set(DictationDialog::kSpeechTimeout, config.speechTimeout());
    set(DictationDialog::kVadEos, config.vadEos());
    set(DictationDialog::kVadBos, config.vadBos());
    set(DictationDialog::kNetworkTimeout, networkTimeout());
    set(DictationDialog::kSampleRate, config.sampleRate());
    // The accent is written for Chinese alone. For a language that is neither of the two, nothing
    // is written here and the dialog keeps its earlier values.
    if (config.language() == IATConfig::chinese()) {
        set(DictationDialog::kLanguage, config.language());
        set(DictationDialog::kAccent, config.accent());
    } else if (config.language() == IATConfig::english()) {
        set(DictationDialog::kLanguage, config.language());
    }
    set(DictationDialog::kPunctuation, config.dot());
}

void BriefingDictation::startRecognizer()
{
    // This covers a missing dialog only. A dialog left by cancelRecognizer() has no delegate, so
    // initRecognizer() must run before the next start or its results reach nobody.
    if (!dialog_)
        initRecognizer();
    dialog_->setParameter(QString::fromLatin1(DictationDialog::kAudioSource), QStringLiteral("1"));
    dialog_->setParameter(QString::fromLatin1(DictationDialog::kResultType), QStringLiteral("plain"));
    // Only a name: the dialog decides where (and whether) it keeps a recording.
    dialog_->setParameter(QString::fromLatin1(DictationDialog::kAudioPath), audioFileName());
    dialog_->start();
    setItemEnabled(false);
}

void BriefingDictation::cancelRecognizer()
{
    if (dialog_) {
        dialog_->cancel();
        dialog_->setDelegate(nullptr);
        dialog_->setParameter(QString::fromLatin1(DictationDialog::kParams), QString());
    }
    setItemEnabled(true);
}

void BriefingDictation::onResult(DictationDialog*, const QList<DictationResult>& results, bool)
{
    if (!results.isEmpty() && textView_) {
        // The first result's pieces are joined without a separator: "拜" and "访" after the text
        // "周一" give "周一拜访".
        const QString heard = results.first().join(QString());
        if (!heard.isEmpty())
            textView_->setText(textView_->text() + heard);
    }
    setItemEnabled(true);
}

void BriefingDictation::onError(DictationDialog*, const Error&)
{
    setItemEnabled(true);
}

void BriefingDictation::setItemEnabled(bool enabled)
{
    if (recordItem_)
        recordItem_->setEnabled(enabled);
}
