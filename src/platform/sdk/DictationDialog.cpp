/*
 * Plays a dictation as a list of timed steps instead of listening to a microphone. A start takes
 * its steps from the script shared by all dialogs or from the configured text, shows the panel and
 * schedules the first step. Each delivered step reports to the delegate and schedules the one
 * after it, until a last result or an error ends the run. Timers cannot be recalled, so each
 * carries the session number it was made under and does nothing once a start, finish or cancel has
 * raised that number.
 */
#include "sdk/DictationDialog.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

namespace {

constexpr double kBoxWidth = 220;
constexpr double kBoxHeight = 170;

struct Script {
    QList<QList<DictationDialog::Step>> starts;
    int startCount = 0;
};

Script& script()
{
    static Script s;
    return s;
}

QString listeningText()
{
    return QStringLiteral("请开始说话");
}

} // namespace

QString DictationDialog::unavailableText()
{
    return QStringLiteral("语音听写不可用");
}

DictationDialog::DictationDialog(const QPointF& center, UIView* host, QObject* parent)
    : QObject(parent), center_(center), host_(host)
{
}

DictationDialog::~DictationDialog()
{
    // The panel belongs to the host; it must not outlive the dialog that shows it.
    hidePanel();
}

void DictationDialog::setDelegate(DictationDialogDelegate* delegate)
{
    delegate_ = delegate;
}

bool DictationDialog::setParameter(const QString& key, const QString& value)
{
    if (key.isEmpty())
        return false;
    // Only the empty value is special here: a non-empty one is stored under this key like any
    // other parameter.
    if (key == QLatin1String(kParams)) {
        if (value.isEmpty())
            params_.clear();
        else
            params_.insert(key, value);
        return true;
    }
    if (value.isEmpty())
        params_.remove(key);
    else
        params_.insert(key, value);
    return true;
}

QString DictationDialog::parameter(const QString& key) const
{
    return params_.value(key);
}

QMap<QString, QString> DictationDialog::parameters() const
{
    return params_;
}

UIView* DictationDialog::panel() const
{
    return panel_;
}

QList<DictationDialog::Step> DictationDialog::stepsOfThisStart() const
{
    // Each start uses up one scripted list. After two scriptNext calls, the first two starts play
    // those lists and the third falls back to the configured text.
    Script& s = script();
    if (!s.starts.isEmpty())
        return s.starts.takeFirst();
    const QString text = AppConfig::shared().dictationText();
    if (text.isEmpty()) {
        // The missing text becomes an ordinary error step, so it reaches the delegate on a later
        // turn through deliverNext, as a scripted error does.
        Step failed;
        failed.error = Error::withDescription(QString::fromLatin1(kErrorDomain), kErrorUnavailable, unavailableText());
        return {failed};
    }
    // The panel shows for a moment, as though the words were being heard.
    Step heard;
    heard.results = {DictationResult{text}};
    heard.isLast = true;
    heard.delayMs = 600;
    return {heard};
}

bool DictationDialog::start()
{
    if (running_)
        return false;
    ++script().startCount;
    ++session_;
    running_ = true;
    pending_ = stepsOfThisStart();
    ZQLog(QStringLiteral("dictation started"));
    showPanel();
    if (panelLabel_)
        panelLabel_->setText(listeningText());
    const quint64 session = session_;
    // Never inside start(): the first step comes on a later turn at the earliest.
    const int delay = pending_.isEmpty() ? 0 : qMax(0, pending_.first().delayMs);
    Dispatch::after(delay, this, [this, session] { deliverNext(session); });
    return true;
}

