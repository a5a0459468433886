/*
 * Shows a form row with an icon, a caption and a switch, placed by hand in the content view. The
 * icon name and caption come from a string list and the switch position from the deal record. A
 * turn of the switch leaves through the callback `backSwithcOn`; the record is not written here,
 * so whoever sets the callback has to store the new value.
 */
#include "deals/ZQCreatBusiSwitchCell.h"

#include "records/ZQCustomerParamer.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UISwitch.h"

namespace {

const ResourceRegistry::ViewRegistration kSwitchCellRegistration(
    QString::fromLatin1(ZQCreatBusiSwitchCell::kResourceName), [](QObject*) -> UIView* {
        return new ZQCreatBusiSwitchCell(UITableViewCell::CellStyle::Default,
                                         QString::fromLatin1(ZQCreatBusiSwitchCell::kReuseIdentifier));
    });

constexpr double kSwitchMargin = 15;
constexpr double kSwitchTextX = 40;
constexpr double kSwitchWidth = 51;
constexpr double kSwitchHeight = 31;
constexpr double kSwitchFontSize = 15;

} // namespace

ZQCreatBusiSwitchCell::ZQCreatBusiSwitchCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    iPicIV_ = new UIImageView(contentView());
    iTextLabel_ = new UILabel(contentView());
    iTextLabel_->setFont(Style::systemFont(kSwitchFontSize));
    iTextLabel_->setTextColor(Style::titleColor());
    iSwitch_ = new UISwitch(contentView());
    iSwitch_->setOnTintColor(Style::themeColor());
    iSwitch_->addTarget(this, [this] { setOn(iSwitch_); }, UIControl::ValueChanged);
}

ZQCreatBusiSwitchCell::~ZQCreatBusiSwitchCell() = default;

void ZQCreatBusiSwitchCell::cellForDataSource(const QStringList& dataSource,
                                              const std::shared_ptr<ZQBusinessIntroGetParamer>& model)
{
    if (dataSource.isEmpty())
        return;
    // `value()` gives an empty string past the end, so a list with just an icon name leaves the
    // caption blank.
    iPicIV_->setImage(UIImage::imageNamed(dataSource.value(0)));
    iTextLabel_->setText(dataSource.value(1));
    // Without a model the switch is set off, so a reused cell does not keep the position of the
    // record before.
    iSwitch_->setOn(model && model->IsImportant() == QLatin1String("1"));
    setNeedsLayout();
}

void ZQCreatBusiSwitchCell::setOn(UISwitch* sender)
{
    if (backSwithcOn && sender)
        backSwithcOn(sender->isOn());
}

void ZQCreatBusiSwitchCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    const QSizeF icon = iPicIV_->image().size();
    iPicIV_->setFrame(QRectF(kSwitchMargin, (b.height() - icon.height()) / 2, icon.width(), icon.height()));
    // The switch is placed before the caption, which ends at its left edge: at a width of 320 the
    // switch starts at 320 - 15 - 51 = 254 and the caption gets 254 - 40 = 214.
    iSwitch_->setFrame(QRectF(b.width() - kSwitchMargin - kSwitchWidth, (b.height() - kSwitchHeight) / 2,
                              kSwitchWidth, kSwitchHeight));
    iTextLabel_->setFrame(QRectF(kSwitchTextX, 0, iSwitch_->frame().left() - kSwitchTextX, b.height()));
}
