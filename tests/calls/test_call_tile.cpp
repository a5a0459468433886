// The call screen's tile: participants by state, the add tile, the action bar's kinds.
#include "CallScreenTest.h"

#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIImage.h"
#include "ui/UINavigationController.h"
#include "ui/UIViewController.h"

#include <gtest/gtest.h>

namespace {

using CallTile = CallScreenTest;

// The whole table runs on one tile, so each row also proves that nothing lingers from the row
// before: "0" shows the sub text, and "1" right after it must hide it again.
TEST_F(CallTile, AParticipantShowsItsStateInPlaceOfThePicture)
{
    // "x" stands for a state the tile has no case for and expects the same result as "0". "1" and
    // "5" expect no state text at all, while "2" and "3" expect a text without the sub text.
    const struct {
        const char* type;
        const char* text; // "" when no state text shows
        bool sub;
    } cases[] = {{"0", "拨通中", true}, {"1", "", false}, {"2", "已挂断", false},
                 {"3", "失败", false},  {"5", "", false}, {"x", "拨通中", true}};
    UIAppTalkCollectionViewCell tile;
    tile.awakeFromNib();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        tile.updateDataTalkModel(phonePerson("王五", "137", c.type));
        EXPECT_EQ(tile.title->text(), QStringLiteral("王五"));
        // A hidden label counts as the empty string here, so a row with "" passes even if the
        // hidden label still holds an earlier text.
        EXPECT_EQ(tile.text->isHidden() ? QString() : tile.text->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(!tile.subText->isHidden(), c.sub);
    }
    // A state the server left out reads as being dialled too.
    tile.updateDataTalkModel(person({{"linker_type", "phone"}, {"name", "王五"}, {"mobile", "137"}}));
    EXPECT_EQ(tile.text->isHidden() ? QString() : tile.text->text(), QStringLiteral("拨通中"));
    EXPECT_FALSE(tile.subText->isHidden());
    EXPECT_FALSE(tile.subText->text().isEmpty());
    // While the state text shows there must be no picture under it.
    EXPECT_TRUE(tile.avatar->image().isNull());
    // One call checks two rules: an empty name is titled "...", and state "1" brings back the
    // picture that the dialled state had removed.
    tile.updateDataTalkModel(phonePerson("", "137", "1"));
    EXPECT_EQ(tile.title->text(), QStringLiteral("..."));
    EXPECT_FALSE(tile.avatar->image().isNull());
}

TEST_F(CallTile, TheAddTileAndTheActionBarKinds)
{
    UIAppTalkCollectionViewCell tile;
    tile.awakeFromNib();
    // A null model is what turns a tile into the add tile.
    tile.updateDataTalkModel(nullptr);
    EXPECT_EQ(tile.title->text(), QStringLiteral("添加人员"));
    tile.updateDataDic({}, UIAppTalkCollectionViewCell::kEnd);
    EXPECT_EQ(tile.title->text(), QStringLiteral("结束会议"));
    tile.updateDataDic({}, UIAppTalkCollectionViewCell::kEnded);
    EXPECT_EQ(tile.title->text(), QStringLiteral("已经结束"));
    tile.updateDataDic({}, UIAppTalkCollectionViewCell::kLeftBlank);
    EXPECT_EQ(tile.title->text(), QString());
    // A blank place still has a tile, made invisible through its alpha, so a later visible kind
    // has to raise the alpha again.
    EXPECT_DOUBLE_EQ(tile.alpha(), 0);
    // The title is already empty from kLeftBlank, so this checks that kind 3 puts none there.
    tile.updateDataDic({}, 3);
    EXPECT_EQ(tile.title->text(), QString());
}

TEST_F(CallTile, TheAddTileHasNoBorderAndATileReusedForAParticipantGetsItsBack)
{
    UIAppTalkCollectionViewCell tile;
    tile.awakeFromNib();
    // The border right after awakeFromNib is the baseline: the add tile has to take it away and a
    // participant has to get it back.
    EXPECT_DOUBLE_EQ(tile.avatar->borderWidth(), 1);
    tile.updateDataTalkModel(nullptr);
    EXPECT_DOUBLE_EQ(tile.avatar->borderWidth(), 0);
    EXPECT_EQ(tile.avatar->image().name(), QStringLiteral("btn_img_124_n"));
    EXPECT_EQ(tile.avatar->backgroundColor().alpha(), 0);
    EXPECT_TRUE(tile.text->isHidden());
    EXPECT_TRUE(tile.subText->isHidden());
    // Every round starts from an add tile and ends with one, so the width goes 0, 1, 0 for each
    // state and no round can pass on a border left by the round before.
    for (const char* state : {"0", "1", "2"}) {
        SCOPED_TRACE(state);
        tile.updateDataTalkModel(phonePerson("王五", "137", state));
        EXPECT_DOUBLE_EQ(tile.avatar->borderWidth(), 1);
        EXPECT_EQ(tile.avatar->borderColor(), QColor(0x1c, 0xbf, 0x9b));
        tile.updateDataTalkModel(nullptr);
        EXPECT_DOUBLE_EQ(tile.avatar->borderWidth(), 0);
    }
}

TEST_F(CallTile, KindsZeroAndAboveOnlyEmptyTheTile)
{
    // Each kind gets a fresh tile, since the first updateDataDic empties the very things the
    // second has to find filled.
    for (const int kind : {0, 5}) {
        SCOPED_TRACE(kind);
        UIAppTalkCollectionViewCell tile;
        tile.awakeFromNib();
        tile.updateDataTalkModel(phonePerson("王五", "137", "1"));
        ASSERT_FALSE(tile.avatar->image().isNull());
        // No single state fills everything: "1" gives a picture without state text, "0" gives the
        // texts without a picture. The tile is therefore put in state "0" and the picture set by
        // hand, so that picture, text and sub text are all there to be cleared.
        tile.updateDataTalkModel(phonePerson("王五", "137", "0"));
        tile.avatar->setImage(UIImage::imageNamed(QStringLiteral("avatar_default")));
        const QColor titleColour = tile.title->textColor();
        // The dictionary carries another title on purpose; the tile must ignore it and keep the
        // participant's name, colour, border and alpha.
        tile.updateDataDic({{"title", "别的"}}, kind);
        EXPECT_TRUE(tile.avatar->image().isNull());
        EXPECT_TRUE(tile.text->isHidden());
        EXPECT_TRUE(tile.subText->isHidden());
        EXPECT_EQ(tile.title->text(), QStringLiteral("王五"));
        EXPECT_EQ(tile.title->textColor(), titleColour);
        EXPECT_DOUBLE_EQ(tile.avatar->borderWidth(), 1);
        EXPECT_FALSE(tile.avatar->isHidden());
        EXPECT_DOUBLE_EQ(tile.alpha(), 1);
    }
}

TEST_F(CallTile, TheVisibleKindsShowATileThatLastHeldABlankPlace)
{
    // Both blank kinds are paired with both visible kinds, because a reused tile may come from
    // either side of the bar.
    const struct {
        int blank;
        int shown;
        const char* title;
        QColor fill;
        const char* icon;
    } cases[] = {
        {UIAppTalkCollectionViewCell::kLeftBlank, UIAppTalkCollectionViewCell::kEnd, "结束会议", QColor(0xff, 0x3a, 0x31),
         "icon_talk_hung_up"},
        {UIAppTalkCollectionViewCell::kRightBlank, UIAppTalkCollectionViewCell::kEnd, "结束会议",
         QColor(0xff, 0x3a, 0x31), "icon_talk_hung_up"},
        {UIAppTalkCollectionViewCell::kLeftBlank, UIAppTalkCollectionViewCell::kEnded, "已经结束",
         QColor(0x00, 0xc8, 0x50), "icon_talk_disconnect"},
        {UIAppTalkCollectionViewCell::kRightBlank, UIAppTalkCollectionViewCell::kEnded, "已经结束",
         QColor(0x00, 0xc8, 0x50), "icon_talk_disconnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blank) + " then " + std::to_string(c.shown));
        UIAppTalkCollectionViewCell tile;
        tile.awakeFromNib();
        tile.updateDataDic({}, c.blank);
        // These two are preconditions: had the blank kind not hidden the tile, the checks after
        // the next update would prove nothing about showing it again.
        ASSERT_DOUBLE_EQ(tile.alpha(), 0);
        ASSERT_TRUE(tile.avatar->isHidden());
        tile.updateDataDic({}, c.shown);
        EXPECT_DOUBLE_EQ(tile.alpha(), 1);
        EXPECT_FALSE(tile.avatar->isHidden());
        EXPECT_EQ(tile.title->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(tile.avatar->backgroundColor(), c.fill);
        EXPECT_EQ(tile.avatar->image().name(), QString::fromUtf8(c.icon));
        // The picture is made at the size it is shown, two pixels a point, so
        // it is drawn unscaled over the whole circle.
        EXPECT_EQ(tile.avatar->image().size(), tile.avatar->frame().size());
        EXPECT_EQ(tile.avatar->image().scale(), 2);
        EXPECT_EQ(tile.avatar->borderColor(), QColor(230, 230, 230));
        // The border colour is the same for both kinds, so only the width tells them apart: 0 for
        // kEnd and 1 for kEnded.
        EXPECT_DOUBLE_EQ(tile.avatar->borderWidth(), c.shown == UIAppTalkCollectionViewCell::kEnd ? 0 : 1);
        EXPECT_EQ(tile.title->textColor(), c.shown == UIAppTalkCollectionViewCell::kEnd ? QColor(Qt::white)
                                                                                       : QColor(0, 0, 0));
    }
}

// The ruled tiles as a person sees them: dialled, in the call, hung up, failed,
// the add tile, and the action bar during and after the call.
TEST_F(CallTile, TheRuledTilesReadAsAPersonSeesThem)
{
    // The call screen's own background under both rows.
    auto* board = new UIView(QRectF(0, 0, 320, 240));
    board->setBackgroundColor(QColor(0x03, 0x14, 0x2c));
    // "x" takes the place of "0" for the dialled tile, as an unknown state reads as being dialled.
    // Entry i belongs to the name at the same index below, so both arrays must keep the same
    // length as the loop.
    const char* states[] = {"x", "1", "2", "3"};
    const char* names[] = {"郑红", "王芳", "周一鸣", "李娜"};
    for (int i = 0; i < 4; ++i) {
        // The tiles are made with new because they must still exist when the page is drawn; a
        // local one would be destroyed at the end of each turn of the loop.
        auto* tile = new UIAppTalkCollectionViewCell;
        tile->awakeFromNib();
        tile->updateDataTalkModel(phonePerson(QString::fromUtf8(names[i]), "137", states[i]));
        // The tiles stand 62 apart, at x 10, 72, 134 and 196. The add tile continues the row at 10
        // + 4 * 62 = 258.
        tile->setFrame(QRectF(10 + i * 62, 10, UIAppTalkCollectionViewCell::kWidth, UIAppTalkCollectionViewCell::kHeight));
        board->addSubview(tile);
    }
    auto* add = new UIAppTalkCollectionViewCell;
    add->awakeFromNib();
    add->updateDataTalkModel(nullptr);
    add->setFrame(QRectF(258, 10, UIAppTalkCollectionViewCell::kWidth, UIAppTalkCollectionViewCell::kHeight));
    board->addSubview(add);
    auto* bar = new UIView(QRectF(0, 120, 320, 110));
    bar->setBackgroundColor(Qt::transparent);
    board->addSubview(bar);
    const int kinds[] = {UIAppTalkCollectionViewCell::kEnd, UIAppTalkCollectionViewCell::kEnded};
    for (int i = 0; i < 2; ++i) {
        auto* button = new UIAppTalkCollectionViewCell;
        button->awakeFromNib();
        // Each had shown a blank place first, as a reused tile may have.
        button->updateDataDic({}, i == 0 ? UIAppTalkCollectionViewCell::kLeftBlank : UIAppTalkCollectionViewCell::kRightBlank);
        button->updateDataDic({}, kinds[i]);
        // The frame is relative to the bar, which starts at 120 in the board: the buttons stand at
        // x 80 and 180, and at y 126 of the board.
        button->setFrame(QRectF(80 + i * 100, 6, UIAppTalkCollectionViewCell::kWidth, UIAppTalkCollectionViewCell::kHeight));
        bar->addSubview(button);
    }
    auto* page = new UIViewController;
    page->setTitle(QStringLiteral("多方通话"));
    page->view()->setBackgroundColor(Qt::white);
    board->setFrame(QRectF(0, 64, 320, 240));
    page->view()->addSubview(board);
    navigation()->pushViewController(page, false);
    // The result is not asserted, so if the push never settles the test goes on and the text
    // lookups below decide.
    pumpUntil([this] { return settled(); });
    pump(30);
    // The lookups go through the driver rather than the tiles, so they check what can be found on
    // the displayed page.
    EXPECT_TRUE(driver.findByText(QStringLiteral("拨通中")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("结束会议")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("已经结束")));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("call_tiles_ruled.png")).isEmpty());
}

} // namespace
