/*
 * Hands a tapped name to the system as a web address or a phone call. Links are searched first and
 * the mobile matcher runs only when there are none, so a name with both never dials.
 */
#include "kits/timeline/TimelineNameLinks.h"

#include "kits/timeline/ILRegularExpressionManager.h"
#include "records/WXClickModel.h"
#include "ui/UIApplication.h"

#include <QUrl>

namespace TimelineNameLinks {

namespace {

// The 11 national digits of a matched mobile number ("(86)" dropped).
QString nationalDigits(const QString& match)
{
    // "(86)12345678901" gives 13 digits, of which the last 11 stay: 12345678901. Digits of other
    // scripts count as well and are rewritten as 0 to 9.
    QString digits;
    for (const QChar c : match) {
        if (c.isDigit())
            digits.append(QChar(u'0' + c.digitValue()));
    }
    return digits.right(11);
}

} // namespace

bool openLinkIn(const QString& name)
{
    const QVariantList links = ILRegularExpressionManager::matchWebLink(name);
    if (!links.isEmpty()) {
        QString link = ILRegularExpressionManager::readSpanEntry(links.first())->second->Name();
        // Without a scheme QUrl would report an empty one, and the check below would refuse the
        // address.
        if (link.startsWith(QStringLiteral("www"), Qt::CaseInsensitive))
            link.prepend(QStringLiteral("https://"));
        const QUrl url(link);
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            UIApplication::sharedApplication().openURL(url, UIApplication::URLKind::Web);
        // A link of another scheme opens nothing, yet still ends the search here.
        return true;
    }
    const QVariantList mobiles = ILRegularExpressionManager::matchMobileLink(name);
    if (!mobiles.isEmpty()) {
        const QString number =
            nationalDigits(ILRegularExpressionManager::readSpanEntry(mobiles.first())->second->Name());
        UIApplication::sharedApplication().openURL(QUrl(QStringLiteral("telprompt://%1").arg(number)),
                                                   UIApplication::URLKind::Phone);
        return true;
    }
    return false;
}

} // namespace TimelineNameLinks
