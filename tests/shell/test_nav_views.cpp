/*
 * Puts the row list, title button, search bar, count badge and dropdown menu under rootView() and
 * checks their frames, pictures, colours and reactions to touches. Expected sizes are mostly
 * worked out from the loaded pictures and from TextMeasure, so the tests need the real image
 * resources and follow the font in use. The row list and the dropdown menu leave the screen when
 * used but are destroyed later, so tests watch them through a QPointer and call flushDeletes()
 * before expecting null. The last test lays all five out together for one screenshot.
 */
#include "../platform/ui/UiScreenTest.h"
#include "shell/ZQBadgeButton.h"
#include "shell/ZQDropdownMenu.h"
#include "shell/ZQNavChooseView.h"
#include "shell/ZQSearchBar.h"
#include "shell/ZQTitleButton.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPointer>
#include <limits>

namespace {

class NavViews : public UiScreenTest {
protected:
    // Collects only the direct subviews that are buttons; labels, image views and buttons nested
    // deeper are left out.
    static QList<UIButton*> rowsOf(UIView* view)
    {
        QList<UIButton*> rows;
        for (UIView* v : view->subviews()) {
            if (auto* b = qobject_cast<UIButton*>(v))
                rows.append(b);
        }
        // Sorting by tag makes the result independent of subview order, so rows[i] can be compared
        // with titles[i]. Tags have to differ, because std::sort gives equal ones no fixed order.
        std::sort(rows.begin(), rows.end(), [](UIButton* a, UIButton* b) { return a->tag() < b->tag(); });
        return rows;
    }
    QPointF onScreen(UIView* view, const QPointF& point) { return view->convertPointToView(point, nullptr); }
};

// Closes a menu the test left open, so no later test touches it.
class MenuCleanup final {
public:
    explicit MenuCleanup(ZQDropdownMenu* menu) : menu_(menu) {}
    // The QPointer turns null if the menu has already been destroyed after a dismissal, and
    // deleting null does nothing, so this works on both the normal path and an early return from a
    // failed ASSERT.
    ~MenuCleanup() { delete menu_.data(); }

private:
    QPointer<ZQDropdownMenu> menu_;
};

// Keeps the callbacks in the order they arrive, so a test can check both the sequence and that
// nothing was reported twice.
class MenuLog final : public ZQDropdownMenuDelegate {
public:
    QStringList events;
    void dropdownMenuDidShow(ZQDropdownMenu*) override { events << QStringLiteral("show"); }
    void dropdownMenuDidDismiss(ZQDropdownMenu*) override { events << QStringLiteral("dismiss"); }
};

TEST_F(NavViews, ChooseViewRowsFillTheBottomOfItsPicture)
{
    // The zero size is deliberate: choosing the type sizes the view from its picture, and only the
    // origin given here survives.
    auto* list = new ZQNavChooseView(QRectF(170, 0, 0, 0), rootView());
    EXPECT_TRUE(list->isUserInteractionEnabled());
    list->setIChooseType(3);
    const QSizeF picture = UIImage::imageNamed(QStringLiteral("bg_img_15")).size();
    // The view is 20 points wider than its picture and exactly as high.
    EXPECT_EQ(list->frame(), QRectF(170, 0, picture.width() + 20, picture.height()));
    // The cap sits at half the width, rounded down, with none vertically: the picture may stretch
    // sideways but is not capped for stretching in height.
    EXPECT_EQ(list->image().leftCapWidth(), int(picture.width() / 2));
    EXPECT_EQ(list->image().topCapHeight(), 0);

    const QStringList titles{QStringLiteral("编辑客户"), QStringLiteral("创建生意"), QStringLiteral("创建联系人")};
    list->setIAllArray(titles);
    EXPECT_EQ(list->iNomalColor(), Style::whiteColor());   // the default is kept
    EXPECT_EQ(list->iHeiLightColor(), Style::whiteColor());
    const QList<UIButton*> rows = rowsOf(list);
    ASSERT_EQ(rows.size(), 3);
    const double h = list->frame().height();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Rows are 40 points high and stacked up from the bottom edge. With three rows the picture
        // is 130 high, so they start at 10, 50 and 90, which leaves the top 10 points free.
        EXPECT_EQ(rows[i]->frame(), QRectF(0, h - (3 - i) * 40, list->frame().width(), 40));
        EXPECT_EQ(rows[i]->currentTitle(), titles[i]);
        EXPECT_EQ(rows[i]->titleColorForState(UIControl::StateNormal), Style::whiteColor());
        EXPECT_EQ(rows[i]->titleLabel()->font().pointSizeF(), Style::systemFont(15).pointSizeF());
    }
    EXPECT_EQ(rows.last()->frame().bottom(), h);

