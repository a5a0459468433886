/*
 * Builds one row's subviews once and then arranges them in one of two ways each time the cell is
 * used. twoLineWidth_ records the choice: 0 leaves the fixed frames alone, while a positive width
 * makes each layout pass measure and place the description again. The description's text has to be
 * set before the two-line arrangement is chosen, because that step restyles the text already in
 * the label.
 */
#include "crm/ZQLifeCycleCell.h"

#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <cmath>

namespace {

// Runs while static objects are built, so the cell can then be made by name; the factory ignores
// the QObject it is handed and sets no parent.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQLifeCycleCell::kResourceName),
                                                       [](QObject*) { return new ZQLifeCycleCell; });

constexpr double kTextX = 95;
constexpr double kTextWidth = 190;
constexpr double kTwoLineY = 38;
constexpr double kTwoLineHeight = 35;
constexpr double kDescriptionLineSpacing = 4;
constexpr double kAnalysisFontSize = 14;
constexpr double kAnalysisGap = 0;
constexpr double kAnalysisHeight = 20;

QColor valueColor() { return Style::colorFromHex(QStringLiteral("#05a57f")); }

} // namespace

ZQLifeCycleCell::ZQLifeCycleCell(const QString& reuseIdentifier)
    : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    UIView* content = contentView();
    imgView_ = new UIImageView(QRectF(15, 20, 60, 60));
    imgView_->setContentMode(UIView::ContentMode::ScaleAspectFit);
    content->addSubview(imgView_);
    accountIcon_ = new UIImageView(QRectF(kTextX, 12, 18, 18));
    accountIcon_->setContentMode(UIView::ContentMode::ScaleAspectFit);
    content->addSubview(accountIcon_);
    accountName_ = new UILabel(QRectF(kTextX + 24, 10, 110, 22));
    accountName_->setFont(Style::systemFont(16));
    accountName_->setTextColor(Style::titleColor());
    content->addSubview(accountName_);
    accountCount_ = new UILabel(QRectF(kTextX + 130, 10, 60, 22));
    accountCount_->setFont(Style::systemFont(14));
    accountCount_->setTextColor(Style::grayColor());
    accountCount_->setTextAlignment(NSTextAlignment::Right);
    content->addSubview(accountCount_);
    accountDesc_ = new UILabel;
    accountDesc_->setFont(Style::systemFont(13));
    accountDesc_->setTextColor(Style::grayColor());
    content->addSubview(accountDesc_);
    accountAnalysis_ = new UILabel;
    accountAnalysis_->setTextColor(Style::titleColor());
    content->addSubview(accountAnalysis_);
    // Has to come after both lower labels exist, since it sets their frames.
    useStandardLayout();
}

ZQLifeCycleCell::~ZQLifeCycleCell() = default;

void ZQLifeCycleCell::useStandardLayout()
{
    // Clearing the width stops layoutSubviews from putting a recycled cell back into the two-line
    // arrangement.
    twoLineWidth_ = 0;
    accountDesc_->setNumberOfLines(1);
    accountDesc_->setFrame(QRectF(kTextX, 38, kTextWidth, 20));
    accountAnalysis_->setFrame(QRectF(kTextX, 64, kTextWidth, 24));
}

void ZQLifeCycleCell::useTwoLineLayout(double width)
{
    twoLineWidth_ = width;
    accountDesc_->setNumberOfLines(2);
    NSParagraphStyle paragraph;
    paragraph.lineSpacing = kDescriptionLineSpacing;
    NSAttributedString description(accountDesc_->text());
    description.addAttribute(QString::fromLatin1(kParagraphStyleAttributeName), QVariant::fromValue(paragraph),
                             NSRange{0, description.length()});
    accountDesc_->setAttributedText(description);
    placeTwoLines();
    setNeedsLayout();
}

void ZQLifeCycleCell::placeTwoLines()
{
    // The description ends before the arrow (the content view stops short of
    // it) and is as tall as its two lines; the analysis line sits below it.
    const double room = contentView()->bounds().width() - kTextX;
    // With 310 asked for and a content view 340 wide, room is 245 and wins. A content view no
    // wider than 95 leaves no room to measure against, so the asked width stands until a later
    // layout pass.
    const double width = room > 0 ? qMin(twoLineWidth_, room) : twoLineWidth_;
    // Rounded up so that a fraction of a point is not cut off, and never below 35. A measured 40.3
    // becomes 41, so the analysis line starts at 38 + 41 + 0 = 79 and ends at 99, just inside the
    // 100-point row.
    const double height = qMax(kTwoLineHeight, std::ceil(accountDesc_->sizeThatFits(QSizeF(width, 1000)).height()));
    accountDesc_->setFrame(QRectF(kTextX, kTwoLineY, width, height));
    accountAnalysis_->setFrame(QRectF(kTextX, kTwoLineY + height + kAnalysisGap, width, kAnalysisHeight));
}

void ZQLifeCycleCell::layoutSubviews()
{
    // The base pass comes first because it may resize the content view, whose width placeTwoLines
    // reads.
    UITableViewCell::layoutSubviews();
    if (twoLineWidth_ > 0)
        placeTwoLines();
}

void ZQLifeCycleCell::setAnalysis(const QString& percent, const QString& count)
{
    const QString line = QStringLiteral("%1 | %2").arg(percent, count) + QString::fromUtf8("家客户");
    NSAttributedString analysis(line);
    const int whole = analysis.length();
    analysis.addAttribute(QString::fromLatin1(kFontAttributeName), Style::systemFont(kAnalysisFontSize),
                          NSRange{0, whole});
    const QString colour = QString::fromLatin1(kForegroundColorAttributeName);
    analysis.addAttribute(colour, valueColor(), NSRange{0, static_cast<int>(percent.size())});
    // The separator is three characters long, so the count starts at percent.size() + 3. For "25%"
    // and "12" the line is "25% | 12家客户", and the coloured ranges are {0, 3} and {6, 2}.
    analysis.addAttribute(colour, valueColor(),
                          NSRange{static_cast<int>(percent.size()) + 3, static_cast<int>(count.size())});
    accountAnalysis_->setAttributedText(analysis);
}
