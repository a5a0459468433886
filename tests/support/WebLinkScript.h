#pragma once

#include "ScreenDriver.h"
#include "ui/UIWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QString>

// A script that clicks a web page's first link whose text is `text`, as a
// person's tap would; it evaluates to whether the page had one.
inline QString clickLinkScript(const QString& text)
{
    const QString literal = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return QStringLiteral("(function(){var t=%1[0];var a=Array.prototype.find.call(document.querySelectorAll('a'),"
                          "function(e){return e.textContent.trim()===t;});if(!a)return false;a.click();return true;})()")
        .arg(literal);
}

// Clicks that link in `web`'s page and waits up to `waitMs` for the page's
// answer: whether it had the link (false too if the view went away).
inline bool clickLinkIn(UIWebView* web, const QString& text, int waitMs)
{
    QPointer<UIWebView> guard(web);
    bool answered = false;
    bool clicked = false;
    web->evaluateJavaScript(clickLinkScript(text), [&](const QVariant& result) {
        answered = true;
        clicked = result.toBool();
    });
    ScreenDriver::pumpUntil([&] { return answered || !guard; }, waitMs);
    return clicked;
}
