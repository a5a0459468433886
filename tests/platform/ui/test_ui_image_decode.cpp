#include "CrmTest.h"
#include "ui/UIImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <cctype>

namespace {

// Pictures arrive as bytes whatever their kind (downloaded avatars and feed
// pictures, camera photos, files picked from the album): each decodes to its
// pixels, and bytes that are no picture, or a picture cut short, give none.

QByteArray encodedPicture(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        ADD_FAILURE() << format << ": " << qPrintable(writer.errorString());
    return bytes;
}

QImage filledPicture(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    QSize size;        // empty: no picture
    QColor colour;     // of the pixel at (1, 1) when there is one
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class UiImageDecodeTest : public CrmTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(UiImageDecodeTest, BytesGiveThePictureOrNone)
{
    const DecodeCase& c = GetParam();
    const UIImage image = UIImage::imageWithData(c.bytes, 2);
    if (c.size.isEmpty()) {
        EXPECT_TRUE(image.isNull());
        return;
    }
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.image().size(), c.size);
    EXPECT_EQ(image.size(), QSizeF(c.size) / 2);
    const QColor pixel = image.image().pixelColor(1, 1);
    // JPEG is lossy: near the colour written.
    EXPECT_NEAR(pixel.red(), c.colour.red(), 8);
    EXPECT_NEAR(pixel.green(), c.colour.green(), 8);
    EXPECT_NEAR(pixel.blue(), c.colour.blue(), 8);
}

// A GIF (Qt writes none): 1x1, red, a GIF87a file.
const QByteArray kRedGifBytes = QByteArray::fromBase64("R0lGODdhAQABAPAAAP8AAAAAACwAAAAAAQABAAACAkQBADs=");

std::vector<DecodeCase> pictureDecodeCases()
{
    const QByteArray png = encodedPicture(filledPicture(QSize(8, 6), Qt::blue), "png");
    return {
        {"png", png, QSize(8, 6), Qt::blue},
        {"jpeg", encodedPicture(filledPicture(QSize(16, 8), Qt::green), "jpeg"), QSize(16, 8), Qt::green},
        // Kinds the first bytes do not name are recognised by the reader.
        {"bmp", encodedPicture(filledPicture(QSize(4, 4), Qt::yellow), "bmp"), QSize(4, 4), Qt::yellow},
        {"ppm", encodedPicture(filledPicture(QSize(3, 5), Qt::magenta), "ppm"), QSize(3, 5), Qt::magenta},
        // A PNG's signature over the rest of a JPEG is no PNG.
        {"png signature on a jpeg", QByteArray("\x89PNG\r\n\x1a\n", 8) + encodedPicture(filledPicture(QSize(4, 4), Qt::red), "jpeg").mid(8),
         QSize(), QColor()},
        {"truncated png", png.left(png.size() / 2), QSize(), QColor()},
        {"png signature alone", png.left(8), QSize(), QColor()},
        {"jpeg start alone", QByteArray("\xff\xd8\xff", 3), QSize(), QColor()},
        {"text", QByteArray("not an image"), QSize(), QColor()},
        {"nothing", QByteArray(), QSize(), QColor()},
    };
}

INSTANTIATE_TEST_SUITE_P(Kinds, UiImageDecodeTest, ::testing::ValuesIn(pictureDecodeCases()),
                         [](const ::testing::TestParamInfo<DecodeCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(UiImageDecodeGif, GifDecodesToItsPixel)
{
    const UIImage image = UIImage::imageWithData(kRedGifBytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.image().size(), QSize(1, 1));
    EXPECT_EQ(image.image().pixelColor(0, 0), QColor(Qt::red));
}

} // namespace
