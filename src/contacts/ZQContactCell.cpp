#include "contacts/ZQContactCell.h"

#include "records/ZQCustomerParamer.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQContactCell::kResourceName),
                                                       &ContactFormCell::make<ZQContactCell>);

constexpr double kMargin = 15;
constexpr double kTextX = 40;
constexpr double kTextY = 8;
constexpr double kTextHeight = 30;
constexpr double kFontSize = 15;

} // namespace

ZQContactCell::ZQContactCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ContactFormCell(style, reuseIdentifier, parent)
{
    iPicIV_ = new UIImageView(contentView());
    iTextTF_ = new UITextField(contentView());
    iTextTF_->setFont(Style::systemFont(kFontSize));
    iTextTF_->setDelegate(this);
}

ZQContactCell::~ZQContactCell() = default;

void ZQContactCell::cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record, const QStringList& array)
{
    record_ = record;
    if (!record)
        return;
    using Keyboard = UITextField::KeyboardType;
    switch (iTextType) {
    case 0:
        iTextTF_->setKeyboardType(Keyboard::NumberPad);
        iTextTF_->setText(record->Mobile());
        break;
    case 1:
        iTextTF_->setKeyboardType(Keyboard::NumberPad);
        iTextTF_->setText(record->Phone());
        break;
    case 2:
        iTextTF_->setKeyboardType(Keyboard::ASCIICapable);
        iTextTF_->setText(record->Email());
        break;
    case 3:
        iTextTF_->setKeyboardType(Keyboard::ASCIICapable);
        iTextTF_->setText(record->Wechat());
        break;
    default:
        iTextTF_->setKeyboardType(Keyboard::NumberPad);
        iTextTF_->setText(record->QQ());
        break;
    }
    iTextTF_->setTag(kFieldTag + int(iTextType));
    if (!array.isEmpty()) {
        iTextTF_->setPlaceholder(array.value(1));
        iPicIV_->setImage(UIImage::imageNamed(array.value(0)));
    }
    setNeedsLayout();
}

void ZQContactCell::textFieldDidEndEditing(UITextField* textField)
{
    if (!record_)
        return;
    const QString text = textField->text();
    switch (iTextType) {
    case 0:
        record_->setMobile(text);
        break;
    case 1:
        record_->setPhone(text);
        break;
    case 2:
        record_->setEmail(text);
        break;
    case 3:
        record_->setWechat(text);
        break;
    default:
        record_->setQQ(text);
        break;
    }
    backData();
}

void ZQContactCell::layoutSubviews()
{
    ContactFormCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    placeIcon(iPicIV_);
    iTextTF_->setFrame(QRectF(kTextX, kTextY, bounds.width() - kTextX - kMargin, kTextHeight));
}
