/*
 * Checks the picture helpers by the size and the single pixels of what they return: shrinking and
 * JPEG encoding for upload, tinting, stretchable caps, drawing from colours and paths, and turning
 * a picture upright. Sizes in points and sizes in pixels are kept apart throughout. Pictures that
 * the helpers draw come out at a screen scale of 2, so a position in the source is doubled before
 * its pixel is read, while upload pictures have one pixel per point.
 */
#include "CrmTest.h"
#include "toolkit/look/UIImageBriefingExtension.h"
#include "toolkit/look/UIImageCompress.h"
#include "toolkit/look/UIImageTintColor.h"
#include "ui/UIImage.h"

#include <QPainterPath>

namespace {

class ImageHelpersTest : public CrmTest {};

// The size is in pixels and the scale divides it into points: 200 pixels at scale 2 are 100
// points.
UIImage filled(const QSize& pixels, const QColor& color, qreal scale = 1)
{
    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(color);
    return UIImage(image, scale);
}

TEST_F(ImageHelpersTest, UploadSizeKeepsWithin640By1600)
{
    struct Case {
        QSizeF size;
        QSizeF upload;
    };
    // The ratio is kept and both limits hold. 1000 x 3000 brought to 640 wide would be 1920 high,
    // over 1600, so the height decides: 1000 x 1600 / 3000 = 533.333. A picture within both limits
    // is not enlarged.
    const Case cases[] = {
        {{4000, 3000}, {640, 480}},
        {{1000, 3000}, {533.333, 1600}},
        {{640, 1600}, {640, 1600}},
        {{320, 480}, {320, 480}},
        {{1280, 3200}, {640, 1600}},
        {{800, 100}, {640, 80}},
    };
    for (const Case& c : cases) {
        const QSizeF upload = UIImageCompress::uploadSize(c.size);
        EXPECT_NEAR(upload.width(), c.upload.width(), 0.01) << c.size.width() << "x" << c.size.height();
        EXPECT_NEAR(upload.height(), c.upload.height(), 0.01) << c.size.width() << "x" << c.size.height();
    }
}

TEST_F(ImageHelpersTest, SecondEncodingQualitySteps)
{
    // 51200 bytes is 50 KiB. Up to and including that length no second encoding is wanted; one
    // byte more asks for 0.97. The quality falls as the length grows and stays at 0.50 from 11
    // times the limit on.
    const std::pair<qsizetype, std::optional<float>> cases[] = {
        {51199, std::nullopt},
        {51200, std::nullopt},
        {51201, 0.97f},
        {2 * 51200, 0.95f},
        {3 * 51200, 0.90f},
        {4 * 51200, 0.87f},
        {5 * 51200, 0.82f},
        {6 * 51200, 0.78f},
        {7 * 51200, 0.73f},
        {8 * 51200, 0.68f},
        {9 * 51200, 0.63f},
        {10 * 51200, 0.58f},
        {11 * 51200, 0.50f},
        {40 * 51200, 0.50f},
    };
    for (const auto& [length, quality] : cases) {
        const std::optional<float> got = UIImageCompress::recompressionQuality(length);
        // An assertion rather than an expectation: it stops the test before an empty value could
        // be dereferenced below.
        ASSERT_EQ(got.has_value(), quality.has_value()) << length;
        if (quality) {
            EXPECT_NEAR(*got, *quality, 1e-6) << length;
        }
    }
}

TEST_F(ImageHelpersTest, CompressedPicturesHaveOnePixelPerPoint)
{
    struct Case {
        UIImage image;
        QSize pixels;
    };
    // The third picture has 200 pixels at scale 2, so it is 100 points wide and comes out with 100
    // pixels, although it is far below the limits.
    const Case cases[] = {
        {filled({4000, 3000}, Qt::red), {640, 480}},
        {filled({1000, 3000}, Qt::blue), {534, 1600}},   // 533.33 points, within a pixel
        {filled({200, 200}, Qt::green, 2), {100, 100}},
    };
    for (const Case& c : cases) {
        const QByteArray jpeg = UIImageCompress::compressImage(c.image);
        const QImage decoded = QImage::fromData(jpeg, "JPEG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(decoded.size(), c.pixels);
    }
    // A null picture gives empty data instead of a failure.
    EXPECT_TRUE(UIImageCompress::compressImage(UIImage()).isEmpty());
}

TEST_F(ImageHelpersTest, LargeEncodingsAreEncodedAgainAtLowerQuality)
{
    // Noise does not compress: the first encoding is far over 50 KiB.
    QImage noise(640, 640, QImage::Format_RGB32);
    // A fixed seed gives the same noise on each run. The unsigned 32-bit arithmetic wraps around
    // on overflow, which is well defined.
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed >> 8);
        }
    }
    const UIImage image(noise);
    const QByteArray first = image.jpegData(1.0);
    // Has to hold before going on: at 51200 bytes or less there is no second quality, and the
    // dereference below would have no value.
    ASSERT_GT(first.size(), 51200);
    const QByteArray compressed = UIImageCompress::compressImage(image);
    // The second encoding starts from the picture itself and not from the first JPEG, so equal
    // bytes are expected for the same quality.
    EXPECT_EQ(compressed, image.jpegData(*UIImageCompress::recompressionQuality(first.size())));
    EXPECT_LT(compressed.size(), first.size());
}

