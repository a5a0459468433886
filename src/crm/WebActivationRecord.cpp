#include "crm/WebActivationRecord.h"

#include <QVariantList>

namespace WebActivationRecord {

namespace {

// The record lives on the top window under a name of its own, not
// enumerable, so the page's scripts do not stumble on it.
constexpr const char* kInstall =
    "(function(){var w=window;if(Object.prototype.hasOwnProperty.call(w,'__crmActivation'))return true;"
    "var box={last:null};Object.defineProperty(w,'__crmActivation',{value:box});"
    "w.addEventListener('click',function(e){var t=e.target;"
    "var a=t&&t.closest?t.closest('a[href],area[href]'):null;"
    "box.last=a?{kind:'link',url:String(a.href),at:Date.now()}:null;},true);"
    "w.addEventListener('submit',function(e){var f=e.target;"
    "box.last=f&&f.action!==undefined?{kind:'form',url:String(f.action),at:Date.now()}:null;},true);"
    "return true;})()";

constexpr const char* kTake =
    "(function(){var box=window.__crmActivation;if(!box||!box.last)return null;var r=box.last;box.last=null;"
    "return [r.kind,r.url,Date.now()-r.at];})()";

QUrl withoutQuery(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace

QString installScript()
{
    return QString::fromLatin1(kInstall);
}

QString takeScript()
{
    return QString::fromLatin1(kTake);
}

bool vouchesFor(const QVariant& record, const QUrl& url)
{
    const QVariantList parts = record.toList();
    if (parts.size() != 3 || !url.isValid())
        return false;
    bool ageKnown = false;
    const double age = parts.at(2).toDouble(&ageKnown);
    if (!ageKnown || age < 0 || age > kValidMs)
        return false;
    const QString kind = parts.at(0).toString();
    const QUrl asked = QUrl(parts.at(1).toString());
    if (!asked.isValid())
        return false;
    if (kind == QLatin1String("link"))
        return asked.toEncoded() == url.toEncoded();
    if (kind == QLatin1String("form"))
        return withoutQuery(asked).toEncoded() == withoutQuery(url).toEncoded();
    return false;
}

} // namespace WebActivationRecord
