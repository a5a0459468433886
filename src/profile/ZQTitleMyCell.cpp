/*
 * Builds the honour grid's cell and its year header in code and registers a factory for each under
 * its resource name. The constructors create the subviews once, changeModel refills the cell's
 * four views from a record, and layoutSubviews places them from the current bounds. The subviews
 * are held in QPointers, which turn null when the object is deleted, hence the check before each
 * use.
 */
#include "profile/ZQTitleMyCell.h"

#include "kits/crmrequests/ZQSelectUntil.h"
#include "records/ZQCustomerModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"

namespace {

// Constructing these two objects during static initialisation does the registering, so no explicit
// call is needed. Each factory ignores its argument and makes a view without a parent.
const ResourceRegistry::ViewRegistration kCellRegistration(QString::fromLatin1(ZQTitleMyCell::kResourceName),
                                                           [](QObject*) -> UIView* { return new ZQTitleMyCell; });
const ResourceRegistry::ViewRegistration kHeaderRegistration(
    QString::fromLatin1(ZQCollectionHeaderView::kResourceName),
    [](QObject*) -> UIView* { return new ZQCollectionHeaderView; });

constexpr double kBadgeSide = 64;
constexpr double kNameFontSize = 15;
constexpr double kSmallFontSize = 12;
constexpr double kHeaderFieldHeight = 22;

// Surrounding spaces are dropped, so " 3 " gives 3. Empty, non-numeric or overflowing text gives
// 0.
int integerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

UILabel* centredLabel(double size, const QColor& colour)
{
    auto* label = new UILabel;
    label->setFont(Style::systemFont(size));
    label->setTextColor(colour);
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

} // namespace

ZQTitleMyCell::ZQTitleMyCell(QWidget* parent) : UICollectionViewCell(parent)
{
    setBackgroundColor(Style::whiteColor());
    auto* picture = new UIImageView;
    contentView()->addSubview(picture);
    iPicIV_ = picture;
    iNameLabel_ = centredLabel(kNameFontSize, Style::titleColor());
    contentView()->addSubview(iNameLabel_);
    iDepartLabel_ = centredLabel(kSmallFontSize, Style::grayColor());
    contentView()->addSubview(iDepartLabel_);
    iTimeLabel_ = centredLabel(kSmallFontSize, Style::grayColor());
    contentView()->addSubview(iTimeLabel_);
}

ZQTitleMyCell::~ZQTitleMyCell() = default;

// Sets all four views on every call, with a null model too, so a reused cell keeps nothing of the
// record it showed before.
void ZQTitleMyCell::changeModel(const std::shared_ptr<ZQGetHonorListModel>& model)
{
    // The list is read by position: 0 is the title and 1 the picture's name. Reading with value()
    // makes a missing entry an empty string instead of an out-of-range access.
    const QStringList answer = model ? ZQSelectUntil::stringTextTitleNum(integerOf(model->TimeType()),
                                                                         integerOf(model->Honor()))
                                     : QStringList();
    const QString picture = answer.value(1);
    // An empty name sets an empty image, which clears the earlier badge.
    if (iPicIV_)
        iPicIV_->setImage(picture.isEmpty() ? UIImage() : UIImage::imageNamed(picture));
    if (iNameLabel_)
        iNameLabel_->setText(answer.value(0));
    if (iDepartLabel_)
        iDepartLabel_->setText(model ? model->Dept() : QString());
    if (iTimeLabel_)
        iTimeLabel_->setText(model ? model->HonorTerm() : QString());
}

void ZQTitleMyCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // Only the widths follow the cell; the vertical places are fixed. In a cell 124 wide the badge
    // starts at x = 30 and covers y 12 to 76; the labels are 120 wide, and the last one ends at
    // 138, so a lower cell would not hold them all.
    if (iPicIV_)
        iPicIV_->setFrame(QRectF((b.width() - kBadgeSide) / 2, 12, kBadgeSide, kBadgeSide));
    if (iNameLabel_)
        iNameLabel_->setFrame(QRectF(2, 82, b.width() - 4, 20));
    if (iDepartLabel_)
        iDepartLabel_->setFrame(QRectF(2, 104, b.width() - 4, 16));
    if (iTimeLabel_)
        iTimeLabel_->setFrame(QRectF(2, 122, b.width() - 4, 16));
}

ZQCollectionHeaderView::ZQCollectionHeaderView(QWidget* parent) : UICollectionReusableView(parent)
{
    setBackgroundColor(Style::whiteColor());
    auto* field = new UITextField;
    // The field serves as a coloured tag, so it takes no touches and cannot be edited.
    field->setUserInteractionEnabled(false);
    field->setBackgroundColor(Style::themeColor());
    field->setTextColor(Style::whiteColor());
    field->setFont(Style::systemFont(kSmallFontSize + 1));
    field->setTextAlignment(NSTextAlignment::Center);
    addSubview(field);
    iTextField_ = field;
}

ZQCollectionHeaderView::~ZQCollectionHeaderView() = default;

void ZQCollectionHeaderView::layoutSubviews()
{
    UICollectionReusableView::layoutSubviews();
    const QRectF b = bounds();
    if (iTextField_)
        iTextField_->setFrame(QRectF(12, (b.height() - kHeaderFieldHeight) / 2, 72, kHeaderFieldHeight));
}
