#include "contacts/ZQContactAddresCell.h"

#include "foundation/NotificationCenter.h"
#include "records/ZQCustomerParamer.h"
#include "toolkit/text/ZQLength.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UITextField.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQContactAddresCell::kResourceName),
                                                       &ContactFormCell::make<ZQContactAddresCell>);

constexpr double kMargin = 15;
constexpr double kTextX = 36;
constexpr double kFontSize = 15;
const QString kChineseInput = QStringLiteral("zh-Hans");

} // namespace

ZQContactAddresCell::ZQContactAddresCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ContactFormCell(style, reuseIdentifier, parent)
{
    icon_ = new UIImageView(UIImage::imageNamed(QStringLiteral("list_img_14")), contentView());
    iTextField_ = new UITextField(contentView());
    iTextField_->setPlaceholder(QStringLiteral("地址"));
    iTextField_->setFont(Style::systemFont(kFontSize));
    iTextField_->setUserInteractionEnabled(false);
    iTextView_ = new UITextView(contentView());
    iTextView_->setTag(kAddressTag);
    iTextView_->setFont(Style::systemFont(kFontSize));
    iTextView_->setBackgroundColor(Style::clearColor());
    iTextView_->setDelegate(this);
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(UITextView::kTextDidChangeNotification), [this](const Notification& notification) {
            if (notification.object.value<QObject*>() == iTextView_)
                textViewEditChanged();
        });
}

ZQContactAddresCell::~ZQContactAddresCell() = default;

void ZQContactAddresCell::cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record)
{
    record_ = record;
    if (!record)
        return;
    iTextView_->setText(record->Address());
    iTextField_->setHidden(!record->Address().isEmpty());
}

void ZQContactAddresCell::textViewEditChanged()
{
    const bool composing = iTextView_->primaryLanguage() == kChineseInput && iTextView_->markedTextRange().has_value();
    if (const auto cut = ZQLength::limitedText(iTextView_->text(), QString::number(kAddressLimit), composing))
        iTextView_->setText(*cut);
    iTextField_->setHidden(!iTextView_->text().isEmpty());
}

void ZQContactAddresCell::textViewDidEndEditing(UITextView* textView)
{
    if (!record_)
        return;
    record_->setAddress(textView->text());
    backData();
}

bool ZQContactAddresCell::textView(UITextView* textView, NSRange, const QString& text)
{
    if (text == QLatin1String("\n")) {
        textView->resignFirstResponder();
        return false;
    }
    return true;
}

void ZQContactAddresCell::layoutSubviews()
{
    ContactFormCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    placeIcon(icon_);
    const QRectF text(kTextX, 4, bounds.width() - kTextX - kMargin, bounds.height() - 8);
    iTextField_->setFrame(QRectF(text.x() + 4, 0, text.width(), bounds.height()));
    iTextView_->setFrame(text);
}
