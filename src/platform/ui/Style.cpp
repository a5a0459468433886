/*
 * Supplies the fixed colours and builds fonts and parsed colours on request. The functions keep no
 * state, so a call depends only on its arguments and, for named fonts, on the families installed.
 * The public font functions all end in makeFont(), which gives them the same fallback list and
 * size rule.
 */
#include "ui/Style.h"

#include <QFontDatabase>
#include <QHash>

QColor Style::themeColor() { return QColor(0x1c, 0xbf, 0x9b); }
QColor Style::titleColor() { return QColor(0x23, 0x18, 0x15); }
QColor Style::tabUnselectedColor() { return QColor(0x84, 0x84, 0x84); }

QColor Style::clearColor() { return QColor(0, 0, 0, 0); }
QColor Style::whiteColor() { return QColor(255, 255, 255); }
QColor Style::blackColor() { return QColor(0, 0, 0); }
QColor Style::grayColor() { return QColor(128, 128, 128); }
QColor Style::lightGrayColor() { return QColor(170, 170, 170); }
QColor Style::darkGrayColor() { return QColor(85, 85, 85); }
QColor Style::redColor() { return QColor(255, 0, 0); }
QColor Style::greenColor() { return QColor(0, 255, 0); }
QColor Style::blueColor() { return QColor(0, 0, 255); }
QColor Style::orangeColor() { return QColor(255, 128, 0); }
QColor Style::brownColor() { return QColor(153, 102, 51); }
QColor Style::magentaColor() { return QColor(255, 0, 255); }
QColor Style::yellowColor() { return QColor(255, 255, 0); }
QColor Style::purpleColor() { return QColor(128, 0, 128); }
QColor Style::systemTintColor() { return QColor(0, 122, 255); }
QColor Style::groupTableViewBackgroundColor() { return QColor(0xef, 0xef, 0xf4); }
QColor Style::separatorColor() { return QColor(0xc8, 0xc7, 0xcc); }
QColor Style::placeholderColor() { return QColor(0xc7, 0xc7, 0xcd); }
QColor Style::barBackgroundColor() { return QColor(0xf7, 0xf7, 0xf7); }
QColor Style::barShadowColor() { return QColor(0xb2, 0xb2, 0xb2); }
// Black at 102 / 255, which is 40% opacity.
QColor Style::dimmingColor() { return QColor(0, 0, 0, 102); }

QColor Style::colorFromHex(const QString& hex, double alpha)
{
    QString digits = hex.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // Text that is empty or holds a non-hex character ends here with an invalid colour; callers
    // can test isValid().
    if (!ok)
        return {};
    QColor color;
    // The digit count picks the format, so leading zeros matter. A single digit is widened by 17:
    // f becomes 255 and 8 becomes 136, the same as doubling the digit. "#1cbf9b" gives 28, 191,
    // 155. Any other length, such as four digits, is invalid.
    switch (digits.size()) {
    case 3:
        color = QColor(((value >> 8) & 0xf) * 17, ((value >> 4) & 0xf) * 17, (value & 0xf) * 17);
        break;
    case 6:
        color = QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
        break;
    case 8:
        // Here the text carries its own alpha in the last two digits, so the `alpha` argument is
        // ignored. QColor takes alpha last, matching the text's order.
        color = QColor((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
        return color;
    default:
        return {};
    }
    color.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    return color;
}

QColor Style::rgba(int r, int g, int b, double alpha)
{
    // Components are clamped first because QColor treats values outside 0-255 as an invalid
    // colour.
    QColor color(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
    color.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    return color;
}

QStringList Style::systemFontFamilies()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

namespace {

QFont makeFont(const QStringList& families, double pointSize, QFont::Weight weight, bool italic)
{
    QFont font;
    // Qt tries the families in order, so a glyph lacking in one can come from a later one.
    font.setFamilies(families);
    // One point is one logical pixel on this screen.
    font.setPixelSize(qMax(1, qRound(pointSize)));
    font.setWeight(weight);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QFont Style::systemFont(double pointSize)
{
    return makeFont(systemFontFamilies(), pointSize, QFont::Normal, false);
}

QFont Style::boldSystemFont(double pointSize)
{
    return makeFont(systemFontFamilies(), pointSize, QFont::Bold, false);
}

QFont Style::italicSystemFont(double pointSize)
{
    return makeFont(systemFontFamilies(), pointSize, QFont::Normal, true);
}

QFont Style::fontWithName(const QString& name, double pointSize)
{
    // "Family-Style" names: the style part carries weight and slant.
    const QString family = name.section(u'-', 0, 0);
    // Takes everything after the first dash, so "Arial-ItalicMT" gives "italicmt". A name without
    // a dash gives an empty style, hence normal weight and no slant.
    const QString styleName = name.section(u'-', 1).toLower();
    QFont::Weight weight = QFont::Normal;
    // The first match wins and matching is by substring: "SemiBold" counts as bold, "UltraLight"
    // as light. Slant is looked up apart, so "MediumItalic" yields both.
    if (styleName.contains(QLatin1String("bold")) || styleName.contains(QLatin1String("heavy")))
        weight = QFont::Bold;
    else if (styleName.contains(QLatin1String("medium")))
        weight = QFont::Medium;
    else if (styleName.contains(QLatin1String("light")) || styleName.contains(QLatin1String("thin")))
        weight = QFont::Light;
    const bool italic = styleName.contains(QLatin1String("italic")) || styleName.contains(QLatin1String("oblique"));
    QStringList families = systemFontFamilies();
    // The named family goes in front of the system ones only if installed, so Chinese text still
    // finds its glyphs further down the list.
    if (!family.isEmpty() && QFontDatabase::hasFamily(family))
        families.prepend(family);
    return makeFont(families, pointSize, weight, italic);
}
