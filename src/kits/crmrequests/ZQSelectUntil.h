#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The Chinese texts (and icon names) of the CRM service's enumeration codes.
// Class operations only; a code outside a table gives the table's fallback:
// the empty text, or no text at all where the result is optional.
class ZQSelectUntil final {
public:
    ZQSelectUntil() = delete;

    static QString changRole(int code);
    static QString changeRelation(int code);
    static QString changeScale(int code);
    static QString changeSource(int code);
    // 0 to 6; nothing outside.
    static std::optional<QString> stringStage(int code);
    // 1 to 6; nothing outside.
    static std::optional<QString> changeTextTitle(int code);
    // The honour badge of a title earned in period `type` (1 week, 2 month,
    // 3 quarter, 4 year): title text, highlighted image name, image name.
    static QStringList stringTextTitleNum(int type, int hoonor);
    // The life-cycle kind: its text and icon name (two empty texts outside).
    static QStringList stringCycleNum(int code);
};
