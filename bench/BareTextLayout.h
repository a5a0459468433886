#pragma once

#include <QFont>
#include <QPointF>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

// The bare-library baseline of the chat's text layout: `layout` wrapped
// anywhere at `width`, lines 3 points apart, as the rows space them. Returns
// the height laid out.
inline double layOutBare(QTextLayout& layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + 3;
    }
    layout.endLayout();
    return y;
}

// The baseline of a list of rows: every text laid out bare in `font` at
// `width`; returns the summed height.
inline double layOutBareAll(const QStringList& texts, const QFont& font, double width)
{
    double height = 0;
    for (const QString& text : texts) {
        QTextLayout layout(text, font);
        height += layOutBare(layout, width);
    }
    return height;
}
