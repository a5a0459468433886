#pragma once

#include <QString>
#include <QVariantList>

// Filtering customers by name as the user types: a name matches when it
// contains the text, regardless of case and diacritics ("cafe" finds
// "Café"). An empty text or a missing name matches nothing.
namespace CustomerNameFilter {

// The text as compared: decomposed, without combining marks, case-folded.
QString folded(const QString& text);
// The rows (customer records) whose Name contains `text`, in order.
QVariantList filter(const QVariantList& rows, const QString& text);

} // namespace CustomerNameFilter
