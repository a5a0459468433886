/*
 * Builds a header with two independent groups of radio-style buttons and three centred text lines,
 * and reports taps to a delegate by button tag. The constructor stacks the parts from top to
 * bottom, each placed from the bottom edge of the one before, and loads the ordering strip through
 * ResourceRegistry, where a factory in this same unit is registered for it. A tap goes to
 * buttonClicked1 or buttonClicked2, which moves the selection with selectAmong and then calls the
 * delegate. The three text lines are created empty and are filled from outside through their
 * accessors.
 */
#include "crm/ZQSaleAnalysisView.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

constexpr double kCaptionWidth = 30;
constexpr double kCaptionHeight = 22;
constexpr double kCaptionStep = 50;
constexpr double kDotSide = 16;
constexpr double kLineHeight = 22;
constexpr double kStripHeight = 62;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The ordering strip: the two ordering buttons over the column captions.
UIView* makeStrip(QObject*)
{
    // The factory gets no frame, so it lays itself out for the full screen width; the view that
    // loads the strip sets the final frame.
    const double width = UIScreen::mainScreen().bounds().width();
    auto* strip = new UIView(QRectF(0, 0, width, kStripHeight));
    const QList<QPair<int, QString>> buttons{{ZQSaleAnalysisView::kOrderByAmountTag, text("按回款金额")},
                                             {ZQSaleAnalysisView::kOrderByRateTag, text("按完成率")}};
    const double buttonWidth = 90;
    // Centres the pair with its gap of 10: on a width of 320, left is (320 - 190) / 2 = 65, so the
    // buttons start at 65 and 165 and leave 65 free on the right.
    const double left = (width - 2 * buttonWidth - 10) / 2;
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(left + i * (buttonWidth + 10), 2, buttonWidth, 24));
        // The tag is the link to the view: the strip attaches no tap handler itself, and the
        // view's constructor finds these buttons again by their tags.
        button->setTag(buttons.at(i).first);
        button->setTitle(buttons.at(i).second);
        button->setTitleColor(Style::colorFromHex(QStringLiteral("#ffffff"), 0.7));
        button->setTitleColor(Style::whiteColor(), UIControl::StateSelected);
        button->titleLabel()->setFont(Style::systemFont(13));
        button->setBorderWidth(0.5);
        button->setBorderColor(Style::colorFromHex(QStringLiteral("#ffffff"), 0.6));
        // Half the height of 24, which gives the button fully round ends.
        button->setCornerRadius(12);
        strip->addSubview(button);
    }
    // The captions start at y 34, below the buttons that end at 26, and end at 58, inside the
    // strip's 62. The last column takes whatever width remains after 250.
    const QList<QPair<QRectF, QString>> columns{{QRectF(0, 34, 50, 24), text("排名")},
                                                {QRectF(50, 34, 110, 24), text("名称")},
                                                {QRectF(160, 34, 90, 24), text("回款金额")},
                                                {QRectF(250, 34, width - 250, 24), text("完成率")}};
    for (const auto& [frame, caption] : columns) {
        auto* label = new UILabel(frame);
        label->setText(caption);
        label->setFont(Style::systemFont(12));
        label->setTextColor(Style::colorFromHex(QStringLiteral("#ffffff"), 0.8));
        label->setTextAlignment(NSTextAlignment::Center);
        strip->addSubview(label);
    }
    return strip;
}

const ResourceRegistry::ViewRegistration kStripRegistration(QString::fromLatin1(ZQSaleAnalysisView::kStripResourceName),
                                                            makeStrip);

UILabel* whiteLine(double y, double width, double fontSize)
{
    auto* label = new UILabel(QRectF(0, y, width, kLineHeight));
    label->setTextColor(Style::whiteColor());
    label->setFont(Style::systemFont(fontSize));
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

} // namespace

