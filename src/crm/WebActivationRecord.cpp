#include "crm/WebActivationRecord.h"

#include <QVariantList>

namespace WebActivationRecord {

namespace {

// The record lives on the top window under a name of its own, not
// enumerable, so the page's scripts do not stumble on it.
constexpr const char* kInstall =
    "(function(){var w=window;if(Object.prototype.hasOwnProperty.call(w,'__crmActivation'))return true;"
    "var box={list:[]};Object.defineProperty(w,'__crmActivation',{value:box});"
    "function note(kind,url){box.list.push({kind:kind,url:String(url),at:Date.now()});"
    "if(box.list.length>16)box.list.shift();}"
    "w.addEventListener('click',function(e){var t=e.target;"
    "var a=t&&t.closest?t.closest('a[href],area[href]'):null;if(a)note('link',a.href);},true);"
    "w.addEventListener('submit',function(e){var f=e.target;if(f&&f.action!==undefined)note('form',f.action);},true);"
    "return true;})()";

constexpr const char* kTake =
    "(function(){var box=window.__crmActivation;if(!box)return [];var l=box.list;box.list=[];"
    "return l.map(function(r){return [r.kind,r.url,Date.now()-r.at];});})()";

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

QList<Activation> activations(const QVariant& taken, qint64 nowMs)
{
    QList<Activation> found;
    for (const QVariant& item : taken.toList()) {
        const QVariantList parts = item.toList();
        bool ageKnown = false;
        const double age = parts.value(2).toDouble(&ageKnown);
        const QUrl url(parts.value(1).toString());
        if (parts.size() != 3 || !ageKnown || age < 0 || !url.isValid())
            continue;
        found.append(Activation{parts.at(0).toString(), url, nowMs - qint64(age)});
    }
    return found;
}

bool vouchesFor(const Activation& activation, const QUrl& url, qint64 nowMs)
{
    if (!url.isValid() || nowMs - activation.atMs > kValidMs)
        return false;
    if (activation.kind == QLatin1String("link"))
        return activation.url.toEncoded() == url.toEncoded();
    if (activation.kind == QLatin1String("form"))
        return withoutQuery(activation.url).toEncoded() == withoutQuery(url).toEncoded();
    return false;
}

} // namespace WebActivationRecord
