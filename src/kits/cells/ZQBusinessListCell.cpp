/*
 * Fills and lays out the row of one deal. Both public fill methods end in fill, which picks the
 * row's form by iBusinessType, so that field has to be set first. In the list form changeLabel
 * keeps the name and the stage in lineName_ and lineStage_, and showNameLine builds the first line
 * from them. layoutSubviews calls showNameLine again, because how much of the name fits depends on
 * the label's width.
 */
#include "kits/cells/ZQBusinessListCell.h"

#include "kits/crmrequests/ZQSelectUntil.h"
#include "records/ZQCustomerModel.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

#include <QFontMetricsF>

namespace {

// Ties the resource name to this class at static initialisation; load() gets its cell through the
// registry. The cell is made without a parent.
const ResourceRegistry::ViewRegistration kBusinessCellRegistration(
    QString::fromLatin1(ZQBusinessListCell::kResourceName), [](QObject*) -> UIView* { return new ZQBusinessListCell; });

constexpr double kBusinessCellMargin = 15;
constexpr double kBusinessPriceWidth = 110;
const char* const kBusinessNameColour = "#231815";
const char* const kBusinessGreyColour = "#999999";

} // namespace

ZQBusinessListCell::ZQBusinessListCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    auto* pressed = new UIView;
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    setSelectedBackgroundView(pressed);

    iNameLabel_ = new UILabel;
    iNameLabel_->setFont(Style::systemFont(15));
    iNameLabel_->setTextColor(Style::colorFromHex(QString::fromLatin1(kBusinessNameColour)));
    contentView()->addSubview(iNameLabel_);
    iCompanyNameLabel_ = new UILabel;
    iCompanyNameLabel_->setFont(Style::systemFont(12));
    iCompanyNameLabel_->setTextColor(Style::colorFromHex(QString::fromLatin1(kBusinessGreyColour)));
    iCompanyNameLabel_->setHighlightedTextColor(Style::themeColor());
    contentView()->addSubview(iCompanyNameLabel_);
    iPriceLabel_ = new UILabel;
    iPriceLabel_->setFont(Style::systemFont(14));
    iPriceLabel_->setTextColor(Style::themeColor());
    iPriceLabel_->setHighlightedTextColor(Style::themeColor());
    iPriceLabel_->setTextAlignment(NSTextAlignment::Right);
    contentView()->addSubview(iPriceLabel_);
}

ZQBusinessListCell::~ZQBusinessListCell() = default;

ZQBusinessListCell* ZQBusinessListCell::load()
{
    return ResourceRegistry::shared().makeView<ZQBusinessListCell>();
}

QString ZQBusinessListCell::stageText(const QString& stage)
{
    // toInt gives 0 for empty or non-numeric text, so such a stage is looked up as 0; a code
    // without a text gives a null string.
    return ZQSelectUntil::stringStage(stage.toInt()).value_or(QString());
}

void ZQBusinessListCell::cellForDataSource(const std::shared_ptr<ZQBuinessListModel>& deal) { fill(deal, false); }

void ZQBusinessListCell::homePageHandleData(const std::shared_ptr<ZQBuinessListModel>& deal) { fill(deal, true); }

void ZQBusinessListCell::fill(const std::shared_ptr<ZQBuinessListModel>& deal, bool homePage)
{
    // Without a deal the row keeps what it showed before; nothing is cleared here.
    if (!deal)
        return;
    // A name over several lines would not fit the row; the record keeps the
    // one-line form so that the typed filter sees what is shown.
    QString name = deal->Name();
    // setName is called only in this branch, so a record whose name has no line break is not
    // written to.
    if (name.contains(QLatin1Char('\n'))) {
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        deal->setName(name);
    }
    const int code = deal->Stage().toInt();
    const QString stage = stageText(deal->Stage());
    if (iBusinessType == 0) {
        changeLabel(name, stage);
        const auto customer = deal->AccountID();
        iCompanyNameLabel_->setText(customer ? customer->Name() : QString());
    } else {
        iNameLabel_->setText(name);
        iNameLabel_->setTextColor(Style::colorFromHex(QString::fromLatin1(kBusinessNameColour)));
        iCompanyNameLabel_->setText(QStringLiteral("销售阶段：%1").arg(stage));
    }
    const bool closed = code == 5 || code == 6;
    // A deal with code 5 shows the payment amount on the home page and the amount in other lists;
    // one with code 3 shows the planned amount in both.
    if (!closed)
        iPriceLabel_->setText(deal->AmountPlanDisplay());
    else
        iPriceLabel_->setText(homePage ? deal->PaymentAmountDisplay() : deal->AmountDisplay());
}

void ZQBusinessListCell::changeLabel(const QString& name, const QString& appenStr)
{
    lineName_ = name;
    lineStage_ = appenStr;
    showNameLine();
}

void ZQBusinessListCell::showNameLine()
{
    const QString nameKey = QString::fromLatin1(kFontAttributeName);
    const QString colourKey = QString::fromLatin1(kForegroundColorAttributeName);
    const QFont nameFont = Style::systemFont(15);
    const QFont stageFont = Style::systemFont(12);
    const QString stagePart = lineStage_.isEmpty() ? QString() : QStringLiteral(" | %1").arg(lineStage_);
    // The stage stays whole; a long name gives way to it and ends in "…".
    QString name = lineName_;
    // Before the first layout the label may have no width yet; the whole name is set then, and
    // layoutSubviews has it cut later.
    const double width = iNameLabel_->frame().width();
    if (width > 0) {
        // Each part is measured in its own font. In a label 172 wide, a stage part of 50 leaves
        // 122 for the name; a stage part wider than the label makes room negative, which qMax
        // turns into 0.
        const double room = width - QFontMetricsF(stageFont).horizontalAdvance(stagePart);
        name = QFontMetricsF(nameFont).elidedText(lineName_, Qt::ElideRight, qMax(0.0, room));
    }
    NSAttributedString line(name, {{nameKey, nameFont},
                                   {colourKey, Style::colorFromHex(QString::fromLatin1(kBusinessNameColour))}});
    if (!stagePart.isEmpty())
        line.append(NSAttributedString(stagePart, {{nameKey, stageFont},
                                                   {colourKey, Style::colorFromHex(QString::fromLatin1(kBusinessGreyColour))}}));
    iNameLabel_->setAttributedText(line);
}

void ZQBusinessListCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // The text ends 8 before the price: at a width of 320 it is 320 - 30 - 110 - 8 = 172 wide,
    // from 15 to 187, and the price starts at 195.
    const double textWidth = bounds.width() - 2 * kBusinessCellMargin - kBusinessPriceWidth - 8;
    iNameLabel_->setFrame(QRectF(kBusinessCellMargin, 10, textWidth, 22));
    iCompanyNameLabel_->setFrame(QRectF(kBusinessCellMargin, 34, textWidth, 17));
    iPriceLabel_->setFrame(
        QRectF(bounds.width() - kBusinessCellMargin - kBusinessPriceWidth, 0, kBusinessPriceWidth, bounds.height()));
    // Comes after setFrame, since showNameLine reads the label's width. lineName_ is null until
    // changeLabel has stored a name.
    if (iBusinessType == 0 && !lineName_.isNull())
        showNameLine();
}
