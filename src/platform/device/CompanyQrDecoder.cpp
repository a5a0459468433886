/*
 * Turns a picture into the texts of its QR codes by running zbar over a grey copy of it. The zbar
 * functions are reached through a table of pointers filled once per process; decoding goes ahead
 * only if the whole table was bound. Each call then builds its own scanner and image, feeds them
 * the pixels and walks the symbols found, so calls share nothing but the table, which stays
 * unchanged once filled.
 */
#include "device/CompanyQrDecoder.h"

#include "foundation/LazyModule.h"

#include <zbar.h>

#include <memory>

namespace {

// The decoder's functions, from its library loaded the first time a picture
// is read.
struct Zbar {
    decltype(&zbar::zbar_image_scanner_create) zbar_image_scanner_create = nullptr;
    decltype(&zbar::zbar_image_scanner_destroy) zbar_image_scanner_destroy = nullptr;
    decltype(&zbar::zbar_image_scanner_set_config) zbar_image_scanner_set_config = nullptr;
    decltype(&zbar::zbar_image_create) zbar_image_create = nullptr;
    decltype(&zbar::zbar_image_destroy) zbar_image_destroy = nullptr;
    decltype(&zbar::zbar_image_set_format) zbar_image_set_format = nullptr;
    decltype(&zbar::zbar_image_set_size) zbar_image_set_size = nullptr;
    decltype(&zbar::zbar_image_set_data) zbar_image_set_data = nullptr;
    decltype(&zbar::zbar_scan_image) zbar_scan_image = nullptr;
    decltype(&zbar::zbar_image_first_symbol) zbar_image_first_symbol = nullptr;
    decltype(&zbar::zbar_symbol_next) zbar_symbol_next = nullptr;
    decltype(&zbar::zbar_symbol_get_data) zbar_symbol_get_data = nullptr;
    decltype(&zbar::zbar_symbol_get_data_length) zbar_symbol_get_data_length = nullptr;
    bool complete = false;
};

// The static local is initialised once even if several threads decode their first picture
// together; the others wait until the table is filled. A failed binding is kept as well, so it is
// not tried again in this run.
const Zbar& zbarLibrary()
{
    static const Zbar library = [] {
        Zbar z;
        const char* soname = "libzbar.so.0";
// The macro uses one word both as the member to fill and, through #name, as the symbol to look up,
// so each member must be spelled exactly like its zbar function.
#define CRM_BIND(name) LazyModule::bind(z.name, soname, #name)
        // The chain stops at the first symbol that fails to bind and leaves the later pointers
        // null, so no pointer may be called unless `complete` is true.
        z.complete = CRM_BIND(zbar_image_scanner_create) && CRM_BIND(zbar_image_scanner_destroy)
            && CRM_BIND(zbar_image_scanner_set_config) && CRM_BIND(zbar_image_create)
            && CRM_BIND(zbar_image_destroy) && CRM_BIND(zbar_image_set_format) && CRM_BIND(zbar_image_set_size)
            && CRM_BIND(zbar_image_set_data) && CRM_BIND(zbar_scan_image) && CRM_BIND(zbar_image_first_symbol)
            && CRM_BIND(zbar_symbol_next) && CRM_BIND(zbar_symbol_get_data)
            && CRM_BIND(zbar_symbol_get_data_length);
#undef CRM_BIND
        return z;
    }();
    return library;
}

} // namespace

QStringList CompanyQrDecoder::decode(const QImage& picture)
{
    QStringList texts;
    const Zbar& z = zbarLibrary();
    if (picture.isNull() || !z.complete)
        return texts;
    // The decoder reads 8-bit grey ("Y800") rows without padding.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    // QImage aligns each row to four bytes, so a picture 5 pixels wide has rows of 8 bytes.
    // Copying just `width` bytes per row drops the padding, which would otherwise shift every
    // following row.
    QByteArray pixels;
    pixels.reserve(width * height);
    for (int y = 0; y < height; ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), width);

    std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
        z.zbar_image_scanner_create(), z.zbar_image_scanner_destroy);
    // ZBAR_NONE addresses all symbologies: first everything is switched off, then QR alone is
    // switched on. In the other order the QR setting would be lost.
    z.zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    z.zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    // Declared after `pixels` and `scanner`, so it is destroyed before them on every return path.
    std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> image(z.zbar_image_create(),
                                                                             z.zbar_image_destroy);
    z.zbar_image_set_format(image.get(), zbar_fourcc('Y', '8', '0', '0'));
    z.zbar_image_set_size(image.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
    // `pixels` outlives the image; no cleanup handler is needed.
    z.zbar_image_set_data(image.get(), pixels.constData(), static_cast<unsigned long>(pixels.size()), nullptr);
    // Zero means no symbol was found and a negative result means the scan failed; both give an
    // empty list.
    if (z.zbar_scan_image(scanner.get(), image.get()) <= 0)
        return texts;
    for (const zbar::zbar_symbol_t* symbol = z.zbar_image_first_symbol(image.get()); symbol;
         symbol = z.zbar_symbol_next(symbol)) {
        // Passing the length keeps a text whole even if it contains a zero byte.
        texts.append(QString::fromUtf8(z.zbar_symbol_get_data(symbol),
                                       static_cast<qsizetype>(z.zbar_symbol_get_data_length(symbol))));
    }
    return texts;
}
