/*
 * Shows a summary or plan text in a block that can fold. The constructor creates the subviews
 * once, some with zero height; each setViewBrienfingPlanType call then measures the text, decides
 * on folding and places everything below the text from the resulting height. isShowLaunchBtn and
 * isLaunched are read during that call, so they must be set before it. A press on the fold button
 * only flips isLaunched and reports it through backRelodate; the block changes its look at the
 * next fill.
 */
#include "briefing/ZQBriefingPlanView.h"

#include "briefing/SizeUtil.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

namespace {

const char* const kPlanLineHex = "#e5e5e5";
const char* const kPlanTextHex = "#231815";
const char* const kPlanBarHex = "#cbe678";
constexpr double kPlanTextLeft = 52;
constexpr double kPlanLaunchHeight = 25;

UIView* planLine(const QRectF& frame)
{
    auto* line = new UIView(frame);
    line->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kPlanLineHex)));
    return line;
}

// Spaces and tabs at both ends go; line breaks stay.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Stops at end, so a text of blanks alone leaves start equal to end, skips the second loop and
    // gives an empty string.
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

ZQBriefingPlanView::ZQBriefingPlanView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const double w = frame.width();
    setBorderWidth(1);
    setBorderColor(Style::colorFromHex(QString::fromLatin1(kPlanLineHex)));
    setBackgroundColor(Style::whiteColor());
    lineColorView_ = new UIView(QRectF(0, 0, w, 2));
    addSubview(lineColorView_);
    label_ = new UILabel(QRectF(0, 2, w, 20));
    label_->setTextAlignment(NSTextAlignment::Center);
    label_->setFont(Style::systemFont(kTextFontSize));
    label_->setBackgroundColor(Style::clearColor());
    addSubview(label_);
    lineHorView_ = planLine(QRectF(0, 24, w, 1));
    addSubview(lineHorView_);
    // Height 0 here; each fill stretches the rule to the text beside it.
    lineVertiaclView_ = planLine(QRectF(46, 32, 1, 0));
    addSubview(lineVertiaclView_);
    iSelectBtn_ = new UIButton(QRectF(16, 41, 13, 13));
    iSelectBtn_->setUserInteractionEnabled(false);
    addSubview(iSelectBtn_);
    // Starts at 52 and is w - 57 wide, which leaves 5 points free at the right edge. This width is
    // also the one the text is measured with.
    iTitleLabel_ = new UILabel(QRectF(kPlanTextLeft, 30, w - 57, 0));
    iTitleLabel_->setTextColor(Style::colorFromHex(QString::fromLatin1(kPlanTextHex)));
    iTitleLabel_->setFont(Style::systemFont(kTextFontSize));
    iTitleLabel_->setNumberOfLines(0);
    iTitleLabel_->setClipsToBounds(true);
    addSubview(iTitleLabel_);
    lineNexHorView_ = planLine(QRectF(0, 0, w, 1));
    addSubview(lineNexHorView_);
    iLaunchedBtn_ = new UIButton(QRectF(0, 0, w, kPlanLaunchHeight));
    iLaunchedBtn_->titleLabel()->setFont(Style::systemFont(10));
    iLaunchedBtn_->setTitleColor(Style::rgba(119, 119, 119), UIControl::StateNormal);
    iLaunchedBtn_->setBackgroundColor(Style::clearColor());
    iLaunchedBtn_->addTarget(this, [this] { clickedLaunched(); }, UIControl::TouchUpInside);
    addSubview(iLaunchedBtn_);
}

ZQBriefingPlanView::~ZQBriefingPlanView() = default;

QString ZQBriefingPlanView::brienfingPlanType(qint64 planType, qint64 briefingType)
{
    static const QStringList summaries = {QStringLiteral("今日总结"), QStringLiteral("本周总结"),
                                          QStringLiteral("本月总结"), QStringLiteral("今年总结")};
    static const QStringList plans = {QStringLiteral("明日计划"), QStringLiteral("下周计划"),
                                      QStringLiteral("下月计划"), QStringLiteral("明年计划")};
    // Keeps the index inside the four entries of both lists. Kind 1 with briefing type 3 gives
    // "明年计划"; a type of 4 or a kind of 2 gives an empty title.
    if (briefingType < 0 || briefingType > 3)
        return QString();
    if (planType == 0)
        return summaries.at(int(briefingType));
    if (planType == 1)
        return plans.at(int(briefingType));
    return QString();
}

