#pragma once

#include <QImage>
#include <QPainter>
#include <QString>
#include <qrencode.h>

// A picture of `text` as a QR code on a white margin, `module` pixels a module.
inline QImage qrPicture(const QString& text, int module = 6)
{
    const QByteArray bytes = text.toUtf8();
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    const int margin = 4 * module;
    const int side = code->width * module + 2 * margin;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                painter.fillRect(margin + x * module, margin + y * module, module, module, Qt::black);
    painter.end();
    QRcode_free(code);
    return picture;
}

// A camera shot of the screen's size (points) with the codes drawn at the given places.
inline QImage cameraShot(const QList<QPair<QString, QPointF>>& codes, const QSize& size = QSize(320, 568), int module = 2)
{
    QImage shot(size, QImage::Format_RGB32);
    shot.fill(QColor(200, 200, 200));
    QPainter painter(&shot);
    for (const auto& [text, at] : codes)
        painter.drawImage(at, qrPicture(text, module));
    return shot;
}