void DictationDialog::deliverNext(quint64 session)
{
    // A step of an ended run stops here, even when a newer run has steps of its own waiting.
    if (session != session_ || !running_ || pending_.isEmpty())
        return;
    // Taken off the list and copied before the delegate is called, since a handler may cancel or
    // restart and so replace the list.
    const Step step = pending_.takeFirst();
    if (step.error) {
        const QString description = step.error->userInfo.value(QString::fromLatin1(Error::kDescriptionKey)).toString();
        // Finishing comes before the delegate call, so running_ is already false and the handler
        // may call start() again.
        finish(description.isEmpty() ? QStringLiteral("语音听写失败") : description);
        if (delegate_)
            delegate_->onError(this, *step.error);
        return;
    }
    if (step.isLast)
        finish(std::nullopt);
    if (delegate_)
        delegate_->onResult(this, step.results, step.isLast);
    // After a last result the session number has moved on, so this returns. If the handler began a
    // new run, that run has its own timer and must not get a second one from here.
    if (session != session_ || !running_ || pending_.isEmpty())
        return;
    const int delay = qMax(0, pending_.first().delayMs);
    Dispatch::after(delay, this, [this, session] { deliverNext(session); });
}

// Without a message the panel goes at once; with one it stays for kErrorShownMs. Steps left after
// a last result or an error are dropped.
void DictationDialog::finish(const std::optional<QString>& message)
{
    running_ = false;
    pending_.clear();
    ++session_;
    if (!message) {
        hidePanel();
        return;
    }
    showMessage(*message);
}

void DictationDialog::showMessage(const QString& text)
{
    // The label is null when there was no host to show it on, or when the host's views were
    // destroyed meanwhile.
    if (!panelLabel_) {
        hidePanel();
        return;
    }
    panelLabel_->setText(text);
    const quint64 session = session_;
    // For example, a first run fails and finish raises the session from 1 to 2. A restart within
    // the 1500 ms makes it 3, so this timer, still holding 2, leaves the new run's panel alone.
    Dispatch::after(kErrorShownMs, this, [this, session] {
        // A new start in the meantime owns the panel.
        if (session == session_ && !running_)
            hidePanel();
    });
}

// Also works when nothing runs: it takes down a panel still showing an error, and the raised
// session number disarms that message's timer.
void DictationDialog::cancel()
{
    const bool was = running_;
    running_ = false;
    pending_.clear();
    ++session_;
    hidePanel();
    if (was)
        ZQLog(QStringLiteral("dictation cancelled"));
}

void DictationDialog::showPanel()
{
    if (!host_)
        return;
    // A panel left from a recent error is reused, fitted to the host's present bounds and raised
    // above views added since.
    if (panel_) {
        panel_->setFrame(host_->bounds());
        host_->bringSubviewToFront(panel_);
        return;
    }
    // A dim cover over the whole host keeps its controls from taps while the
    // dialog runs; the box sits centred on the dialog's point.
    auto* cover = new UIView(host_->bounds());
    cover->setBackgroundColor(Style::rgba(0, 0, 0, 0.3));
    // A centre of (160, 240) puts the box's corner at (50, 155): half of 220 to the left and half
    // of 170 up.
    auto* box = new UIView(QRectF(center_.x() - kBoxWidth / 2, center_.y() - kBoxHeight / 2, kBoxWidth, kBoxHeight));
    // Opaque, so the host's texts under the box do not show through its prompt.
    box->setBackgroundColor(Style::rgba(0x33, 0x33, 0x33, 1));
    box->setCornerRadius(10);
    cover->addSubview(box);
    auto* mic = new UIImageView(UIImage::imageNamed(QStringLiteral("icon-micro")));
    mic->setFrame(QRectF((kBoxWidth - 28) / 2, 28, 28, 52));
    box->addSubview(mic);
    auto* label = new UILabel(QRectF(10, 100, kBoxWidth - 20, 40));
    label->setTextColor(Style::whiteColor());
    label->setFont(Style::systemFont(16));
    label->setTextAlignment(NSTextAlignment::Center);
    box->addSubview(label);
    host_->addSubview(cover);
    panel_ = cover;
    panelLabel_ = label;
}

// May be called with no panel up; the destructor, cancel and finish rely on that.
void DictationDialog::hidePanel()
{
    if (panel_)
        panel_->removeFromSuperview();   // destroyed on the event loop
    panel_ = nullptr;
    panelLabel_ = nullptr;
}

void DictationDialog::scriptNext(const QList<Step>& steps)
{
    script().starts.append(steps);
}

int DictationDialog::startsForTesting()
{
    return script().startCount;
}

void DictationDialog::resetForTesting()
{
    script() = Script{};
}
