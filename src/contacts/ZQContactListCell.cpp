#include "contacts/ZQContactListCell.h"

#include "records/ZQCustomerModel.h"
#include "server/ZQUtilities.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UIViewController.h"

#include <QUrl>

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQContactListCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQContactListCell; });

constexpr double kMargin = 15;
constexpr double kAvatarSide = 40;

} // namespace

ZQContactListCell::ZQContactListCell(const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    auto* avatar = new UIImageView;
    contentView()->addSubview(avatar);
    avatarView_ = avatar;

    auto* name = new UILabel;
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    contentView()->addSubview(name);
    nameLabel_ = name;

    auto* detail = new UILabel;
    detail->setFont(Style::systemFont(12));
    detail->setTextColor(Style::lightGrayColor());
    contentView()->addSubview(detail);
    detailLabel_ = detail;
}

ZQContactListCell::~ZQContactListCell() = default;

UIViewController* ZQContactListCell::iViewController() const { return iViewController_.data(); }
void ZQContactListCell::setIViewController(UIViewController* controller) { iViewController_ = controller; }
UIImageView* ZQContactListCell::avatarView() const { return avatarView_.data(); }
UILabel* ZQContactListCell::nameLabel() const { return nameLabel_.data(); }
UILabel* ZQContactListCell::detailLabel() const { return detailLabel_.data(); }

void ZQContactListCell::cellForDataSource(const RecordPtr& contact)
{
    dataSource_ = contact;
    const auto person = recordCast<ZQContactModel>(contact);
    UIImageViewWebCache::setImageWithURL(avatarView_, QUrl(person ? person->Avatar() : QString()),
                                         UIImage::imageNamed(QStringLiteral("bg_img_44")));
    nameLabel_->setText(person ? person->Name() : QString());
    detailLabel_->setText(person && iContactListType_ == kColleagueRow
                              ? QStringLiteral("%1|%2").arg(person->Dept(), person->master())
                              : QString());
}

void ZQContactListCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double midY = bounds.height() / 2;
    avatarView_->setFrame(QRectF(kMargin, midY - kAvatarSide / 2, kAvatarSide, kAvatarSide));
    ZQUtilities::setViewCircle(avatarView_);
    const double textX = kMargin + kAvatarSide + kMargin;
    const double textWidth = bounds.width() - textX - kMargin;
    nameLabel_->setFrame(QRectF(textX, midY - 20, textWidth, 20));
    detailLabel_->setFrame(QRectF(textX, midY + 2, textWidth, 18));
}
