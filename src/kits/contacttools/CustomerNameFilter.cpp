#include "kits/contacttools/CustomerNameFilter.h"

#include "records/ZQCustomerModel.h"

namespace {

// Folds `text` into `out` when every character folds on its own to itself or
// its lower-case ASCII letter: ASCII, and CJK ideographs (no decomposition, no
// case). Any other character needs the full fold; then false. Most names are
// such text, and this spares them a normalised copy per key typed.
bool foldPlainName(QStringView text, QString& out)
{
    out.resize(text.size());
    QChar* to = out.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80)
            *to++ = QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit);
        else if (unit >= 0x4E00 && unit <= 0x9FFF)
            *to++ = c;
        else
            return false;
    }
    return true;
}

// The person a list element holds, read without copying the shared pointer.
const ZQPersonModel* personOf(const QVariant& row)
{
    if (row.metaType() != QMetaType::fromType<RecordPtr>())
        return nullptr;
    return qobject_cast<const ZQPersonModel*>(static_cast<const RecordPtr*>(row.constData())->get());
}

} // namespace

QString CustomerNameFilter::folded(const QString& text)
{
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
    if (wanted.isEmpty())
        return found;
    QString plain;
    for (const QVariant& row : rows) {
        const ZQPersonModel* customer = personOf(row);
        if (!customer)
            continue;
        const QString name = customer->Name();
        if (name.isEmpty())
            continue;
        const bool matches = foldPlainName(name, plain) ? plain.contains(wanted) : folded(name).contains(wanted);
        if (matches)
            found.append(row);
    }
    return found;
}
