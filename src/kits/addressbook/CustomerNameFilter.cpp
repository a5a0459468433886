#include "kits/addressbook/CustomerNameFilter.h"

#include "records/ZQCustomerModel.h"

#include <algorithm>
#include <array>

namespace {

// Characters below this fold through the table below; ASCII among them
// folds to itself or its lower-case letter.
constexpr char16_t kTableEnd = 0x250;

// The fold of each Latin character on its own ("É" -> "e", "ß" -> "ss").
// None of them is a combining mark, and the fold drops every mark its
// decomposition brings, so a text of such characters folds character by
// character to what the whole text folds to.
struct LatinFolds {
    std::array<QString, kTableEnd> of;
    qsizetype longest = 1;   // units of the longest fold ("1⁄2" of "½")
};

const LatinFolds& latinFolds()
{
    static const LatinFolds folds = [] {
        LatinFolds table;
        for (char16_t unit = 0; unit < kTableEnd; ++unit) {
            table.of[unit] = CustomerNameFilter::folded(QString(QChar(unit)));
            table.longest = std::max(table.longest, table.of[unit].size());
        }
        return table;
    }();
    return folds;
}

// Folds `text` into `out` when every character folds on its own: Latin
// letters, signs and digits (through the table), and CJK ideographs (no
// decomposition, no case). Any other character needs the full fold; then
// false. Most names are such text, and this spares them a normalised copy
// per key typed.
bool foldPlainName(QStringView text, QString& out)
{
    const LatinFolds& table = latinFolds();
    out.resize(text.size() * table.longest);
    QChar* to = out.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            *to++ = QChar(unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit);
        } else if (unit < kTableEnd) {
            for (const QChar folded : table.of[unit])
                *to++ = folded;
        } else if (unit >= 0x4E00 && unit <= 0x9FFF) {
            *to++ = c;
        } else {
            return false;
        }
    }
    out.truncate(to - out.constData());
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

bool CustomerNameFilter::foldedContains(const QString& name, const QString& wanted, QString& scratch)
{
    return foldPlainName(name, scratch) ? scratch.contains(wanted) : folded(name).contains(wanted);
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
        if (foldedContains(name, wanted, plain))
            found.append(row);
    }
    return found;
}
