#include "crm/WebActivationRecord.h"

#include <QVariantList>
#include <cmath>

namespace WebActivationRecord {

namespace {

// The record lives on the top window of the view's own script world, which
// the page's scripts can neither see nor define beforehand; the listeners
// there run before any of the page's (they are added when the document is
// created). A form's address is read through the form's own prototype, so
// that a field named "action" or "method" does not stand for it, and a
// button's formaction and formmethod count as the engine counts them. A GET
// form's fields are known only once the engine has gathered them for the
// submission (the "formdata" event that follows "submit"); its record names
// the address the engine then asks for: the action with its query replaced
// by the fields, its fragment kept.
constexpr const char* kInstall =
    "(function(){var w=window;if(Object.prototype.hasOwnProperty.call(w,'__crmActivation'))return true;"
    "var box={list:[]};Object.defineProperty(w,'__crmActivation',{value:box});"
    "var F=HTMLFormElement.prototype;"
    "function own(f,n){return Object.getOwnPropertyDescriptor(F,n).get.call(f);}"
    "function note(r){r.at=Date.now();box.list.push(r);if(box.list.length>16)box.list.shift();}"
    "function query(d){var p=new URLSearchParams();"
    "d.forEach(function(v,k){p.append(k,typeof v==='string'?v:v.name);});return p.toString();}"
    "function withQuery(u,q){var h=u.indexOf('#');var tail=h<0?'':u.slice(h);var b=h<0?u:u.slice(0,h);"
    "var i=b.indexOf('?');if(i>=0)b=b.slice(0,i);return b+'?'+q+tail;}"
    "w.addEventListener('click',function(e){var t=e.target;"
    "var a=t&&t.closest?t.closest('a[href],area[href]'):null;if(a)note({kind:'link',url:String(a.href)});},true);"
    "w.addEventListener('submit',function(e){var f=e.target;if(!(f instanceof HTMLFormElement))return;"
    "var s=e.submitter;"
    "var action=s&&s.hasAttribute('formaction')?s.formAction:own(f,'action');"
    "var method=s&&s.hasAttribute('formmethod')?s.formMethod:own(f,'method');"
    "note({kind:'form',url:String(action),get:String(method).toLowerCase()==='get',form:f});},true);"
    "w.addEventListener('formdata',function(e){for(var i=box.list.length-1;i>=0;--i){var r=box.list[i];"
    "if(r.form===e.target){r.data=e.formData;return;}}},true);"
    "box.take=function(){var l=box.list;box.list=[];var now=Date.now();var out=[];"
    "l.forEach(function(r){var u=r.url;if(r.get){if(!r.data)return;u=withQuery(u,query(r.data));}"
    "out.push([r.kind,u,now-r.at]);});return out;};"
    "return true;})()";

constexpr const char* kTake = "(function(){var box=window.__crmActivation;return box?box.take():[];})()";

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
        // An age the record cannot have (not a number, infinite, negative)
        // or one past the record's validity vouches for nothing.
        if (parts.size() != 3 || !ageKnown || !std::isfinite(age) || age < 0 || age > kValidMs || !url.isValid())
            continue;
        found.append(Activation{parts.at(0).toString(), url, nowMs - qint64(age)});
    }
    return found;
}

bool vouchesFor(const Activation& activation, const QUrl& url, qint64 nowMs)
{
    if (!url.isValid() || nowMs - activation.atMs > kValidMs)
        return false;
    if (activation.kind != QLatin1String("link") && activation.kind != QLatin1String("form"))
        return false;
    return activation.url.toEncoded() == url.toEncoded();
}

} // namespace WebActivationRecord
