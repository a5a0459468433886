/*
 * Draws two whole screens, saves each as a PNG and checks both the view frames and the saved
 * pixels. Frames are in points on a screen of 320 by 568, and the picture has two pixels to a
 * point, so a y in points is doubled before a pixel is read. The first test builds four tabs with
 * a navigation stack in each and checks the bars and their texts; the second measures the dark
 * rows inside each caption label to see whether the line sits in the middle. Both show the screen
 * first, then take the screenshot, then read the file back.
 */
#include "UiFixture.h"

#include "ui/ScreenDisplay.h"
#include "ui/StatusBarView.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITabBarItem.h"

#include <QFileInfo>
#include <QPainterPath>
#include <cstdlib>

namespace {

// A simple tab icon drawn at run time: a rounded square outline.
UIImage tabIcon(int kind)
{
    // The size is in points and the scale is 2, so the drawing coordinates run from 0 to 25 while
    // the image has 50 by 50 pixels.
    return UIImage::render(QSizeF(25, 25), 2, [kind](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(Qt::NoBrush);
        // Kind 0 is a circle, 1 a rounded rectangle and anything else a square, so neighbouring
        // tabs can be told apart.
        if (kind == 0)
            p.drawEllipse(QRectF(3, 3, 19, 19));
        else if (kind == 1)
            p.drawRoundedRect(QRectF(2, 5, 21, 15), 4, 4);
        else
            p.drawRect(QRectF(4, 4, 17, 17));
    });
}

// The customer list screen of the picture: rows of Chinese labels.
class ListScreen : public UIViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Style::groupTableViewBackgroundColor());
        const QStringList names{QStringLiteral("北京星光科技有限公司"), QStringLiteral("上海远航贸易有限公司"),
                                QStringLiteral("广州云帆信息技术有限公司"), QStringLiteral("深圳前海创新服务中心")};
        // The status bar (20) and the navigation bar (44) cover the first 64 points; with a gap of
        // 12 the first row starts at 76.
        double y = 64 + 12;
        for (const QString& name : names) {
            auto* row = new UIView(QRectF(0, y, 320, 60));
            row->setBackgroundColor(Style::whiteColor());
            auto* title = new UILabel(QRectF(15, 8, 290, 24));
            title->setText(name);
            title->setFont(Style::systemFont(16));
            title->setTextColor(Style::titleColor());
            auto* detail = new UILabel(QRectF(15, 32, 290, 20));
            detail->setText(QStringLiteral("最近跟进：3天前 · 负责人：张三"));
            detail->setFont(Style::systemFont(13));
            detail->setTextColor(Style::grayColor());
            row->addSubview(title);
            row->addSubview(detail);
            view()->addSubview(row);
            // Rows are 60 high, so a step of 61 leaves one point of the grey background as a
            // dividing line: 76, 137, 198, 259.
            y += 61;
        }
    }
};

} // namespace

