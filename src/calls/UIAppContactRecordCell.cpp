/*
 * Lays out one call record as a line of names, a time below it and a phone button at the right.
 * Frames are computed once, in the constructor, from the main screen's width; setDataDic then only
 * replaces the texts, so a cell can be refilled.
 */
#include "calls/UIAppContactRecordCell.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

constexpr double kMargin = 10;
constexpr double kButtonSide = 40;

} // namespace

UIAppContactRecordCell::UIAppContactRecordCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    const double w = UIScreen::mainScreen().bounds().width();
    auto* names = new UILabel;
    names->setFont(Style::systemFont(15));
    names->setTextColor(Style::titleColor());
    // Three margins and the button are taken off the width. On a 375-wide screen the labels run
    // from 10 to 315 and the button from 325 to 365.
    names->setFrame(QRectF(kMargin, 10, w - 3 * kMargin - kButtonSide, 20));
    contentView()->addSubview(names);
    namesLabel_ = names;

    auto* time = new UILabel;
    time->setFont(Style::systemFont(12));
    time->setTextColor(Style::lightGrayColor());
    time->setFrame(QRectF(kMargin, 34, w - 3 * kMargin - kButtonSide, 16));
    contentView()->addSubview(time);
    timeLabel_ = time;

    auto* phone = new UIButton(UIButton::ButtonType::Custom);
    phone->setImage(UIImage::imageNamed(QStringLiteral("icon_tootle_phone")), UIControl::StateNormal);
    phone->setFrame(QRectF(w - kMargin - kButtonSide, 10, kButtonSide, kButtonSide));
    contentView()->addSubview(phone);
    phoneButton_ = phone;
}

UIAppContactRecordCell::~UIAppContactRecordCell() = default;

void UIAppContactRecordCell::setDataDic(const QVariantMap& record)
{
    dataDic_ = record;
    QStringList names;
    // A person without a name still adds an empty entry, so A, nameless, C reads "A、、C". A record
    // without "linker" clears the label.
    for (const QVariant& linker : record.value(QStringLiteral("linker")).toList())
        names.append(linker.toMap().value(QStringLiteral("name")).toString());
    namesLabel_->setText(names.join(QStringLiteral("、")));
    timeLabel_->setText(record.value(QStringLiteral("created")).toString());
}
