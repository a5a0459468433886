#pragma once

#include <QString>
#include <QVariantList>

// Filtering customers by name as the user types: a name matches when it
// contains the text, regardless of case and diacritics ("cafe" finds
// "Café"). An empty text or a missing name matches nothing.
namespace CustomerNameFilter {

// The text as compared: decomposed, without combining marks, case-folded.
QString folded(const QString& text);
// Whether `name` contains `wanted` (a text already folded); `scratch` is
// reused from call to call so that plain names are folded without a copy.
bool foldedContains(const QString& name, const QString& wanted, QString& scratch);
// The rows (customer records) whose Name contains `text`, in order.
QVariantList filter(const QVariantList& rows, const QString& text);

} // namespace CustomerNameFilter