TEST_F(ImageHelpersTest, TintKeepsTheShape)
{
    // The left five columns are black and the rest is clear.
    QImage shape(10, 10, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            shape.setPixelColor(x, y, Qt::black);
    const UIImage tinted = UIImageTintColor::imageWithTintColor(UIImage(shape), QColor(28, 191, 155));
    EXPECT_EQ(tinted.image().size(), QSize(20, 20));   // screen scale
    // At double scale the black half covers columns 0 to 9, so column 2 must carry the tint and
    // column 15 must stay clear.
    EXPECT_EQ(tinted.image().pixelColor(2, 10).rgb(), QColor(28, 191, 155).rgb());
    EXPECT_EQ(tinted.image().pixelColor(15, 10).alpha(), 0);
    // The gradient changes the shade, so only the shape is checked here and not an exact colour.
    const UIImage shaded = UIImageTintColor::imageWithGradientTintColor(UIImage(shape), QColor(28, 191, 155));
    EXPECT_EQ(shaded.image().pixelColor(15, 10).alpha(), 0);
    EXPECT_GT(shaded.image().pixelColor(2, 10).alpha(), 0);
}

TEST_F(ImageHelpersTest, BriefingImageHelpers)
{
    // 10.7 points wide with a left cap of 3: 10.7 - 3 - 1 = 6.7 → 6.
    const UIImage wide = UIImage(QImage(107, 50, QImage::Format_ARGB32), 10).stretchableImage(3, 2);
    EXPECT_EQ(UIImageBriefingExtension::customRightCapWidth(wide), 6);
    // 50 pixels at scale 10 are 5 points, and with a top cap of 2 this leaves 5 - 2 - 1 = 2.
    EXPECT_EQ(UIImageBriefingExtension::customBottomCapHeight(wide), 2);
    EXPECT_TRUE(UIImageBriefingExtension::customIsStretchableImage(wide));

    const UIImage& clear = UIImageBriefingExtension::customClearImage();
    // Two calls return the same object, so the clear picture is made once and shared.
    EXPECT_EQ(&clear, &UIImageBriefingExtension::customClearImage());
    EXPECT_EQ(clear.size(), QSizeF(1, 1));
    EXPECT_EQ(clear.image().pixelColor(0, 0).alpha(), 0);

    const UIImage bar = UIImageBriefingExtension::customImageWithColor(Qt::red, QSizeF(30, 4));
    EXPECT_EQ(bar.size(), QSizeF(30, 4));
    // 30 x 4 points at scale 2 are 60 x 8 pixels, and (30, 4) lies in the middle.
    EXPECT_EQ(bar.image().size(), QSize(60, 8));
    EXPECT_EQ(bar.image().pixelColor(30, 4).rgb(), QColor(Qt::red).rgb());

    const UIImage resized = UIImageBriefingExtension::customImageByResizingToSize(bar, QSizeF(10, 10));
    EXPECT_EQ(resized.size(), QSizeF(10, 10));

    QPainterPath path;
    // The rectangle runs from (5, 5) to (15, 25). The picture is 20 x 30, which repeats the margin
    // of 5 on the right and at the bottom. Pixel (20, 30) is point (10, 15), inside the shape;
    // pixel (2, 2) lies in the margin.
    path.addRect(5, 5, 10, 20);
    const UIImage drawn = UIImageBriefingExtension::customImageWithBezierPath(path, std::nullopt, QColor(Qt::blue));
    EXPECT_EQ(drawn.size(), QSizeF(20, 30));
    EXPECT_EQ(drawn.image().pixelColor(20, 30).rgb(), QColor(Qt::blue).rgb());
    EXPECT_EQ(drawn.image().pixelColor(2, 2).alpha(), 0);
}

TEST_F(ImageHelpersTest, OrientationIsBakedIn)
{
    QImage pixels(4, 2, QImage::Format_ARGB32);
    pixels.fill(Qt::white);
    pixels.setPixelColor(0, 0, Qt::red);
    const UIImage up(pixels);
    // A picture that is already upright comes back equal to the one passed in.
    EXPECT_EQ(UIImageBriefingExtension::customImageWithOrientationNormalized(up), up);

    const UIImage right(pixels, 1, UIImage::Orientation::Right);
    const UIImage normal = UIImageBriefingExtension::customImageWithOrientationNormalized(right);
    // The pixels have been turned, from 4 x 2 to 2 x 4, so the orientation must now say Up;
    // otherwise the picture would be turned again when drawn.
    EXPECT_EQ(normal.orientation(), UIImage::Orientation::Up);
    EXPECT_EQ(normal.image().size(), QSize(2, 4));
    EXPECT_EQ(normal.scale(), 1);
}

TEST_F(ImageHelpersTest, SilhouetteInOneColour)
{
    QImage shape(4, 4, QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    // One opaque pixel at (1, 1). Doubled, it covers columns and rows 2 to 3, so (2, 2) is filled
    // with red whatever its old colour, and (6, 6), from source pixel (3, 3), stays clear.
    shape.setPixelColor(1, 1, Qt::yellow);
    const UIImage filledShape = UIImageBriefingExtension::customImageByFilledWithColor(UIImage(shape), Qt::red);
    EXPECT_EQ(filledShape.image().pixelColor(2, 2).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(filledShape.image().pixelColor(6, 6).alpha(), 0);
}

} // namespace