    // Starts at -1 because 0 is a valid row index; a callback that never ran would otherwise look
    // like a tap on the first row.
    qint64 picked = -1;
    QString pickedTitle;
    list->setBackSelectNum([&](qint64 index, const QString& title) {
        picked = index;
        pickedTitle = title;
    });
    // The tap makes the list close itself, so from here on the raw pointer must not be used; the
    // guard tells when the object is really gone.
    QPointer<ZQNavChooseView> guard(list);
    ASSERT_TRUE(driver().tap(QStringLiteral("创建生意")));
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(pickedTitle, QStringLiteral("创建生意"));
    // Checked before flushDeletes(): the rows must vanish from the screen at once, even though the
    // object itself is destroyed later.
    EXPECT_EQ(driver().findByText(QStringLiteral("编辑客户")), nullptr);   // gone
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(NavViews, ChooseViewWithoutCallbackOnlyCloses)
{
    auto* list = new ZQNavChooseView(QRectF(170, 0, 0, 0), rootView());
    // Colours are set before the titles, so the rows carry them from the start. The two differ
    // here, which shows that the normal and highlighted states are not mixed up.
    list->setINomalColor(Style::blackColor());
    list->setIHeiLightColor(Style::themeColor());
    list->setIChooseType(2);
    list->setIAllArray({QStringLiteral("编辑回款"), QStringLiteral("删除回款")});
    EXPECT_EQ(rowsOf(list).first()->titleColorForState(UIControl::StateNormal), Style::blackColor());
    EXPECT_EQ(rowsOf(list).first()->titleColorForState(UIControl::StateHighlighted), Style::themeColor());
    // No callback was set, so the tap has nobody to report to; it must still close the list.
    ASSERT_TRUE(driver().tap(QStringLiteral("删除回款")));
    EXPECT_EQ(driver().findByText(QStringLiteral("编辑回款")), nullptr);
}

TEST_F(NavViews, ChooseViewPicturePerRowCount)
{
    struct Case {
        quint64 type;
        const char* picture;
    };
    // Types 1 to 5 each have a picture. The values just outside that range, 0 and 6, give an empty
    // name.
    for (const Case& c : {Case{1, "bg_img_one"}, Case{2, "bg_img_2"}, Case{3, "bg_img_15"}, Case{4, "bg_img_four"},
                          Case{5, "bg_img_1"}, Case{0, ""}, Case{6, ""}}) {
        SCOPED_TRACE(c.type);
        // Has no parent and lives on the stack, so each case starts with a fresh view and its own
        // frame.
        ZQNavChooseView list(QRectF(10, 20, 30, 40));
        list.setIChooseType(c.type);
        EXPECT_EQ(ZQNavChooseView::backgroundImageName(c.type), QString::fromLatin1(c.picture));
        if (*c.picture) {
            const QSizeF size = UIImage::imageNamed(QString::fromLatin1(c.picture)).size();
            // Ties the picture to the row count: 40 points per row plus 10 spare, so 50 for one
            // row and 210 for five. A picture of another height would put the bottom-aligned rows
            // out of place.
            EXPECT_EQ(size.height(), 40 * double(c.type) + 10);
            EXPECT_EQ(list.frame(), QRectF(QPointF(10, 20), QSizeF(size.width() + 20, size.height())));
        } else {
            // Without a picture there is nothing to size from, so the frame passed to the
            // constructor stays untouched.
            EXPECT_EQ(list.frame(), QRectF(10, 20, 30, 40));
            EXPECT_TRUE(list.image().isNull());
        }
    }
}

TEST_F(NavViews, TitleButtonGrowsWithItsTitleAndKeepsTheArrowBesideIt)
{
    auto* button = new ZQTitleButton(QRectF(100, 10, 0, 0), rootView());
    EXPECT_EQ(button->titleColorForState(UIControl::StateNormal), QColor(77, 77, 77));
    EXPECT_EQ(button->titleColorForState(UIControl::StateSelected), QColor("#1cbf9b"));
    EXPECT_EQ(button->titleLabel()->font().pointSizeF(), Style::systemFont(16).pointSizeF());
    EXPECT_EQ(button->imageForState(UIControl::StateNormal).name(), QStringLiteral("nav_img_2_n"));
    EXPECT_EQ(button->imageForState(UIControl::StateSelected).name(), QStringLiteral("nav_img_2_h"));

    button->setTitle(QStringLiteral("全部生意"));
    // The label and arrow frames are read directly below, so pending layout has to be carried out
    // first.
    button->layoutIfNeeded();
    const double shortWidth = button->frame().width();
    // Reads the frames anew on each call, so the same rules are checked for the short title, the
    // long title and the selected state.
    const auto checkLayout = [button] {
        const QRectF title = button->titleLabel()->frame();
        const QRectF arrow = button->imageView()->frame();
        EXPECT_EQ(arrow.left(), title.right() + 5);
        EXPECT_GE(title.left(), 0);
        EXPECT_LE(arrow.right(), button->bounds().width() + 0.01);   // nothing cut off
        // The label is exactly as wide as its measured text, so the title is neither shortened nor
        // padded, and the 5-point gap to the arrow is the visible gap.
        EXPECT_EQ(title.width(), TextMeasure::sizeOfText(button->currentTitle(), button->titleLabel()->font()).width());
    };
    checkLayout();
    // The button grows to the right and downwards; its top-left corner stays where the constructor
    // put it.
    EXPECT_EQ(button->frame().topLeft(), QPointF(100, 10));

    button->setTitle(QStringLiteral("我负责的客户和我参与的客户"));
    button->layoutIfNeeded();
    EXPECT_GT(button->frame().width(), shortWidth);
    checkLayout();

    // Selecting swaps both the colour and the arrow picture, so the layout is checked once more
    // for the new picture.
    button->setSelected(true);
    button->layoutIfNeeded();
    EXPECT_EQ(button->currentTitleColor(), QColor("#1cbf9b"));
    checkLayout();
}

TEST_F(NavViews, SearchBarLooksAsItShould)
{
    // Comes back without a superview, so the test owns it and deletes it below.
    ZQSearchBar* bar = ZQSearchBar::searchBar();
    EXPECT_EQ(bar->frame(), QRectF());
    EXPECT_EQ(bar->placeholder(), QStringLiteral("请输入搜索内容"));
    EXPECT_EQ(bar->font().pointSizeF(), Style::systemFont(15).pointSizeF());
    EXPECT_EQ(bar->background().name(), QStringLiteral("searchbar_textfield_background"));
    EXPECT_EQ(bar->leftViewMode(), UITextField::ViewMode::Always);
    auto* icon = qobject_cast<UIImageView*>(bar->leftView());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->frame().size(), QSizeF(30, 30));
    EXPECT_EQ(icon->contentMode(), UIView::ContentMode::Center);
    EXPECT_EQ(icon->image().name(), QStringLiteral("searchbar_textfield_search_icon"));
    delete bar;

