/*
 * Stores an error's description in userInfo and reads it back, with a fallback text.
 */
#include "foundation/Error.h"

Error Error::withDescription(const QString& domain, qint64 code, const QString& description)
{
    return Error(domain, code, QVariantMap{{QString::fromLatin1(kDescriptionKey), description}});
}

QString Error::localizedDescription() const
{
    const QString description = userInfo.value(QString::fromLatin1(kDescriptionKey)).toString();
    // A missing, non-text or empty description falls through: domain "Net", code 5 gives "Net
    // error 5".
    if (!description.isEmpty()) return description;
    return QStringLiteral("%1 error %2").arg(domain).arg(code);
}
