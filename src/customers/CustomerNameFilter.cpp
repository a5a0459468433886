/*
 * Picks the rows whose customer name contains the search text, ignoring case and accents. The
 * filter folds the text once, folds each name the same way, and returns matching rows in their
 * given order.
 */
#include "customers/CustomerNameFilter.h"

#include "records/ZQCustomerModel.h"

QString CustomerNameFilter::folded(const QString& text)
{
    // Form KD splits "É" into "E" and a combining mark; the loop drops the mark and case folding
    // leaves "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

QVariantList CustomerNameFilter::filter(const QVariantList& rows, const QString& text)
{
    QVariantList found;
    const QString wanted = folded(text);
    // Every string contains the empty one, so without this exit an empty search would match every
    // named row.
    if (wanted.isEmpty())
        return found;
    for (const QVariant& row : rows) {
        const auto customer = recordCast<ZQPersonModel>(row);
        if (!customer || customer->Name().isEmpty())
            continue;
        if (folded(customer->Name()).contains(wanted))
            found.append(row);
    }
    return found;
}
