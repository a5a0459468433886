/*
 * Builds a customer row, fills it from a record and places its parts. The registration lets the
 * resource registry make a row by name, and the constructor creates the photo and labels without
 * content or frames. handleData then writes a record's values and asks for a layout;
 * layoutSubviews computes the frames from the row's current size, so it can run again after a
 * resize. The subviews are held through QPointer, so an accessor returns null once its subview is
 * destroyed.
 */
#include "kits/cells/ZQMyCustomerTableViewCell.h"

#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"

#include <QUrl>

namespace {

const ResourceRegistry::ViewRegistration kRegistration(
    QString::fromLatin1(ZQMyCustomerTableViewCell::kResourceName), [](QObject*) -> UIView* {
        // The constructor sets no selected background, so awakeFromNib is called here; a row made
        // directly with new needs that call too to get its grey.
        auto* cell = new ZQMyCustomerTableViewCell;
        cell->awakeFromNib();
        return cell;
    });

constexpr double kMargin = 10;
constexpr double kPhotoSide = 40;
constexpr double kTimeWidth = 90;
constexpr int kSelectedGrey = 248;
const QString kPlaceholder = QStringLiteral("bg_img_42");

UILabel* addLabel(UIView* parent, double pointSize, const QColor& colour)
{
    auto* label = new UILabel;
    label->setFont(Style::systemFont(pointSize));
    label->setTextColor(colour);
    parent->addSubview(label);
    return label;
}

} // namespace

ZQMyCustomerTableViewCell::ZQMyCustomerTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* photo = new UIImageView;
    photo->setContentMode(UIView::ContentMode::ScaleAspectFill);
    // Aspect fill enlarges a photo that is not square beyond its frame; without clipping it would
    // run towards the texts.
    photo->setClipsToBounds(true);
    contentView()->addSubview(photo);
    photo_ = photo;
    title_ = addLabel(contentView(), 15, Style::titleColor());
    content_ = addLabel(contentView(), 12, Style::colorFromHex(QStringLiteral("#999999")));
    time_ = addLabel(contentView(), 11, Style::colorFromHex(QStringLiteral("#999999")));
    time_->setTextAlignment(NSTextAlignment::Right);
    owner_ = addLabel(contentView(), 11, Style::colorFromHex(QStringLiteral("#999999")));
    owner_->setTextAlignment(NSTextAlignment::Right);
}

ZQMyCustomerTableViewCell::~ZQMyCustomerTableViewCell() = default;

void ZQMyCustomerTableViewCell::awakeFromNib()
{
    auto* selected = new UIView;
    selected->setBackgroundColor(Style::rgba(kSelectedGrey, kSelectedGrey, kSelectedGrey));
    setSelectedBackgroundView(selected);
}

void ZQMyCustomerTableViewCell::handleData(const RecordPtr& record)
{
    // The owner is read through this cast and the other values through the next. A failed cast
    // gives empty texts rather than an early return, so a reused row does not keep the previous
    // customer's values.
    const auto customer = recordCast<ZQCustomerRequestModel>(record);
    const auto plain = recordCast<ZQCustomerModel>(record);
    UIImageViewWebCache::setImageWithURL(photo_, QUrl(plain ? plain->ThumbPath() : QString()),
                                         UIImage::imageNamed(kPlaceholder));
    title_->setText(plain ? plain->Name() : QString());
    content_->setText(plain ? plain->Address() : QString());
    time_->setText(plain ? plain->CreatedTime() : QString());
    owner_->setText(customer && customer->OwnerID() ? customer->OwnerID()->Name() : QString());
    setNeedsLayout();
}

void ZQMyCustomerTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double midY = bounds.height() / 2;
    photo_->setFrame(QRectF(kMargin, midY - kPhotoSide / 2, kPhotoSide, kPhotoSide));
    // In a row 320 wide and 56 high, midY is 28, textX 60 and rightX 220: the title spans x 60 to
    // 216 and y 8 to 28, the address y 30 to 48, where the photo ends too.
    const double textX = kMargin * 2 + kPhotoSide;
    const double rightX = bounds.width() - kMargin - kTimeWidth;
    title_->setFrame(QRectF(textX, midY - 20, rightX - textX - 4, 20));
    content_->setFrame(QRectF(textX, midY + 2, rightX - textX - 4, 18));
    time_->setFrame(QRectF(rightX, midY - 20, kTimeWidth, 20));
    owner_->setFrame(QRectF(rightX, midY + 2, kTimeWidth, 18));
}

UIImageView* ZQMyCustomerTableViewCell::h_photoImg() const { return photo_.data(); }
UILabel* ZQMyCustomerTableViewCell::h_titleLable() const { return title_.data(); }
UILabel* ZQMyCustomerTableViewCell::h_contentLable() const { return content_.data(); }
UILabel* ZQMyCustomerTableViewCell::h_timeLable() const { return time_.data(); }
UILabel* ZQMyCustomerTableViewCell::h_nameLable() const { return owner_.data(); }
