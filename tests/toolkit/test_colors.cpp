#include "CrmTest.h"
#include "toolkit/base/UIToolUtil.h"
#include "toolkit/look/ColorParsing.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/look/UIColorHex.h"
#include "toolkit/look/UIColorRGBA.h"

#include <optional>

namespace {

const QColor kTheme = QColor::fromRgb(28, 191, 155);
const QColor kWhite = QColor::fromRgb(255, 255, 255);
const QColor kBlack = QColor::fromRgb(0, 0, 0);

// What each helper gives for one text (nullopt: no colour).
struct HexCase {
    const char* text;
    std::optional<QColor> extension;   // screen framework: "0X" and "#", none
    std::optional<QColor> hex;         // messenger: "0X" and "#", none
    QColor rgba;                       // every screen: "0X" and "#", black
    QColor toolUtil;                   // tool helpers: "#" only, white
};

std::string rgbText(const std::optional<QColor>& color)
{
    if (!color)
        return "none";
    return QStringLiteral("%1,%2,%3,%4")
        .arg(color->red())
        .arg(color->green())
        .arg(color->blue())
        .arg(color->alphaF())
        .toStdString();
}

class HexColors : public CrmTest, public ::testing::WithParamInterface<HexCase> {};

TEST_P(HexColors, EachHelperKeepsItsPrefixesAndInvalidAnswer)
{
    const HexCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(rgbText(UIColorExtension::colorWithHexString(text)), rgbText(c.extension));
    EXPECT_EQ(rgbText(UIColorHex::colorWithHexStr(text)), rgbText(c.hex));
    EXPECT_EQ(rgbText(UIColorRGBA::colorWithHexStringToColor(text)), rgbText(c.rgba));
    EXPECT_EQ(rgbText(UIToolUtil::colorWithHexString(text)), rgbText(c.toolUtil));
}

const std::nullopt_t kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Texts, HexColors,
    ::testing::Values(
        HexCase{"#1cbf9b", kTheme, kTheme, kTheme, kTheme},
        HexCase{"1cbf9b", kTheme, kTheme, kTheme, kTheme},
        HexCase{"1CBF9B", kTheme, kTheme, kTheme, kTheme},
        HexCase{" 1cbf9b\n", kTheme, kTheme, kTheme, kTheme},
        HexCase{"  #1CBF9B  ", kTheme, kTheme, kTheme, kTheme},
        // "0X" is a prefix for all but the tool helpers, which only drop "#".
        HexCase{"0x1cbf9b", kTheme, kTheme, kTheme, kWhite},
        HexCase{"0X#1cbf9b", kTheme, kTheme, kTheme, kWhite},
        // "0X" is tested before "#": "#0X..." keeps its "0X".
        HexCase{"#0X1CBF9B", kNone, kNone, kBlack, kWhite},
        HexCase{"#1cbf9", kNone, kNone, kBlack, kWhite},
        HexCase{"1cbf9", kNone, kNone, kBlack, kWhite},
        HexCase{"#fff", kNone, kNone, kBlack, kWhite},
        HexCase{"12345", kNone, kNone, kBlack, kWhite},
        HexCase{"#1234567", kNone, kNone, kBlack, kWhite},
        HexCase{"#1cbf9b00", kNone, kNone, kBlack, kWhite},
        HexCase{"", kNone, kNone, kBlack, kWhite},
        // A pair is read from its leading hex digits.
        HexCase{"#1G0000", QColor::fromRgb(1, 0, 0), QColor::fromRgb(1, 0, 0), QColor::fromRgb(1, 0, 0),
                QColor::fromRgb(1, 0, 0)},
        HexCase{"#GG0000", kBlack, kBlack, kBlack, kBlack}));

TEST(ColorComponents, TakeComponentsOf255AndTheAlphaAsGiven)
{
    const QColor red = UIColorRGBA::colorWith255Red(255, 0, 0, 0.5);
    EXPECT_EQ(red.red(), 255);
    EXPECT_NEAR(red.alphaF(), 0.5, 1e-4);
    EXPECT_EQ(UIColorExtension::colorWith255Red(28, 191, 155, 1), kTheme);
    EXPECT_EQ(UIColorRGBA::colorWith255White(170, 1), QColor::fromRgb(170, 170, 170));
    EXPECT_DOUBLE_EQ(UIColorRGBA::covert(51), 0.2);
    // An alpha beyond 1 draws fully opaque.
    const QColor opaque = UIColorRGBA::colorWith255Red(0, 0, 255, 255);
    EXPECT_TRUE(opaque.isValid());
    EXPECT_DOUBLE_EQ(opaque.alphaF(), 1.0);
}

} // namespace