ZQSaleAnalysisView::ZQSaleAnalysisView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    setBackgroundColor(Style::clearColor());
    const double w = frame.width();
    const QStringList captions{text("上月"), text("上季"), text("上年"), text("本月"), text("本季"), text("本年")};
    for (int i = 0; i < kPeriodCount; ++i) {
        // The six captions span 5 * 50 + 30 = 280, written here as 100 + 180, so the row is
        // centred in the frame. With w = 320 they start at 20, 70, 120, 170, 220 and 270.
        const double x = (w - 100 - 180) / 2 + i * kCaptionStep;
        auto* caption = new UILabel(QRectF(x, 5, kCaptionWidth, kCaptionHeight));
        caption->setText(captions.at(i));
        caption->setTextColor(Style::whiteColor());
        caption->setFont(Style::systemFont(12));
        caption->setTextAlignment(NSTextAlignment::Center);
        addSubview(caption);
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        button->setFrame(QRectF(x + 6, caption->frame().bottom() + 5, kDotSide, kDotSide));
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("pic_img_57")));
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("pic_img_56")), UIControl::StateSelected);
        // The chosen button is also disabled; it keeps the chosen picture.
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("pic_img_56")),
                                   UIControl::State(UIControl::StateSelected | UIControl::StateDisabled));
        button->setAdjustsImageWhenDisabled(false);
        // The tags run from 1000 to 1005 in the order of the captions, so 1003 stands for 本月. The
        // delegate receives this number, so reordering the captions changes what it means.
        button->setTag(kFirstPeriodTag + i);
        button->addTarget(this, [this](UIControl* sender) { buttonClicked1(qobject_cast<UIButton*>(sender)); },
                          UIControl::TouchUpInside);
        // The first period starts out chosen, in the same selected and disabled state that
        // selectAmong gives later. The delegate is not told of this initial choice.
        if (i == 0) {
            button->setSelected(true);
            button->setEnabled(false);
        }
        addSubview(button);
    }
    const double screenWidth = UIScreen::mainScreen().bounds().width();
    teamRankLable_ = whiteLine(70, screenWidth, 16);
    addSubview(teamRankLable_);
    pamentCountLable_ = whiteLine(teamRankLable_->frame().bottom() + 10, screenWidth, 14);
    addSubview(pamentCountLable_);
    percentLable_ = whiteLine(pamentCountLable_->frame().bottom() + 10, screenWidth, 15);
    addSubview(percentLable_);
    bottomView_ = ResourceRegistry::shared().loadView(QString::fromLatin1(kStripResourceName), this);
    // Without a loaded strip the view still works with its period buttons: bottomView_ stays null,
    // and selectAmong accepts a null group.
    if (bottomView_) {
        bottomView_->setFrame(QRectF(0, percentLable_->frame().bottom() + 25, w, kStripHeight));
        for (UIView* child : bottomView_->subviews()) {
            auto* button = qobject_cast<UIButton*>(child);
            // Column captions fail the cast and are skipped, as is a button with a tag outside the
            // two ordering tags.
            if (!button || (button->tag() != kOrderByRateTag && button->tag() != kOrderByAmountTag))
                continue;
            button->addTarget(this, [this](UIControl* sender) { buttonClicked2(qobject_cast<UIButton*>(sender)); },
                              UIControl::TouchUpInside);
            if (button->tag() == kOrderByAmountTag) {
                button->setSelected(true);
                button->setEnabled(false);
            }
        }
        addSubview(bottomView_);
    }
}

ZQSaleAnalysisView::~ZQSaleAnalysisView() = default;

// Gives a group its one-of-many behaviour by setting both states on each button, so the previous
// choice is released in the same pass. Disabling the chosen button keeps a second tap on it from
// reaching the delegate again. The strip's buttons are children of bottomView_ and not of this
// view, so a period tap leaves the ordering alone, and the reverse.
void ZQSaleAnalysisView::selectAmong(UIView* group, int tag)
{
    if (!group)
        return;
    for (UIView* child : group->subviews()) {
        auto* button = qobject_cast<UIButton*>(child);
        if (!button)
            continue;
        const bool chosen = button->tag() == tag;
        button->setSelected(chosen);
        button->setEnabled(!chosen);
    }
}

// Without a delegate a tap changes nothing, so the picture never shows a period nobody was told
// about. The selection moves before the call, so the delegate already sees the new state.
void ZQSaleAnalysisView::buttonClicked1(UIButton* button)
{
    if (!button || !delegate_)
        return;
    const int tag = button->tag();
    selectAmong(this, tag);
    delegate_->clickedButton1AtIndex(tag);
}

// Follows the same order as buttonClicked1, but on the strip's group.
void ZQSaleAnalysisView::buttonClicked2(UIButton* button)
{
    if (!button || !delegate_)
        return;
    const int tag = button->tag();
    selectAmong(bottomView_, tag);
    delegate_->clickedButton2AtIndex(tag);
}