TEST_F(UiTest, NavigationScreenWithTabBarLooksLikeAPhone)
{
    // With the real time the picture would differ from run to run.
    static_cast<StatusBarView*>(UIScreen::mainScreen().display().statusBar())->setFixedTime(QStringLiteral("09:41"));
    auto* tabs = new UITabBarController;
    QList<UIViewController*> navs;
    const QStringList titles{QStringLiteral("客户"), QStringLiteral("消息"), QStringLiteral("报表"),
                             QStringLiteral("我")};
    for (int i = 0; i < titles.size(); ++i) {
        UIViewController* screen = i == 0 ? static_cast<UIViewController*>(new ListScreen) : new UIViewController;
        screen->setTitle(titles.at(i));
        auto* nav = new UINavigationController(screen);
        // The item is taken from the navigation controller, not from the screen in it, because the
        // navigation controllers are what the tab bar controller holds.
        UITabBarItem* item = nav->tabBarItem();
        item->setTitle(titles.at(i));
        // Three shapes for four tabs: the last one, index 3, gets the circle again.
        item->setImage(tabIcon(i % 3));
        item->setSelectedImage(tabIcon(i % 3));
        item->setTitleTextAttributes({{kForegroundColorAttributeName, Style::tabUnselectedColor()}}, UIControl::StateNormal);
        item->setTitleTextAttributes({{kForegroundColorAttributeName, Style::themeColor()}}, UIControl::StateSelected);
        navs << nav;
    }
    tabs->setViewControllers(navs);
    tabs->tabBar()->setTintColor(Style::themeColor());
    static_cast<UINavigationController*>(navs[1])->tabBarItem()->setBadgeValue(QStringLiteral("5"));
    UIViewController* first = static_cast<UINavigationController*>(navs[0])->topViewController();
    // Only the bar's title changes; the tab keeps its own shorter title set above, and both texts
    // are looked for below.
    first->navigationItem()->setTitle(QStringLiteral("客户列表"));
    // The buttons have no target or action; they are here to be drawn and measured.
    first->navigationItem()->setLeftBarButtonItem(
        new UIBarButtonItem(QStringLiteral("筛选"), UIBarButtonItem::ItemStyle::Plain, nullptr, {}));
    first->navigationItem()->setRightBarButtonItem(
        new UIBarButtonItem(QStringLiteral("新建"), UIBarButtonItem::ItemStyle::Plain, nullptr, {}));
    UINavigationBar* bar = static_cast<UINavigationController*>(navs[0])->navigationBar();
    bar->setTintColor(Style::themeColor());
    bar->setTitleTextAttributes({{kForegroundColorAttributeName, Style::titleColor()},
                                 {kFontAttributeName, Style::boldSystemFont(18)}});
    show(tabs);

    const QString path = ScreenDriver::screenshot(QStringLiteral("ui-navigation-screen.png"));
    ASSERT_FALSE(path.isEmpty());
    const QImage picture(path);
    // 320 by 568 points at scale 2. The pixel positions below hold only for this size.
    ASSERT_EQ(picture.size(), QSize(640, 1136));

    // The bars where a phone has them (pixels at scale 2).
    EXPECT_EQ(bar->frame(), QRectF(0, 20, 320, 44));
    // 519 + 49 = 568, so the tab bar ends exactly at the bottom of the screen.
    EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, 519, 320, 49));
    // Every text lies wholly on the screen and inside its bar.
    for (const QString& text : {QStringLiteral("客户列表"), QStringLiteral("筛选"), QStringLiteral("新建")}) {
        UIView* v = driver_.findByText(text);
        ASSERT_NE(v, nullptr) << text.toStdString();
        // Converting to no view gives screen coordinates, so labels nested at different depths can
        // be compared with the same limits.
        const QRectF onScreen = v->convertRectToView(v->bounds(), nullptr);
        EXPECT_GE(onScreen.top(), 20) << text.toStdString();
        EXPECT_LE(onScreen.bottom(), 64) << text.toStdString();
        EXPECT_GE(onScreen.left(), 0);
        EXPECT_LE(onScreen.right(), 320);
    }
    for (const QString& text : titles) {
        const QList<UIView*> found = driver_.findAllByText(text);
        // A tab's title can also appear elsewhere, for instance in a navigation bar, so it is
        // enough that one of the views found lies in the tab bar's strip from 519 to 568.
        const bool inTabBar = std::any_of(found.begin(), found.end(), [&](UIView* v) {
            const QRectF r = v->convertRectToView(v->bounds(), nullptr);
            return r.top() >= 519 && r.bottom() <= 568;
        });
        EXPECT_TRUE(inTabBar) << text.toStdString();
    }
    // The bar's background reaches behind the status bar; hairlines end both bars.
    EXPECT_EQ(picture.pixelColor(300, 4), picture.pixelColor(300, 100));
    // The navigation bar ends at 64 points, so 127 is its last pixel row; the hairline there must
    // be darker than the bar seven rows higher.
    EXPECT_LT(picture.pixelColor(300, 127).lightness(), picture.pixelColor(300, 120).lightness());
    // Here the hairline is at the top: 519 points is pixel row 1038, compared with the bar twelve
    // rows lower.
    EXPECT_LT(picture.pixelColor(300, 1038).lightness(), picture.pixelColor(300, 1050).lightness());
}