void ZQBriefingPlanView::setViewBrienfingPlanType(qint64 planType, qint64 briefingType, const QString& text)
{
    iPlanType = planType;
    iBriefingType = briefingType;
    const QString shown = text.isEmpty() ? QStringLiteral("未填写。") : text;
    iTitleLabel_->setText(shown);
    const double textWidth = iTitleLabel_->frame().width();
    // The height limit of 10000 leaves the text room to wrap, so the result is its full height and
    // not one cut to the label.
    const double measured =
        SizeUtil::getTheSizeWithString(trimBlanks(shown), iTitleLabel_->font(), QSizeF(textWidth, 10000)).height();
    // Exactly 70 does not fold. With folding allowed, a text of 120 takes 70 points folded and 120
    // unfolded; with folding off it takes 120 whatever isLaunched says. A text of 20 is raised to
    // the minimum of 35.
    const bool foldable = measured > kFoldHeight && isShowLaunchBtn;
    double textHeight = qMax(measured, kMinimumTextHeight);
    if (foldable) {
        textHeight = isLaunched ? measured : kFoldHeight;
        iLaunchedBtn_->setTitle(isLaunched ? QStringLiteral("回收") : QStringLiteral("展开"));
        iLaunchedBtn_->setImage(UIImage::imageNamed(isLaunched ? QStringLiteral("btn_201_n") : QStringLiteral("btn_200_n")),
                                UIControl::StateNormal);
        iLaunchedBtn_->setImage(UIImage::imageNamed(isLaunched ? QStringLiteral("btn_201_h") : QStringLiteral("btn_200_h")),
                                UIControl::StateHighlighted);
    }
    iLaunchedBtn_->setHidden(!foldable);
    QRectF textFrame = iTitleLabel_->frame();
    textFrame.setHeight(textHeight);
    iTitleLabel_->setFrame(textFrame);
    iTitleLabel_->setHidden(false);
    iSelectBtn_->setImage(UIImage::imageNamed(QStringLiteral("pic_100")), UIControl::StateNormal);
    iSelectBtn_->setImage(UIImage::imageNamed(QStringLiteral("pic_100")), UIControl::StateHighlighted);
    // The rule starts at 32, 2 points below the text's top, and is 4 shorter, so it also ends 2
    // points above the text's bottom.
    QRectF rule = lineVertiaclView_->frame();
    rule.setHeight(textHeight - 4);
    lineVertiaclView_->setFrame(rule);
    // A kind other than 0 or 1 leaves the bar in the colour it had before.
    if (planType == 1)
        lineColorView_->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kPlanBarHex)));
    else if (planType == 0)
        lineColorView_->setBackgroundColor(Style::rgba(70, 221, 255));
    label_->setText(brienfingPlanType(planType, briefingType));
    const double w = frame().width();
    // For a folded text of 70 the rule ends at 32 + 66 = 98, the line sits at 105, the button runs
    // from 106 to 131 and the block is 131 high.
    const double ruleTop = rule.bottom() + 7;
    lineNexHorView_->setFrame(QRectF(0, ruleTop, w, 1));
    lineNexHorView_->setHidden(!foldable);
    iLaunchedBtn_->setFrame(QRectF(0, ruleTop + 1, w, kPlanLaunchHeight));
    QRectF own = frame();
    // The line is placed even when hidden, because its bottom edge closes a block without a
    // button: a text of 35 gives 71.
    own.setHeight(foldable ? iLaunchedBtn_->frame().bottom() : lineNexHorView_->frame().bottom());
    setFrame(own);
}

void ZQBriefingPlanView::clickedLaunched()
{
    // Flipped before the call, so the callback gets the new state and can refill the block at
    // once. Without a callback just the flag changes.
    isLaunched = !isLaunched;
    if (backRelodate)
        backRelodate(isLaunched);
}