    // Typing goes through the driver as a user would do it, so this second bar is placed in the
    // visible view tree.
    auto* shown = new ZQSearchBar(QRectF(10, 200, 300, 30), rootView());
    ASSERT_TRUE(driver().type(shown, QStringLiteral("张三")));
    EXPECT_EQ(shown->text(), QStringLiteral("张三"));
}

TEST_F(NavViews, BadgeReadsTheLeadingInteger)
{
    struct Case {
        const char* text;
        qint64 value;
    };
    // Leading white space and one sign are accepted, then digits up to the first other character:
    // "99+" gives 99 and "9x9" gives 9. A sign must touch its digits, so " + 4" gives 0, as does
    // text without a leading number.
    for (const Case& c : {Case{"7", 7}, Case{"  12", 12}, Case{"\t-3", -3}, Case{"+5", 5}, Case{"99+", 99},
                          Case{"9x9", 9}, Case{"abc", 0}, Case{"", 0}, Case{"-", 0}, Case{" + 4", 0},
                          Case{"007", 7}, Case{"-0", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZQBadgeButton::leadingInteger(QString::fromUtf8(c.text)), c.value);
    }
    // Numbers too large for 64 bits stop at the nearest limit instead of wrapping round, in both
    // directions.
    EXPECT_EQ(ZQBadgeButton::leadingInteger(QStringLiteral("99999999999999999999999")),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(ZQBadgeButton::leadingInteger(QStringLiteral("-99999999999999999999999")),
              std::numeric_limits<qint64>::min());
}

TEST_F(NavViews, BadgeShowsOnlyCountsAndSizesItselfToThem)
{
    auto* badge = new ZQBadgeButton(QRectF(50, 60, 0, 0), rootView());
    EXPECT_TRUE(badge->isHidden());
    EXPECT_FALSE(badge->isUserInteractionEnabled());
    const UIImage picture = UIImage::imageNamed(QStringLiteral("main_badge_os7"));
    // An ASSERT, because the caps of 9 (half of 18) and the badge sizes further down all rest on
    // this picture size.
    ASSERT_EQ(picture.size(), QSizeF(18, 18));
    EXPECT_EQ(badge->currentBackgroundImage().leftCapWidth(), 9);
    EXPECT_EQ(badge->currentBackgroundImage().topCapHeight(), 9);
    EXPECT_EQ(badge->titleLabel()->font().pointSizeF(), Style::systemFont(11).pointSizeF());

    for (const QString& hidden : {QString(), QStringLiteral(""), QStringLiteral("0"), QStringLiteral("abc")}) {
        SCOPED_TRACE(hidden.toStdString());
        // Shows the badge first, so each case proves a change from shown to hidden and not just a
        // state left over from the case before.
        badge->setBadgeValue(QStringLiteral("3"));
        ASSERT_FALSE(badge->isHidden());
        badge->setBadgeValue(hidden);
        EXPECT_TRUE(badge->isHidden());
        // The text is kept as given even when the badge hides. QString's == treats null and empty
        // as equal, so this does not tell those two apart.
        EXPECT_EQ(badge->badgeValue(), hidden);
    }

    badge->setBadgeValue(QStringLiteral("7"));
    EXPECT_FALSE(badge->isHidden());
    // A single digit leaves the badge at the picture's own 18 by 18, so it stays round.
    EXPECT_EQ(badge->frame(), QRectF(50, 60, 18, 18));
    EXPECT_EQ(badge->currentTitle(), QStringLiteral("7"));

    for (const QString& wide : {QStringLiteral("12"), QStringLiteral("99+")}) {
        SCOPED_TRACE(wide.toStdString());
        badge->setBadgeValue(wide);
        EXPECT_FALSE(badge->isHidden());
        const double textWidth = TextMeasure::sizeOfText(wide, badge->titleLabel()->font()).width();
        // Longer text sets the width to the text plus 10 points, while origin and height stay. The
        // width is worked out afresh for each value and does not add up from one to the next.
        EXPECT_EQ(badge->frame(), QRectF(50, 60, textWidth + 10, 18));
        EXPECT_EQ(badge->currentTitle(), wide);
    }
}

TEST_F(NavViews, DropdownMenuOpensBelowItsSourceAndClosesOnATouchOutside)
{
    auto* source = new UIButton(QRectF(200, 30, 60, 30), rootView());
    source->setTitle(QStringLiteral("筛选"));
    MenuLog log;
    ZQDropdownMenu* menu = ZQDropdownMenu::menu();
    // Declared after the log, so it is destroyed first: a menu still open at the end is deleted
    // while its delegate still exists.
    MenuCleanup cleanup(menu);
    EXPECT_EQ(menu->frame(), QRectF());
    menu->setDelegate(&log);

    auto* content = new UIView(QRectF(0, 0, 150, 100));
    int taps = 0;
    auto* inside = new UIButton(QRectF(0, 0, 150, 40), content);
    inside->setTitle(QStringLiteral("我负责的"));
    inside->addTarget(nullptr, [&taps] { ++taps; }, UIControl::TouchUpInside);
    menu->setContent(content);
    EXPECT_EQ(menu->content(), content);
    UIImageView* container = menu->contanierView();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->image().name(), QStringLiteral("popover_background"));
    EXPECT_TRUE(container->isUserInteractionEnabled());
    EXPECT_EQ(content->superview(), container);
    // The menu moves the content to (10, 15) and widens it from 150 to 197 points; only its height
    // of 100 is kept.
    EXPECT_EQ(content->frame(), QRectF(10, 15, 197, 100));
    // 217 is 197 plus 10 on either side; 125 is 15 above, the content's 100 and 10 below.
    EXPECT_EQ(container->frame().size(), QSizeF(217, 125));

    QPointer<ZQDropdownMenu> guard(menu);
    menu->showFrom(source);
    EXPECT_EQ(log.events, QStringList{QStringLiteral("show")});
    ASSERT_EQ(menu->uiWindow(), window());
    // The menu itself covers the whole window, which is how it receives touches that land outside
    // its container.
    EXPECT_EQ(menu->frame(), window()->bounds());
    // The button and the container have different parents, so both rectangles are converted to the
    // same outer coordinates before they are compared.
    const QRectF sourceOnScreen = source->convertRectToView(source->bounds(), nullptr);
    const QRectF containerOnScreen = container->convertRectToView(container->bounds(), nullptr);
    // Screen positions are whole points; the 217-point container's centre may sit half a point off.
    EXPECT_NEAR(containerOnScreen.center().x(), sourceOnScreen.center().x(), 0.5);
    EXPECT_EQ(containerOnScreen.top(), sourceOnScreen.bottom());

    // The content's own controls keep their taps.
    ASSERT_TRUE(driver().tap(inside));
    EXPECT_EQ(taps, 1);
    // Still only the "show" event: a tap on the content must not count as a touch outside.
    EXPECT_EQ(log.events.size(), 1);
    ASSERT_FALSE(guard.isNull());

    // Well clear of the container, which reaches from about x 121 and ends near y 185 (the
    // source's bottom at 60 plus 125).
    driver().tapAt(QPointF(30, 450));
    EXPECT_EQ(log.events, (QStringList{QStringLiteral("show"), QStringLiteral("dismiss")}));
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(NavViews, DropdownMenuShowsAScreensViewAndOwnsTheScreen)
{
    auto* screen = new UIViewController;
    // The height is set before the view is handed over, because the container is sized from it: 15
    // + 60 + 10 gives the 85 expected below.
    screen->view()->setFrame(QRectF(0, 0, 100, 60));
    QPointer<UIViewController> screenGuard(screen);
    auto* menu = new ZQDropdownMenu;
    MenuCleanup cleanup(menu);
    menu->setContentController(screen);
    EXPECT_EQ(menu->contentController(), screen);
    EXPECT_EQ(menu->content(), screen->view());
    EXPECT_EQ(menu->contanierView()->frame().height(), 85);

    // A delegate that answers nothing is fine.
    ZQDropdownMenuDelegate silent;
    menu->setDelegate(&silent);
    // Without a source there is nothing to sit below; this only checks that showing and dismissing
    // still work, not where the container lands.
    menu->showFrom(nullptr);
    menu->dismiss();
    flushDeletes();
    // The test never deletes the screen itself; it has to go together with the menu that took it
    // over.
    EXPECT_TRUE(screenGuard.isNull());
}

TEST_F(NavViews, Screenshot)
{
    rootView()->setBackgroundColor(Style::whiteColor());
    auto* title = new ZQTitleButton(QRectF(0, 30, 0, 0), rootView());
    title->setTitle(QStringLiteral("我负责的客户"));
    // Centred after the title is set, because the title decides the width and growth keeps the
    // left edge; the other order would leave it off centre.
    title->setCenter(QPointF(160, 45));
    auto* search = new ZQSearchBar(QRectF(10, 70, 300, 30), rootView());
    Q_UNUSED(search);
    auto* badge = new ZQBadgeButton(QRectF(40, 120, 0, 0), rootView());
    badge->setBadgeValue(QStringLiteral("7"));
    auto* wide = new ZQBadgeButton(QRectF(80, 120, 0, 0), rootView());
    wide->setBadgeValue(QStringLiteral("99+"));
    auto* list = new ZQNavChooseView(QRectF(170, 120, 0, 0), rootView());
    list->setIChooseType(3);
    list->setIAllArray({QStringLiteral("编辑客户"), QStringLiteral("创建生意"), QStringLiteral("创建联系人")});

    auto* source = new UIButton(QRectF(120, 300, 80, 30), rootView());
    source->setTitle(QStringLiteral("筛选"));
    source->setTitleColor(Style::titleColor());
    auto* content = new UIView(QRectF(0, 0, 150, 80));
    // Labels are 197 wide, not 150, to match the width the menu gives its content, so the centred
    // text ends up in the middle.
    auto* row = new UILabel(QRectF(0, 0, 197, 40), content);
    row->setText(QStringLiteral("我负责的"));
    row->setTextAlignment(NSTextAlignment::Center);
    auto* row2 = new UILabel(QRectF(0, 40, 197, 40), content);
    row2->setText(QStringLiteral("我参与的"));
    row2->setTextAlignment(NSTextAlignment::Center);
    ZQDropdownMenu* menu = ZQDropdownMenu::menu();
    MenuCleanup cleanup(menu);
    menu->setContent(content);
    menu->showFrom(source);
    // Taken while the menu is open. Only the saving is checked; the picture is not compared with
    // anything.
    const QString path = ScreenDriver::screenshot(QStringLiteral("shell-nav-views.png"));
    EXPECT_FALSE(path.isEmpty());
    menu->dismiss();
}

} // namespace
