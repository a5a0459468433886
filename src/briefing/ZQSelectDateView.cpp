/*
 * Builds a bar of three buttons and turns their taps into two callbacks: the outer buttons call
 * backSelectDay with a direction and the stored briefType, the middle one calls dateSelect with
 * its own title. setBtnText() stores the kind and titles the outer buttons together, so what they
 * say and what they send agree as long as the kind is changed through it. The bar works out no
 * period itself and leaves the middle title to its user.
 */
#include "briefing/ZQSelectDateView.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kSelectDateViewRegistration(
    QString::fromLatin1(ZQSelectDateView::kResourceName), [](QObject*) -> UIView* { return new ZQSelectDateView; });

constexpr double kSelectDateFontSize = 14;
const char* const kStepTitleHex = "#666666";

UIButton* periodBarButton()
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->titleLabel()->setFont(Style::systemFont(kSelectDateFontSize));
    button->setTitleColor(Style::colorFromHex(QString::fromLatin1(kStepTitleHex)), UIControl::StateNormal);
    return button;
}

} // namespace

ZQSelectDateView::ZQSelectDateView(QWidget* parent) : UIView(QRectF(0, 0, Style::kScreenWidth, kHeight), parent)
{
    setBackgroundColor(Style::whiteColor());
    iBrforDayBtn_ = periodBarButton();
    iTimeBtn_ = periodBarButton();
    iAfterDayBtn_ = periodBarButton();
    for (UIButton* button : {iBrforDayBtn_, iTimeBtn_, iAfterDayBtn_})
        addSubview(button);
    // The callbacks are looked up at the tap, so they may be set or replaced after construction;
    // while none is set a tap does nothing.
    iBrforDayBtn_->addTarget(
        this,
        [this] {
            if (backSelectDay)
                backSelectDay(true, briefType);
        },
        UIControl::TouchUpInside);
    iAfterDayBtn_->addTarget(
        this,
        [this] {
            if (backSelectDay)
                backSelectDay(false, briefType);
        },
        UIControl::TouchUpInside);
    iTimeBtn_->addTarget(
        this,
        [this] {
            if (dateSelect)
                dateSelect(iTimeBtn_->currentTitle());
        },
        UIControl::TouchUpInside);
    setBtnText(0);
    layoutSubviews();
}

ZQSelectDateView::~ZQSelectDateView() = default;

ZQSelectDateView* ZQSelectDateView::selectDateView()
{
    return ResourceRegistry::shared().makeView<ZQSelectDateView>();
}

void ZQSelectDateView::setBtnText(qint64 type)
{
    briefType = type;
    // Kind 2 gives "前一月" and "后一月"; a kind of 7 is stored and sent as 7 but keeps the day titles.
    QString unit = QStringLiteral("天");
    if (type == 1)
        unit = QStringLiteral("周");
    else if (type == 2)
        unit = QStringLiteral("月");
    else if (type == 3)
        unit = QStringLiteral("年");
    iBrforDayBtn_->setTitle(QStringLiteral("前一") + unit);
    iAfterDayBtn_->setTitle(QStringLiteral("后一") + unit);
}

void ZQSelectDateView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The step buttons keep their fixed width and the label takes the rest: a bar 320 wide gives 0
    // to 70, 70 to 250 and 250 to 320.
    iBrforDayBtn_->setFrame(QRectF(0, 0, kStepButtonWidth, h));
    iAfterDayBtn_->setFrame(QRectF(w - kStepButtonWidth, 0, kStepButtonWidth, h));
    iTimeBtn_->setFrame(QRectF(kStepButtonWidth, 0, w - 2 * kStepButtonWidth, h));
}
