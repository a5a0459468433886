/*
 * Draws one customer as a picture with two lines of text beside it. The constructor creates the
 * three views once, handleData fills them from a record, and layoutSubviews places them from the
 * current content size.
 */
#include "customers/ZQCustomerSearchResultTableViewCell.h"

#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"

#include <QUrl>

namespace {

// Lets makeView create the cell by its resource name.
const ResourceRegistry::ViewRegistration kRegistration(
    QString::fromLatin1(ZQCustomerSearchResultTableViewCell::kResourceName),
    [](QObject*) -> UIView* { return new ZQCustomerSearchResultTableViewCell; });

constexpr double kMargin = 10;
constexpr double kPhotoSide = 40;

} // namespace

ZQCustomerSearchResultTableViewCell::ZQCustomerSearchResultTableViewCell()
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName))
{
    auto* photo = new UIImageView;
    photo->setContentMode(UIView::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    contentView()->addSubview(photo);
    photo_ = photo;
    auto* name = new UILabel;
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    name_ = name;
    auto* time = new UILabel;
    time->setFont(Style::systemFont(12));
    time->setTextColor(Style::colorFromHex(QStringLiteral("#999999")));
    contentView()->addSubview(time);
    time_ = time;
}

ZQCustomerSearchResultTableViewCell::~ZQCustomerSearchResultTableViewCell() = default;

// A null or foreign record empties both labels and leaves an empty picture address with the
// placeholder, so nothing of an earlier match stays visible.
void ZQCustomerSearchResultTableViewCell::handleData(const RecordPtr& match)
{
    const auto customer = recordCast<ZQCustomerModel>(match);
    UIImageViewWebCache::setImageWithURL(photo_, QUrl(customer ? customer->ThumbPath() : QString()),
                                         UIImage::imageNamed(QStringLiteral("bg_img_42")));
    name_->setText(customer ? customer->Name() : QString());
    time_->setText(customer ? customer->CreatedTime() : QString());
}

void ZQCustomerSearchResultTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // Everything hangs on the vertical middle. In a row 60 high and 320 wide, midY is 30: the
    // picture spans 10 to 50, the name 10 to 30 and the time 32 to 50. The texts start at 2 x 10 +
    // 40 = 60 and are 320 - 60 - 10 = 250 wide.
    const double midY = bounds.height() / 2;
    photo_->setFrame(QRectF(kMargin, midY - kPhotoSide / 2, kPhotoSide, kPhotoSide));
    const double textX = 2 * kMargin + kPhotoSide;
    name_->setFrame(QRectF(textX, midY - 20, bounds.width() - textX - kMargin, 20));
    time_->setFrame(QRectF(textX, midY + 2, bounds.width() - textX - kMargin, 18));
}

UIImageView* ZQCustomerSearchResultTableViewCell::photoImg() const { return photo_.data(); }
UILabel* ZQCustomerSearchResultTableViewCell::nameLable() const { return name_.data(); }
UILabel* ZQCustomerSearchResultTableViewCell::timeLable() const { return time_.data(); }
