// The deals' mark, one picture in two places: the deal form's name row and
// the profile's "我的生意" / "TA的生意" rows. It names deals (商), not a name,
// and is drawn for the larger of its places, so neither blows it up.
#include "../profile/ProfileAppTest.h"

#include "deals/ZQCreatBusiInputCell.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "profile/ZQProfileCell.h"
#include "profile/ZQProfileViewController.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UITableView.h"

#include "StrokeOverlap.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QString kMark = QStringLiteral("list_img_1");

// The strokes of a mark drawn in one colour on clear: the pixels of its
// glyph inside the rounded outline (the outline and the margin left out).
QImage glyphStrokes(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    const int inset = qRound(side * 0.24);
    QImage mask(side, side, QImage::Format_Grayscale8);
    mask.fill(Qt::black);
    for (int y = inset; y < side - inset; ++y)
        for (int x = inset; x < side - inset; ++x)
            if (image.pixelColor(x, y).alpha() > 128)
                mask.setPixel(x, y, qRgb(255, 255, 255));
    return mask;
}

// A mark of `side` pixels with `glyph`, as the row marks are drawn: a
// rounded outline inset by an eighth, the glyph bold in its middle.
QImage markWith(const QString& glyph, int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box =
        QRectF(0, 0, side, side).adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12);
    const QColor colour(0x1c, 0xbf, 0x9b);
    painter.setPen(QPen(colour, qMax(2.0, side / 14.0)));
    painter.drawRoundedRect(box, box.width() * 0.25, box.height() * 0.25);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qRound(box.height() * 0.55));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, glyph);
    painter.end();
    return picture;
}

class DealMark : public ProfileAppTest {
protected:
    // The deals row of `profile`'s menu (second of its second section),
    // scrolled into view, once it shows `title`.
    ZQProfileCell* dealsRow(ZQProfileViewController* profile, const QString& title)
    {
        profile->iTableView()->scrollToRowAtIndexPath(IndexPath(1, 1),
                                                      UITableView::ScrollPosition::Middle, false);
        if (!pumpUntil([&] { return driver.findByText(title) != nullptr; }))
            return nullptr;
        ZQProfileCell* row = nullptr;
        for (QWidget* w = driver.findByText(title); w && !row; w = w->parentWidget())
            row = qobject_cast<ZQProfileCell*>(w);
        return row;
    }
    // The mark shown by `icon`: named `kMark`, not blown up for its place,
    // and drawn as the deals' 商 rather than the old 名.
    static void expectDealsMark(UIImageView* icon)
    {
        ASSERT_NE(icon, nullptr);
        const UIImage& picture = icon->image();
        EXPECT_EQ(picture.name(), kMark);
        EXPECT_GE(picture.size().width(), icon->frame().width());
        EXPECT_GE(picture.size().height(), icon->frame().height());
        const int side = qRound(picture.size().width() * picture.scale());
        const QImage strokes = glyphStrokes(picture.image().scaled(side, side));
        const double asDeals =
            strokeOverlap(strokes, glyphStrokes(markWith(QStringLiteral("商"), side)));
        const double asName =
            strokeOverlap(strokes, glyphStrokes(markWith(QStringLiteral("名"), side)));
        EXPECT_GT(asDeals, 0.5) << asDeals;
        EXPECT_GT(asDeals, asName + 0.2) << asDeals << " " << asName;
    }
};

TEST_F(DealMark, TheProfilesDealsRowsShowTheDealsMarkAtTheirSize)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ZQProfileCell* own = dealsRow(me, QStringLiteral("我的生意"));
    ASSERT_NE(own, nullptr);
    expectDealsMark(own->iPicIV());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-mark-profile-own.png")).isEmpty());

    ZQProfileViewController* colleague = pushProfile(kColleague);
    ASSERT_NE(colleague, nullptr);
    ZQProfileCell* theirs = dealsRow(colleague, QStringLiteral("TA的生意"));
    ASSERT_NE(theirs, nullptr);
    expectDealsMark(theirs->iPicIV());
    EXPECT_FALSE(
        ScreenDriver::screenshot(QStringLiteral("deal-mark-profile-colleague.png")).isEmpty());
}

TEST_F(DealMark, TheDealFormsNameRowShowsTheSameMarkAsLargeAsItsNeighbours)
{
    auto* form =
        makeForMeTab<ZQCreatBusiInputViewController>(ZQCreatBusiInputViewController::kResourceName);
    ASSERT_NE(form, nullptr);
    pushOnMeTab(form);
    ASSERT_TRUE(pumpUntil(
        [&] { return form->iTableView()->cellForRowAtIndexPath(IndexPath(0, 1)) != nullptr; }));
    pump(50);
    auto* name = qobject_cast<ZQCreatBusiInputCell*>(
        form->iTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    auto* customer = qobject_cast<ZQCreatBusiInputCell*>(
        form->iTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(customer, nullptr);
    expectDealsMark(name->iPicIV());
    EXPECT_EQ(customer->iPicIV()->image().name(), QStringLiteral("list_img_2"));
    // The name row's mark sits in the same 18-point place as the customer row's.
    EXPECT_EQ(name->iPicIV()->frame(), customer->iPicIV()->frame());
    EXPECT_DOUBLE_EQ(name->iPicIV()->frame().width(), 18);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("deal-mark-form.png")).isEmpty());
}

} // namespace
