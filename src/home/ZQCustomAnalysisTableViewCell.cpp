/*
 * Builds a two-line customer row in code and fills it from a customer record. The constructor
 * makes both labels and gives them their plain colours through setIsHighLight; handleData then
 * supplies the texts, independently of the highlight.
 */
#include "home/ZQCustomAnalysisTableViewCell.h"

#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

// Registered during static initialisation, so the registry can make this cell from its resource
// name.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQCustomAnalysisTableViewCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQCustomAnalysisTableViewCell; });

} // namespace

ZQCustomAnalysisTableViewCell::ZQCustomAnalysisTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    const double width = UIScreen::mainScreen().bounds().width();
    h_titleLable_ = new UILabel(QRectF(15, 8, width - 30, 20));
    h_titleLable_->setFont(Style::systemFont(15));
    contentView()->addSubview(h_titleLable_);
    h_contentLable_ = new UILabel(QRectF(15, 30, width - 30, 18));
    h_contentLable_->setFont(Style::systemFont(12));
    contentView()->addSubview(h_contentLable_);
    setIsHighLight(false);
}

ZQCustomAnalysisTableViewCell::~ZQCustomAnalysisTableViewCell() = default;

void ZQCustomAnalysisTableViewCell::setIsHighLight(bool highLight)
{
    // Both branches set both labels, so a row can be switched back and forth without keeping a
    // colour from before.
    isHighLight_ = highLight;
    if (highLight) {
        h_titleLable_->setTextColor(Style::rgba(28, 191, 155));
        h_contentLable_->setTextColor(Style::rgba(28, 191, 155));
    } else {
        h_titleLable_->setTextColor(Style::rgba(35, 24, 21));
        h_contentLable_->setTextColor(Style::rgba(153, 153, 153));
    }
}

void ZQCustomAnalysisTableViewCell::handleData(const std::shared_ptr<ZQCustomerModel>& customer)
{
    // Without a customer both lines are cleared, so nothing from an earlier record stays visible.
    h_titleLable_->setText(customer ? customer->Name() : QString());
    // The placeholder is shown only; the record keeps what was stored.
    const QString address = customer ? customer->storedAddress() : QString();
    // A null address and an empty one differ: null leaves the line blank, while a non-null empty
    // string shows the placeholder.
    h_contentLable_->setText(!address.isNull() && address.isEmpty() ? QStringLiteral("未设置地址") : address);
}

void ZQCustomAnalysisTableViewCell::setSelected(bool selected, bool animated)
{
    UITableViewCell::setSelected(selected, animated);
    // The pressed background is made anew on each call, so it takes the frame the cell has at that
    // moment.
    auto* pressed = new UIView(frame());
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    setSelectedBackgroundView(pressed);
    setSeparatorInset(QMarginsF());
}
