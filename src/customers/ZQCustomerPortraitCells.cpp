/*
 * Builds the portrait's table rows in two steps: a constructor lays out the fixed subviews from
 * the screen width, and cellForDataSource later fills them from a record. The frames are worked
 * out once, so binding changes texts, colours and images but never the layout. A null record makes
 * a bind return at once, which leaves a reused cell showing its previous content. Amounts and
 * dates pass through as text; only the deal stage and the cycle kind are parsed as numbers, to
 * choose what is shown.
 */
#include "customers/ZQCustomerPortraitCells.h"

#include "customers/ZQCustomerBusinessView.h"
#include "kits/crmrequests/ZQSelectUntil.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UIView.h"

namespace {

// The parent must not be null, since the label is added to it here. The result can be dropped when
// the text never changes, as the amount cell does with its captions.
UILabel* label(UIView* parent, const QRectF& frame, double points, const QString& colour,
               NSTextAlignment alignment = NSTextAlignment::Center)
{
    auto* l = new UILabel;
    l->setFrame(frame);
    l->setFont(Style::systemFont(points));
    l->setTextColor(Style::colorFromHex(colour));
    l->setTextAlignment(alignment);
    parent->addSubview(l);
    return l;
}

double screenWidth() { return UIScreen::mainScreen().bounds().width(); }

} // namespace

ZQCustomerBusiNameCell::ZQCustomerBusiNameCell(const QString& reuseIdentifier) : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    const double width = screenWidth();
    UIView* content = contentView();
    // The name ends where the price starts: at a width of 320 it spans 10 to 210 and the price 210
    // to 310.
    iBusinessName_ = label(content, QRectF(10, 8, width - 120, 20), 15, QStringLiteral("#231815"), NSTextAlignment::Left);
    iPriceLabel_ = label(content, QRectF(width - 110, 8, 100, 20), 14, QStringLiteral("#1cbf9b"), NSTextAlignment::Right);
    iBusinessView_ = new ZQCustomerBusinessView(QRectF(10, 28, width - 20, 74));
    content->addSubview(iBusinessView_);
    iLineView_ = new UIView(QRectF(0, 102, width, 1));
    content->addSubview(iLineView_);
}

void ZQCustomerBusiNameCell::cellForDataSource(const std::shared_ptr<ZQBuinessListModel>& deal)
{
    if (!deal)
        return;
    // replace() edits in place, so it works on a copy and the record keeps its line breaks.
    iBusinessName_->setText(QString(deal->Name()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // toInt() gives 0 for blank or non-numeric text, which selects the planned amount and a strip
    // index of -1. Stage 5 selects AmountDisplay() and index 4.
    const int stage = deal->Stage().trimmed().toInt();
    iPriceLabel_->setText(stage == 5 || stage == 6 ? deal->AmountDisplay() : deal->AmountPlanDisplay());
    iBusinessView_->iSelectNum = stage - 1;
    iBusinessView_->setIDataArray(ZQCustomerBusinessView::stages());
    iLineView_->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    // Made anew on each bind, so it takes the size the cell has at that moment.
    auto* selected = new UIView(QRectF(QPointF(), frame().size()));
    selected->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f7f7f7")));
    setSelectedBackgroundView(selected);
}

ZQCustomPortraitAmountCell::ZQCustomPortraitAmountCell(const QString& reuseIdentifier) : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    const double half = screenWidth() / 2;
    const QString captions[] = {QStringLiteral("成交金额"), QStringLiteral("预计成交金额"), QStringLiteral("流失金额"),
                                QStringLiteral("回款金额")};
    // Fills a two-by-two grid row by row: i = 3 gives x = half and y = 60, so its value sits at 70
    // and its caption at 94. The order must match the figures in cellForDataSource and the
    // header's accessors.
    for (int i = 0; i < 4; ++i) {
        const double x = (i % 2) * half;
        const double y = (i / 2) * 60;
        values_[i] = label(contentView(), QRectF(x, y + 10, half, 22), 16, QStringLiteral("#1cbf9b"));
        label(contentView(), QRectF(x, y + 34, half, 18), 12, QStringLiteral("#999999"))->setText(captions[i]);
    }
}

void ZQCustomPortraitAmountCell::cellForDataSource(const std::shared_ptr<ZQTarnAccountProfileParamer>& portrait)
{
    if (!portrait)
        return;
    const QString figures[] = {portrait->totalAmount(), portrait->totalAmountPlan(), portrait->lostAmount(),
                               portrait->paymentAmount()};
    for (int i = 0; i < 4; ++i)
        values_[i]->setText(figures[i]);
}

ZQCustomClinchPriceCell::ZQCustomClinchPriceCell(const QString& reuseIdentifier) : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    const double third = screenWidth() / 3;
    for (int i = 0; i < 3; ++i) {
        values_[i] = label(contentView(), QRectF(i * third, 8, third, 22), 14, QStringLiteral("#231815"));
        // Kept as members, because the captions change with iPriceRecent.
        captions_[i] = label(contentView(), QRectF(i * third, 32, third, 18), 12, QStringLiteral("#999999"));
    }
}

