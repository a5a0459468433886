#include "device/CompanyQrDecoder.h"

#include <zbar.h>

#include <memory>

QStringList CompanyQrDecoder::decode(const QImage& picture)
{
    QStringList texts;
    if (picture.isNull())
        return texts;
    // The decoder reads 8-bit grey ("Y800") rows without padding.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    QByteArray pixels;
    pixels.reserve(width * height);
    for (int y = 0; y < height; ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), width);

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(zbar::zbar_image_create(),
                                                                             zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    // `pixels` outlives the image; no cleanup handler is needed.
    zbar::zbar_image_set_data(image.get(), pixels.constData(), static_cast<unsigned long>(pixels.size()), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), image.get()) <= 0)
        return texts;
    for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image.get()); symbol;
         symbol = zbar::zbar_symbol_next(symbol)) {
        texts.append(QString::fromUtf8(zbar::zbar_symbol_get_data(symbol),
                                       static_cast<qsizetype>(zbar::zbar_symbol_get_data_length(symbol))));
    }
    return texts;
}
