#pragma once

#include <QString>

// The pickers' string tables: application resources of our own texts
// (":/data/strings/<table>.json", one object of key to text). Formats take
// their numbers as %1, %2 in the order the caller gives them.
class PickerStrings final {
public:
    PickerStrings() = delete;

    // The text of `key` in `table`; the key itself when the table has none.
    static QString localizedString(const QString& table, const QString& key);
};
