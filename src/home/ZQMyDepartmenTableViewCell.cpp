#include "home/ZQMyDepartmenTableViewCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQMyDepartmenTableViewCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQMyDepartmenTableViewCell; });

} // namespace

ZQMyDepartmenTableViewCell::ZQMyDepartmenTableViewCell(QWidget* parent)
    : UITableViewCell(CellStyle::Default, QString::fromLatin1(kResourceName), parent)
{
    h_imgview_ = new UIImageView(QRectF(15, 12, 20, 20));
    contentView()->addSubview(h_imgview_);
    h_lable_ = new UILabel(QRectF(45, 12, 250, 20));
    h_lable_->setFont(Style::systemFont(14));
    h_lable_->setTextColor(Style::titleColor());
    contentView()->addSubview(h_lable_);
}

ZQMyDepartmenTableViewCell::~ZQMyDepartmenTableViewCell() = default;
