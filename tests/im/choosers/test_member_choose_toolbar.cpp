// The phone-book chooser's bar of chosen people: avatars join with the
// placeholder sliding on, and leave with a short fade while those to their
// right close the gap.
#include "ChooserTest.h"

#include "im/choosers/UIABContactsViewController.h"
#include "ui/UIImageView.h"

namespace {

QVariantMap person(const QString& mobile, const QString& name)
{
    // The image is the first character of the name, so "李四" carries "李".
    return {{"mobile", mobile}, {"name", name}, {"image", name.left(1)}};
}

class MemberChooseToolbar : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // The bar's own animations are what this suite watches.
        UIView::setAnimationsFinishImmediately(false);
        bar = new UIMemberChooseToolbar(QRectF(0, 0, 320, 49));
        rootScreen->view()->addSubview(bar);
        bar->defaultView->setHidden(false);
        // The first layout has to be done here, because a test reads the placeholder's x as its
        // starting point.
        window->layoutIfNeeded();
        pump(30);
    }
    QList<UIMemberChooseCollectionViewCell*> avatars() const
    {
        QList<UIMemberChooseCollectionViewCell*> out;
        for (UIView* view : bar->scrollView->subviews())
            if (auto* cell = qobject_cast<UIMemberChooseCollectionViewCell*>(view))
                out.append(cell);
        return out;
    }
    // Looks the avatar up by the exact mobile string it was added with. The slots begin at x 5, so
    // -1 can't be mistaken for a place.
    double xOf(const QString& mobile) const
    {
        for (UIMemberChooseCollectionViewCell* cell : avatars())
            if (cell->dataDic.value("mobile").toString() == mobile)
                return cell->frame().x();
        return -1;
    }

    QPointer<UIMemberChooseToolbar> bar;
};

TEST_F(MemberChooseToolbar, AnAvatarJoinsAtItsSlotAndThePlaceholderSlidesOn)
{
    const double start = bar->defaultView->frame().x();
    bar->addMember(person("13900000001", "李四"), 1);
    bar->addMember(person("13900000002", "王五"), 2);
    // Slots are 40 apart from x 5: the first avatar stands at 5, the second at 5 + 40 = 45. The
    // content is 120 wide, three steps of 40 for two avatars and the placeholder.
    EXPECT_EQ(xOf("13900000001"), 5);
    EXPECT_EQ(xOf("13900000002"), 45);
    EXPECT_EQ(bar->scrollView->contentSize(), QSizeF(120, 35));
    // The avatars have their frames at once, but the placeholder is animated, so its two steps of
    // 40 are waited for.
    ASSERT_TRUE(pumpUntil([&] { return bar->defaultView->frame().x() == start + 80; }));
    EXPECT_EQ(bar->defaultView->frame().y(), 5);
    // An empty record adds no avatar, even with a count of 3.
    bar->addMember({}, 3);
    EXPECT_EQ(avatars().size(), 2);
}

TEST_F(MemberChooseToolbar, ARemovedAvatarFadesOutWhileTheOthersCloseTheGap)
{
    bar->addMember(person("13900000001", "李四"), 1);
    bar->addMember(person("13900000002", "王五"), 2);
    bar->addMember(person("13900000003", "张三"), 3);
    pump(300);
    // The dashes are deliberate: the number is matched by its digits, so this removes the avatar
    // added as 13900000002.
    bar->removeMember(person("139-0000-0002", "王五"));
    // Out of the choice at once, still on screen while it fades.
    EXPECT_EQ(bar->shownMobiles(), (QStringList{"13900000001", "13900000003"}));
    EXPECT_EQ(avatars().size(), 3);
    ASSERT_TRUE(pumpUntil([&] { return avatars().size() == 2; }));
    EXPECT_EQ(xOf("13900000001"), 5);
    EXPECT_EQ(xOf("13900000003"), 45);
    // A number that isn't in the bar leaves it as it was; the pump gives a wrongly started fade
    // time to show.
    bar->removeMember(person("13700000000", "没有的人"));
    pump(300);
    EXPECT_EQ(bar->shownMobiles(), (QStringList{"13900000001", "13900000003"}));
}

} // namespace