namespace {

// Chinese captions of the height the tool bar and the empty-list text give
// them: a 17-point line is taller than its 20-point label.
class CaptionScreen : public UIViewController {
public:
    // Static, so the test walks through the very list that the screen draws.
    static QStringList texts()
    {
        return {QStringLiteral("部门"), QStringLiteral("讨论组"), QStringLiteral("暂无数据"),
                QStringLiteral("关注的同事")};
    }
    void viewDidLoad() override
    {
        // Black text on white is what inkRows relies on to tell glyphs from background.
        view()->setBackgroundColor(Style::whiteColor());
        double y = 120;
        for (const QString& text : texts()) {
            auto* label = new UILabel(QRectF(20, y, 280, 20));
            label->setText(text);
            label->setFont(Style::systemFont(17));
            label->setTextColor(Style::blackColor());
            label->setTextAlignment(NSTextAlignment::Center);
            view()->addSubview(label);
            y += 60;
        }
    }
};

// The rows (pixels, inside `area`) where something dark is drawn.
QList<int> inkRows(const QImage& picture, const QRect& area)
{
    QList<int> rows;
    // bottom() of a QRect is the last row inside it, so the loop includes it.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // Half lightness is the limit: the pale edge pixels of smoothed glyphs do not count as
            // ink.
            if (picture.pixelColor(x, y).lightness() < 128) {
                rows << y;
                // One dark pixel is enough. Leaving the row here lists it once, and the rows stay
                // in rising order, so first() and last() are the edges of the ink.
                break;
            }
        }
    }
    return rows;
}

} // namespace

TEST_F(UiTest, ATallLineSitsCentredInsideItsLabel)
{
    show(new CaptionScreen);
    const QString path = ScreenDriver::screenshot(QStringLiteral("ui-caption-labels.png"));
    ASSERT_FALSE(path.isEmpty());
    const QImage picture(path);
    ASSERT_EQ(picture.size(), QSize(640, 1136));
    for (const QString& text : CaptionScreen::texts()) {
        SCOPED_TRACE(text.toStdString());
        UIView* label = driver_.findByText(text);
        ASSERT_NE(label, nullptr);
        const QRectF onScreen = label->convertRectToView(label->bounds(), nullptr);
        // Points to pixels: the first label at (20, 120) with size 280 by 20 becomes (40, 240)
        // with size 560 by 40, which covers rows 240 to 279.
        const QRect pixels(qRound(onScreen.x() * 2), qRound(onScreen.y() * 2), qRound(onScreen.width() * 2),
                           qRound(onScreen.height() * 2));
        const QList<int> rows = inkRows(picture, pixels);
        // first() and last() below need at least one row.
        ASSERT_FALSE(rows.isEmpty());
        const int topGap = rows.first() - pixels.top();
        // Both gaps count the free rows at the edge. With ink from row 245 to 272 in the label
        // above, the top gap is 5 and the bottom gap 279 - 272 = 7.
        const int bottomGap = pixels.bottom() - rows.last();
        // Nothing of the glyphs is cut, and they do not sit low.
        EXPECT_GE(topGap, 1);
        EXPECT_GE(bottomGap, 1);
        // Moving a line by one pixel changes the difference by two, so 6 allows it to sit about
        // three pixels, or one and a half points, off the middle.
        EXPECT_LE(std::abs(topGap - bottomGap), 6) << "top " << topGap << ", bottom " << bottomGap;
    }
}
