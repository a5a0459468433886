/*
 * Lays out a strip of four tabs with a moving indicator and reports the chosen tab to a delegate.
 * Tags tie the parts together: buttonClicked finds the tabs and the indicator by tag, derives the
 * indicator's position from the tab's tag and passes that same tag on. Selection is kept in the
 * buttons themselves, with no separate field for it.
 */
#include "home/ZQHomeBusiDetailHeaderView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

#include <QPointer>

namespace {

constexpr double kTabTop = 5;
constexpr double kTabHeight = 30;
constexpr double kIndicatorSeconds = 0.1;

} // namespace

ZQHomeBusiDetailHeaderView::ZQHomeBusiDetailHeaderView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const double screenWidth = UIScreen::mainScreen().bounds().width();
    // The tabs share the screen's width, not the frame's: at 400 each is 100 wide and they start
    // at 0, 100, 200 and 300.
    const double tabWidth = screenWidth / kTabCount;
    const QStringList titles{QStringLiteral("全部"), QStringLiteral("我负责"), QStringLiteral("我参与"),
                             QStringLiteral("我下属")};
    for (int i = 0; i < kTabCount; ++i) {
        auto* tab = new UIButton(QRectF(tabWidth * i, kTabTop, tabWidth, kTabHeight));
        tab->setTitle(titles.at(i));
        tab->titleLabel()->setFont(Style::systemFont(14));
        tab->setTitleColor(Style::titleColor(), UIControl::StateNormal);
        tab->setTitleColor(Style::themeColor(), UIControl::StateSelected);
        tab->setTag(kFirstTabTag + i);
        // The first tab starts out chosen and untouchable, in step with the indicator, which
        // starts at x 0.
        tab->setSelected(i == 0);
        tab->setUserInteractionEnabled(i != 0);
        // The handler holds a guarded pointer, so a tab that is gone arrives in buttonClicked as
        // null and is ignored there.
        QPointer<UIButton> guarded(tab);
        tab->addTarget(this, [this, guarded] { buttonClicked(guarded); }, UIControl::TouchUpInside);
        // Dividers sit at the right edge of a tab, so the last one has none.
        if (i < kTabCount - 1) {
            auto* divider = new UIView(QRectF(tabWidth - 0.5, 8, 0.5, 15));
            divider->setBackgroundColor(QColor::fromRgbF(0.6, 0.6, 0.6));
            tab->addSubview(divider);
        }
        addSubview(tab);
    }
    auto* bottomLine = new UIView(QRectF(0, frame.height() - 0.5, screenWidth, 0.5));
    bottomLine->setBackgroundColor(Style::themeColor());
    addSubview(bottomLine);
    auto* indicator = new UIView(QRectF(0, frame.height() - 1, tabWidth, 1));
    indicator->setTag(kIndicatorTag);
    indicator->setBackgroundColor(Style::themeColor());
    addSubview(indicator);
}

ZQHomeBusiDetailHeaderView::~ZQHomeBusiDetailHeaderView() = default;

void ZQHomeBusiDetailHeaderView::buttonClicked(UIButton* sender)
{
    if (!sender)
        return;
    // One pass over the tags selects the sender and releases the others, which keeps exactly one
    // tab chosen.
    for (int tag = kFirstTabTag; tag < kFirstTabTag + kTabCount; ++tag) {
        auto* tab = qobject_cast<UIButton*>(viewWithTag(tag));
        if (!tab)
            continue;
        if (tab == sender) {
            tab->setSelected(true);
            tab->setUserInteractionEnabled(false);
            if (UIView* indicator = viewWithTag(kIndicatorTag)) {
                QPointer<UIView> moving(indicator);
                // The indicator is as wide as a tab, so its width times the tab's position gives
                // its left edge: tag 12 at width 100 gives 200.
                const double x = (tag - kFirstTabTag) * indicator->frame().width();
                UIView::animate(kIndicatorSeconds, [moving, x] {
                    if (moving) {
                        QRectF frame = moving->frame();
                        frame.moveLeft(x);
                        moving->setFrame(frame);
                    }
                });
            }
            // The delegate is called within the loop, when tabs with higher tags have not been
            // updated yet. Going from tag 13 to 11, changeIndex(11) runs while 13 is still
            // selected, so a delegate should rely on the tag it is given.
            if (delegate)
                delegate->changeIndex(tag);
        } else {
            tab->setSelected(false);
            tab->setUserInteractionEnabled(true);
        }
    }
}
