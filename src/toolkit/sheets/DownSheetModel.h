#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <optional>

// What one row of the bottom menu sheet looks like. Rows share their model
// with the cell that shows them (the default selected background is kept in
// the model once chosen).
struct DownSheetModel {
    QString icon;                           // image at the left; empty: unchanged
    QString icon_on;                        // image while selected; empty: unchanged
    QString title;
    std::optional<QColor> bgColor = QColor(Qt::transparent);   // inset background
    std::optional<QColor> selectBgColor;    // background while selected
    std::optional<QColor> titleColor;
    std::optional<QFont> titleFont;
    float topOff = 0;                       // gap above the inset background
    float bottomOff = 0;                    // gap below it; negative also draws a hairline
};

using DownSheetModelPtr = std::shared_ptr<DownSheetModel>;
