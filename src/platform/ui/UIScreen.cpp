/*
 * Answers questions about the one screen from Style constants and a few stored settings, and owns
 * access to the widget that displays it. Sizes are in points except the current mode, which is in
 * pixels; a snapshot is rendered by the display at the screen's scale.
 */
#include "ui/UIScreen.h"

#include "ui/ScreenDisplay.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"

#include <QCoreApplication>
#include <QPointer>

UIScreen& UIScreen::mainScreen()
{
    static UIScreen screen;
    return screen;
}

QRectF UIScreen::bounds() const { return QRectF(0, 0, Style::kScreenWidth, Style::kScreenHeight); }

QRectF UIScreen::applicationFrame() const
{
    const double top = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : Style::kStatusBarHeight;
    return QRectF(0, top, Style::kScreenWidth, Style::kScreenHeight - top);
}

double UIScreen::scale() const { return Style::kScreenScale; }

QSizeF UIScreen::currentModeSize() const
{
    // QSizeF counts as empty when either side is zero or less, so an override needs both sides
    // positive to take effect.
    return currentMode_.isEmpty() ? bounds().size() * scale() : currentMode_;
}

void UIScreen::setCurrentModeSize(const QSizeF& pixels) { currentMode_ = pixels; }

double UIScreen::brightness() const { return brightness_; }

void UIScreen::setBrightness(double brightness) { brightness_ = qBound(0.0, brightness, 1.0); }

ScreenDisplay& UIScreen::display()
{
    // Made on first use, after the QApplication exists; gone with it.
    static QPointer<ScreenDisplay> display;
    // Once the display is deleted the pointer is null, so no dangling reference is returned.
    if (!display) {
        display = new ScreenDisplay;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, display.data(), &QObject::deleteLater);
    }
    return *display;
}

QImage UIScreen::snapshot() { return display().snapshot(scale()); }
