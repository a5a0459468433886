#include "im/centre/UIAppContactRecordCell.h"

#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/text/ShowCoverter.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

const QString kDefaultAvatar = QStringLiteral("avatar_default");

} // namespace

UIAppContactRecordCell::UIAppContactRecordCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    const double w = UIScreen::mainScreen().bounds().width();
    setBackgroundColor(Qt::white);

    auto* picture = new UIGroupAvatarImageView;
    picture->setFrame(QRectF(10, 10, 40, 40));
    picture->setContentMode(UIView::ContentMode::ScaleAspectFit);
    picture->setCornerRadius(5);
    picture->setClipsToBounds(true);
    contentView()->addSubview(picture);
    contactImage_ = picture;

    auto* names = new UILabel(QRectF(70, 10, w - 120, 20));
    names->setBackgroundColor(Qt::transparent);
    names->setFont(Style::systemFont(16));
    contentView()->addSubview(names);
    contactName_ = names;

    auto* mark = new UIImageView(QRectF(70, names->frame().bottom() + 3 + 5, 10, 10));
    mark->setContentMode(UIView::ContentMode::ScaleAspectFill);
    contentView()->addSubview(mark);
    contactState_ = mark;

    // Beside the mark, on its line.
    auto* time = new UILabel(QRectF(90, names->frame().bottom() + 3, 100, 20));
    time->setFont(Style::systemFont(12));
    time->setTextColor(Style::lightGrayColor());
    contentView()->addSubview(time);
    timeLabel_ = time;

    auto* phone = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    phone->setFrame(QRectF(w - 40, 15, 30, 30));
    const UIImage image = UIImage::imageNamed(QStringLiteral("btn_img_7_2_n"));
    phone->setImage(image, UIControl::StateNormal);
    phone->setImage(image, UIControl::StateHighlighted);
    contentView()->addSubview(phone);
    phoneButton_ = phone;

    auto* line = new UILabel(QRectF(0, 59, w, 1));
    line->setBackgroundColor(QColor(245, 245, 250));
    contentView()->addSubview(line);
}

UIAppContactRecordCell::~UIAppContactRecordCell() = default;

void UIAppContactRecordCell::setDataDic(const QVariantMap& record)
{
    if (filled_ && record == dataDic_)
        return;
    filled_ = true;
    dataDic_ = record;
    updateDataDic(record);
}

void UIAppContactRecordCell::updateDataDic(const QVariantMap& record)
{
    ++updates_;
    const QVariantList people = record.value(QStringLiteral("linker")).toList();
    QString names;
    QStringList pictures;
    for (const QVariant& entry : people) {
        const QVariantMap person = entry.toMap();
        names += QLatin1Char(' ') + NSDictionaryGetValue::stringValueDefault(person, QString(), QStringLiteral("name"));
        pictures.append(NSDictionaryGetValue::stringValueDefault(person, QString(), QStringLiteral("avatar")));
    }
    if (!people.isEmpty()) {
        contactName_->setText(names);
        if (pictures.size() == 1)
            contactImage_->loadAvatarWithURL(pictures.first());
        else
            contactImage_->loadImageArray(pictures, UIImage::imageNamed(kDefaultAvatar));
        contactImage_->enableCorner(0);
    } else {
        contactName_->setText(NSDictionaryGetValue::stringValueDefault(record, QString(), QStringLiteral("tel")));
        contactImage_->setImage(UIImage::imageNamed(kDefaultAvatar));
    }
    const bool placed = NSDictionaryGetValue::integerValue(record, 0, QStringLiteral("is_caller")) == 1;
    contactState_->setImage(UIImage::imageNamed(placed ? QStringLiteral("pic_img_61") : QStringLiteral("pic_img_60")));
    timeLabel_->setText(ShowCoverter::showDataFromTimeInterval(
        static_cast<double>(NSDictionaryGetValue::integerValue(record, 0, QStringLiteral("created")))));
}
