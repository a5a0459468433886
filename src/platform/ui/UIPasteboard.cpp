/*
 * Passes text to and from the desktop clipboard through one shared object; without a clipboard,
 * reading gives an empty string and writing does nothing.
 */
#include "ui/UIPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

UIPasteboard& UIPasteboard::generalPasteboard()
{
    static UIPasteboard pasteboard;
    return pasteboard;
}

QString UIPasteboard::string() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

void UIPasteboard::setString(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
