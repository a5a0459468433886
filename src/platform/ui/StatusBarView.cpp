/*
 * Paints the whole status bar by hand from the application's current state. Nothing of that state
 * is cached: a change signal only asks for a repaint, and paintEvent() reads style and network
 * activity afresh. Signal, carrier and battery level are constant drawings.
 */
#include "ui/StatusBarView.h"

#include "ui/Style.h"
#include "ui/UIApplication.h"

#include <QPainter>
#include <QTime>

StatusBarView::StatusBarView(QWidget* parent) : QWidget(parent)
{
    // Presses pass through to whatever lies below the bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // Handles the look only; ScreenDisplay shows and hides the bar on the same signal.
    connect(&UIApplication::sharedApplication(), &UIApplication::statusBarChanged, this,
            [this] { update(); });
}

void StatusBarView::setFixedTime(const QString& text)
{
    fixedTime_ = text;
    update();
}

void StatusBarView::paintEvent(QPaintEvent*)
{
    const UIApplication& app = UIApplication::sharedApplication();
    const QColor ink = app.statusBarStyle() == UIApplication::StatusBarStyle::LightContent
        ? Style::whiteColor() : Style::blackColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ink);
    const QRectF r = rect();

    // Signal dots and the carrier's name at the left, as a phone in China shows them.
    p.setBrush(ink);
    // Five dots 6.5 apart leave x at 38.5, from which the carrier name (41.5) and the spinner's
    // centre (100.5) are placed.
    double x = 6;
    for (int i = 0; i < 5; ++i, x += 6.5)
        p.drawEllipse(QRectF(x, r.center().y() - 2.75, 5.5, 5.5));
    p.setFont(Style::systemFont(12));
    p.drawText(QRectF(x + 3, 0, 80, r.height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("中国移动"));

    if (app.isNetworkActivityIndicatorVisible()) {
        // A small spinner after the carrier name.
        const QPointF c(x + 62, r.center().y());
        for (int i = 0; i < 8; ++i) {
            QColor spoke = ink;
            // Spokes grow from 0.25 opacity to about 0.91, which gives the fading tail.
            spoke.setAlphaF(0.25f + 0.75f * float(i) / 8.0f);
            p.setPen(QPen(spoke, 1.5, Qt::SolidLine, Qt::RoundCap));
            const QTransform t = QTransform().translate(c.x(), c.y()).rotate(45.0 * i);
            p.drawLine(t.map(QPointF(0, 2.5)), t.map(QPointF(0, 5.5)));
        }
        p.setPen(ink);
    }

    const QString time = fixedTime_.isEmpty() ? QTime::currentTime().toString(QStringLiteral("HH:mm")) : fixedTime_;
    p.setFont(Style::boldSystemFont(12));
    p.drawText(r, Qt::AlignCenter, time);

    // Battery at the right.
    const QRectF battery(r.right() - 31, r.center().y() - 5, 24, 10);
    // On a bar 320 wide the outline spans 289 to 313, leaving room for the terminal at 314 and, on
    // the left, the percentage ending at 286.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(battery, 2, 2);
    p.setBrush(ink);
    p.drawRect(QRectF(battery.right() + 1, battery.center().y() - 2, 1.5, 4));
    p.drawRoundedRect(battery.adjusted(1.5, 1.5, -1.5, -1.5), 1, 1);
    p.setFont(Style::systemFont(12));
    p.drawText(QRectF(battery.left() - 40, 0, 37, r.height()), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("100%"));
}
