// Draws the client's simple pictures (icons, button backgrounds, bars, guide
// pages) into resources/images/<name>@2x.png, two pixels per point.
//
//   crm-make-image <name> <width>x<height> <kind> <colour> [text] [text colour]
//
// kinds: fill (a plain rectangle), button (a rounded rectangle, the text
// centred), outline (a rounded outline, the text centred), icon (a tab or
// bar icon: a rounded outline with one or two characters), circle (a filled
// circle, the text centred), back (a "<" chevron), arrow (a small "v"),
// plus (a "+"), search (a magnifier), face (an emoticon; the text
// names the mouth: smile, laugh, sad, wow, flat, wink), guide (a full page: a soft vertical
// gradient with the text as a large title; "|" splits title and subtitle),
// level (a recording level band: the text colour fills the band, the colour
// draws a row of bars whose heights rise and fall with the frame number
// given as the text, 1 to 20), up (a small "^"), halves (a two-part switch: an outline in the
// colour, the half named by the text, "left" or "right", filled with it and
// the other with the text colour), next (a ">" chevron).
// Colours are hex texts ("1cbf9b"); "none" leaves the background clear.
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <cmath>
#include <cstdio>

namespace {

QColor colourOf(const QString& text, const QColor& fallback)
{
    if (text.isEmpty() || text == QLatin1String("none"))
        return fallback;
    return QColor(text.startsWith(QLatin1Char('#')) ? text : QLatin1Char('#') + text);
}

QFont fontOfSize(double pixels, bool bold = false)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

void usage()
{
    std::fprintf(stderr, "usage: crm-make-image <name> <w>x<h> <kind> <colour> [text] [text colour] [output folder]\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 4) {
        usage();
        return 2;
    }
    const QString name = args.at(0);
    const QStringList size = args.at(1).split(QLatin1Char('x'));
    const QString kind = args.at(2);
    const QColor colour = colourOf(args.at(3), Qt::transparent);
    const QString text = args.value(4);
    const QColor textColour = colourOf(args.value(5), Qt::white);
    const QString folder = args.value(6, QStringLiteral(CRM_IMAGES_DIR));
    if (size.size() != 2) {
        usage();
        return 2;
    }
    const int w = size.at(0).toInt() * 2;
    const int h = size.at(1).toInt() * 2;
    if (w <= 0 || h <= 0) {
        usage();
        return 2;
    }
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF all(0, 0, w, h);
    const double line = qMax(2.0, qMin(w, h) / 14.0);
    auto drawText = [&](const QRectF& box, double pixels, const QColor& c, bool bold = false) {
        if (text.isEmpty())
            return;
        p.setPen(c);
        p.setFont(fontOfSize(pixels, bold));
        p.drawText(box, Qt::AlignCenter, text);
    };
    if (kind == QLatin1String("fill")) {
        p.fillRect(all, colour);
        drawText(all, h * 0.45, textColour);
    } else if (kind == QLatin1String("button")) {
        QPainterPath path;
        path.addRoundedRect(all, qMin(h / 2.0, 10.0), qMin(h / 2.0, 10.0));
        p.fillPath(path, colour);
        drawText(all, h * 0.4, textColour);
    } else if (kind == QLatin1String("outline")) {
        p.setPen(QPen(colour, line / 2));
        p.drawRoundedRect(all.adjusted(line / 2, line / 2, -line / 2, -line / 2), 8, 8);
        drawText(all, h * 0.4, textColour.isValid() && args.size() > 5 ? textColour : colour);
    } else if (kind == QLatin1String("icon")) {
        const QRectF box = all.adjusted(w * 0.12, h * 0.12, -w * 0.12, -h * 0.12);
        p.setPen(QPen(colour, line));
        p.drawRoundedRect(box, box.width() * 0.25, box.height() * 0.25);
        drawText(box, box.height() * (text.size() > 1 ? 0.38 : 0.55), colour, true);
    } else if (kind == QLatin1String("circle")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(all.adjusted(1, 1, -1, -1));
        drawText(all, h * 0.42, textColour, true);
    } else if (kind == QLatin1String("face")) {
        // A round face; the text names the mouth: smile, laugh, sad, wow, flat, wink.
        p.setPen(QPen(colour.darker(140), line * 0.6));
        p.setBrush(colour);
        p.drawEllipse(all.adjusted(1, 1, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(textColour);
        const double eye = w * 0.09;
        p.drawEllipse(QPointF(w * 0.35, h * 0.4), eye, eye * (text == QLatin1String("wink") ? 0.3 : 1.2));
        p.drawEllipse(QPointF(w * 0.65, h * 0.4), eye, eye * 1.2);
        const QRectF mouth(w * 0.3, h * 0.45, w * 0.4, h * 0.3);
        p.setPen(QPen(textColour, line * 0.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (text == QLatin1String("laugh")) {
            p.setBrush(textColour);
            p.drawChord(mouth, 0, -180 * 16);
        } else if (text == QLatin1String("sad")) {
            p.drawArc(mouth.translated(0, h * 0.15), 30 * 16, 120 * 16);
        } else if (text == QLatin1String("wow")) {
            p.drawEllipse(QPointF(w * 0.5, h * 0.68), w * 0.08, h * 0.1);
        } else if (text == QLatin1String("flat")) {
            p.drawLine(QPointF(w * 0.35, h * 0.68), QPointF(w * 0.65, h * 0.68));
        } else {
            p.drawArc(mouth, -30 * 16, -120 * 16);
        }
    } else if (kind == QLatin1String("back")) {
        p.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(w * 0.62, h * 0.2), QPointF(w * 0.3, h * 0.5), QPointF(w * 0.62, h * 0.8)}));
    } else if (kind == QLatin1String("arrow")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(w * 0.15, h * 0.3), QPointF(w * 0.85, h * 0.3), QPointF(w * 0.5, h * 0.75)}));
    } else if (kind == QLatin1String("plus")) {
        p.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.5, h * 0.22), QPointF(w * 0.5, h * 0.78));
        p.drawLine(QPointF(w * 0.22, h * 0.5), QPointF(w * 0.78, h * 0.5));
    } else if (kind == QLatin1String("search")) {
        p.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap));
        const double r = qMin(w, h) * 0.26;
        p.drawEllipse(QPointF(w * 0.44, h * 0.44), r, r);
        p.drawLine(QPointF(w * 0.44 + r * 0.72, h * 0.44 + r * 0.72), QPointF(w * 0.8, h * 0.8));
    } else if (kind == QLatin1String("guide")) {
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, colour.lighter(130));
        gradient.setColorAt(1, colour);
        p.fillRect(all, gradient);
        const QStringList parts = text.split(QLatin1Char('|'));
        p.setPen(textColour);
        p.setFont(fontOfSize(w * 0.09, true));
        p.drawText(QRectF(0, h * 0.30, w, h * 0.12), Qt::AlignCenter, parts.value(0));
        p.setFont(fontOfSize(w * 0.045));
        p.drawText(QRectF(w * 0.1, h * 0.44, w * 0.8, h * 0.12), Qt::AlignCenter | Qt::TextWordWrap,
                   parts.value(1));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QPointF(w * 0.5, h * 0.70), w * 0.16, w * 0.16);
    } else if (kind == QLatin1String("level")) {
        p.fillRect(all, colourOf(args.value(5), Qt::transparent));
        const int frame = qBound(1, text.toInt(), 20);
        constexpr int kBars = 25;
        const double step = w * 0.6 / kBars;
        const double left = (w - step * kBars) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int i = 0; i < kBars; ++i) {
            // A wave moving along the band, louder in its middle.
            const double wave = 0.5 + 0.5 * std::sin((i + frame * 1.3) * 0.9) * std::cos((i - frame) * 0.23);
            const double middle = 1.0 - std::abs(i - (kBars - 1) / 2.0) / kBars;
            const double barHeight = qMax(h * 0.08, h * 0.8 * wave * middle);
            p.drawRoundedRect(QRectF(left + i * step + step * 0.2, (h - barHeight) / 2, step * 0.6, barHeight),
                              step * 0.3, step * 0.3);
        }
    } else if (kind == QLatin1String("up")) {
        // A small "^": the fold arrow of a text that can be folded back.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({QPointF(w * 0.15, h * 0.7), QPointF(w * 0.85, h * 0.7), QPointF(w * 0.5, h * 0.25)}));
    } else if (kind == QLatin1String("halves")) {
        // A two-part switch: a rounded outline in the colour with the half
        // the text names ("left" or "right") filled with it.
        const QRectF box = all.adjusted(line / 2, line / 2, -line / 2, -line / 2);
        const double radius = box.height() / 2;
        QPainterPath outline;
        outline.addRoundedRect(box, radius, radius);
        p.fillPath(outline, textColour);
        QPainterPath half;
        half.addRect(text == QLatin1String("right") ? QRectF(w / 2.0, 0, w / 2.0, h) : QRectF(0, 0, w / 2.0, h));
        p.fillPath(outline.intersected(half), colour);
        p.setPen(QPen(colour, line / 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    } else if (kind == QLatin1String("next")) {
        // A ">" chevron, the disclosure arrow of a row.
        p.setPen(QPen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(w * 0.38, h * 0.2), QPointF(w * 0.7, h * 0.5), QPointF(w * 0.38, h * 0.8)}));
    } else {
        std::fprintf(stderr, "unknown kind %s\n", qPrintable(kind));
        return 2;
    }
    p.end();
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral("@2x.png");
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
