// The call screen's tile: participants by state, the add tile, the action bar's kinds.
#include "CallScreenTest.h"

#include "toolkit/UIAvatarImageView.h"

#include <gtest/gtest.h>

namespace {

using CallTile = CallScreenTest;

TEST_F(CallTile, AParticipantShowsItsStateInPlaceOfThePicture)
{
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
        EXPECT_EQ(tile.text->isHidden() ? QString() : tile.text->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(!tile.subText->isHidden(), c.sub);
    }
    tile.updateDataTalkModel(phonePerson("", "137", "1"));
    EXPECT_EQ(tile.title->text(), QStringLiteral("..."));
    EXPECT_FALSE(tile.avatar->image().isNull());
}

TEST_F(CallTile, TheAddTileAndTheActionBarKinds)
{
    UIAppTalkCollectionViewCell tile;
    tile.awakeFromNib();
    tile.updateDataTalkModel(nullptr);
    EXPECT_EQ(tile.title->text(), QStringLiteral("添加人员"));
    tile.updateDataDic({}, UIAppTalkCollectionViewCell::kEnd);
    EXPECT_EQ(tile.title->text(), QStringLiteral("结束会议"));
    tile.updateDataDic({}, UIAppTalkCollectionViewCell::kEnded);
    EXPECT_EQ(tile.title->text(), QStringLiteral("已经结束"));
    tile.updateDataDic({}, UIAppTalkCollectionViewCell::kLeftBlank);
    EXPECT_EQ(tile.title->text(), QString());
    EXPECT_DOUBLE_EQ(tile.alpha(), 0);
    tile.updateDataDic({}, 3);
    EXPECT_EQ(tile.title->text(), QString());
}

} // namespace
