#pragma once

#include <QImage>
#include <QStringList>

// Reads the QR codes in a picture (a camera shot, an album photo).
// Runs on any thread; keeps no state.
class CompanyQrDecoder final {
public:
    CompanyQrDecoder() = delete;

    // The texts of the QR codes found, in the order the decoder reports
    // them; empty for a null picture or one without a readable code.
    static QStringList decode(const QImage& picture);
};
