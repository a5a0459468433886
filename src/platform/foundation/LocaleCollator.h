#pragma once

#include <QCollator>
#include <QLocale>
#include <optional>

// The collator of the user's locale as it is now, with the given case
// sensitivity. Opening one costs as much as sorting a few thousand names,
// so each thread keeps one per sensitivity, made again when the locale
// changes.
inline const QCollator& localeCollator(Qt::CaseSensitivity sensitivity)
{
    thread_local std::optional<QCollator> kept[2];
    std::optional<QCollator>& collator = kept[sensitivity == Qt::CaseSensitive ? 1 : 0];
    const QLocale locale;
    if (!collator || collator->locale() != locale) {
        collator.emplace(locale);
        collator->setCaseSensitivity(sensitivity);
    }
    return *collator;
}
