#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

// Named colours, fonts and metrics of the client. Screens use these instead of
// literal colours and fonts. Sizes are in points (1 point = 1 logical pixel).
class Style final {
public:
    // --- Metrics of the phone screen the client is laid out for.
    static constexpr double kScreenWidth = 320;
    static constexpr double kScreenHeight = 568;
    static constexpr double kScreenScale = 2;
    static constexpr double kStatusBarHeight = 20;
    static constexpr double kNavigationBarHeight = 44;
    static constexpr double kTopBarsHeight = kStatusBarHeight + kNavigationBarHeight; // 64
    static constexpr double kTabBarHeight = 49;
    static constexpr double kKeyboardHeight = 216;
    static constexpr double kSystemFontSize = 17;

    // --- Colours of the client.
    static QColor themeColor();          // "#1cbf9b"
    static QColor titleColor();          // "#231815"
    static QColor tabUnselectedColor();  // "#848484"

    // --- The platform's stock colours.
    static QColor clearColor();
    static QColor whiteColor();
    static QColor blackColor();
    static QColor grayColor();           // 50% grey
    static QColor lightGrayColor();      // 67% grey
    static QColor darkGrayColor();       // 33% grey
    static QColor redColor();
    static QColor greenColor();
    static QColor blueColor();
    static QColor orangeColor();
    static QColor brownColor();          // (0.6, 0.4, 0.2)
    static QColor magentaColor();        // (1, 0, 1)
    static QColor yellowColor();         // (1, 1, 0)
    static QColor purpleColor();         // (0.5, 0, 0.5)
    static QColor systemTintColor();     // the default tint of buttons and bars
    static QColor groupTableViewBackgroundColor();
    static QColor separatorColor();
    static QColor placeholderColor();
    static QColor barBackgroundColor();  // default navigation and tab bar background
    static QColor barShadowColor();      // hairline under a navigation bar / over a tab bar
    static QColor dimmingColor();        // behind alerts, sheets and dimmed HUDs

    // A colour from "#rgb", "#rrggbb" or "#rrggbbaa" text (with or without '#');
    // an invalid text gives an invalid QColor.
    static QColor colorFromHex(const QString& hex, double alpha = 1.0);
    // A colour from 0-255 components and an alpha of 0-1.
    static QColor rgba(int r, int g, int b, double alpha = 1.0);

    // --- Fonts. The system font is a CJK-capable sans serif so Chinese renders.
    static QFont systemFont(double pointSize);
    static QFont boldSystemFont(double pointSize);
    static QFont italicSystemFont(double pointSize);
    // A font by the platform's font name ("Helvetica-Bold", "Arial-ItalicMT", ...):
    // family, weight and slant are taken from the name; unknown families fall back
    // to the system font with the named weight and slant.
    static QFont fontWithName(const QString& name, double pointSize);
    // The families tried in order for the system font.
    static QStringList systemFontFamilies();

private:
    Style() = delete;
};
