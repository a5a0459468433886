#include "briefing/SizeUtil.h"

#include "ui/TextMeasure.h"

#include <QStringList>

namespace {

const QStringList& briefingKindTexts()
{
    static const QStringList texts = {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month"),
                                      QStringLiteral("year")};
    return texts;
}

} // namespace

QString SizeUtil::setBriefingType(qint64 type)
{
    return type >= 1 && type <= 3 ? briefingKindTexts().at(int(type)) : briefingKindTexts().first();
}

qint64 SizeUtil::setBriefingTypeStr(const QString& type) { return qMax(qsizetype(0), briefingKindTexts().indexOf(type)); }

QSizeF SizeUtil::getTheSizeWithString(const QString& text, const QFont& font, const QSizeF& maxSize)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QSizeF size = TextMeasure::boundingSize(text, font, QSizeF(maxSize.width(), 0));
    return QSizeF(size.width(), maxSize.height() > 0 ? qMin(size.height(), maxSize.height()) : size.height());
}