void ZQCustomClinchPriceCell::cellForDataSource(const std::shared_ptr<ZQTarnAccountProfileParamer>& portrait)
{
    if (!portrait)
        return;
    // iPriceRecent must be set before this call; any value but 1 shows the amounts. Captions are
    // rewritten along with the figures, so a reused cell cannot mix the two modes.
    const bool visits = iPriceRecent == 1;
    const QString figures[] = {visits ? portrait->latestVisitDate() : portrait->totalAmount(),
                               visits ? portrait->visitTimes() : portrait->totalAmountPlan(),
                               visits ? portrait->latestAmount() : portrait->lostAmount()};
    const QString captions[] = {visits ? QStringLiteral("最近拜访时间") : QStringLiteral("成交金额"),
                                visits ? QStringLiteral("拜访次数") : QStringLiteral("预计成交金额"),
                                visits ? QStringLiteral("最近成交金额") : QStringLiteral("流失金额")};
    for (int i = 0; i < 3; ++i) {
        values_[i]->setText(figures[i]);
        captions_[i]->setText(captions[i]);
    }
}

ZQCustomDateCell::ZQCustomDateCell(const QString& reuseIdentifier) : UITableViewCell(CellStyle::Default, reuseIdentifier)
{
    const double width = screenWidth();
    iPicIV_ = new UIImageView(QRectF(10, 10, 21, 21));
    contentView()->addSubview(iPicIV_);
    iTextLabel_ = label(contentView(), QRectF(40, 0, width - 75, 41), 14, QStringLiteral("#231815"), NSTextAlignment::Left);
    iArrowBtn_ = new UIImageView(QRectF(width - 25, 14, 8, 13));
    iArrowBtn_->setImage(UIImage::imageNamed(QStringLiteral("customer_form_arrow")));
    // Stays hidden until the first non-null cycle is bound.
    iArrowBtn_->setHidden(true);
    contentView()->addSubview(iArrowBtn_);
}

void ZQCustomDateCell::cellForDataSource(const std::shared_ptr<ZQTarnAccountProfileCycleParamer>& cycle)
{
    if (!cycle)
        return;
    const QStringList kind = ZQSelectUntil::stringCycleNum(cycle->cycle().trimmed().toInt());
    // value() yields an empty string when the list is too short, and an empty icon name then
    // clears the picture left by an earlier row.
    const QString icon = kind.value(1);
    iPicIV_->setImage(icon.isEmpty() ? UIImage() : UIImage::imageNamed(icon));
    changeLabel(kind.value(0), cycle->desc());
    iArrowBtn_->setHidden(false);
}

void ZQCustomDateCell::changeLabel(const QString& text, const QString& appenStr)
{
    // The two-argument arg() substitutes both at once, so a "%2" inside text is not replaced.
    const QString line = QStringLiteral("%1 %2").arg(text, appenStr);
    NSAttributedString styled(line);
    const int head = int(text.size());
    styled.addAttributes({{QString::fromLatin1(kForegroundColorAttributeName), Style::colorFromHex(QStringLiteral("#231815"))},
                          {QString::fromLatin1(kFontAttributeName), Style::systemFont(14)}},
                         NSRange{0, head});
    // The extra 1 covers the joining space: with text of 2 characters and appenStr of 3, the
    // ranges are 0 to 2 and 2 to 6, the whole line.
    styled.addAttributes({{QString::fromLatin1(kForegroundColorAttributeName), Style::colorFromHex(QStringLiteral("#999999"))},
                          {QString::fromLatin1(kFontAttributeName), Style::systemFont(11)}},
                         NSRange{head, int(appenStr.size()) + 1});
    iTextLabel_->setAttributedText(styled);
}
