#include "ToastLog.h"

#include "EventPump.h"
#include "ui/UIPresenter.h"

#include <QTimer>

QString presentedText(const UIPresentable* item)
{
    QStringList parts{item->presentedTitle(), item->presentedMessage()};
    parts.removeAll(QString());
    return parts.join(QLatin1Char('\n'));
}

ToastLog::ToastLog()
{
    // A panel registers as it shows and gets its text in the same turn of
    // the event loop: read it once that turn is over (before the panel's own
    // timer can hide it), and at once for a panel that already has its text.
    connect(&UIPresenter::sharePresenter(), &UIPresenter::changed, this, [this] {
        record();
        QTimer::singleShot(0, this, &ToastLog::record);
    });
    record();
}

bool ToastLog::waitFor(const QString& text, int ms)
{
    return EventPump::until([&] { return contains(text); }, ms);
}

void ToastLog::record()
{
    UIPresenter& presenter = UIPresenter::sharePresenter();
    for (UIPresentable* item : presenter.shown()) {
        const auto kind = item->presentationKind();
        if (kind != UIPresentable::Kind::Toast && kind != UIPresentable::Kind::HUD)
            continue;
        const QString text = presentedText(item);
        if (text.isEmpty())
            continue;
        // One entry per panel and text: a panel whose text changes shows again.
        bool known = false;
        for (qsizetype i = 0; i < seen_.size(); ++i)
            known = known || (seen_[i] == item && texts_[i] == text);
        if (!known) {
            seen_.append(item);
            texts_.append(text);
        }
    }
}
