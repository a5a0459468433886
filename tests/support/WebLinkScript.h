#pragma once

#include <QJsonArray>
#include <QJsonDocument>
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
