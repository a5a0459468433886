/*
 * Shows the photo, name, title, department and customer of a contact record and writes edited text
 * back to it. cellForDataSource keeps the record and fills the views; when a text field ends
 * editing, the trimmed text goes into that same record and backData is called. The photo and the
 * customer aren't edited here: their buttons only report a kind through backPicTool, and the owner
 * of the cell does the rest. The cell can be filled repeatedly, so each fill resets what the
 * previous record left behind.
 */
#include "contacts/ZQNewContactBasiCell.h"

#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "toolkit/views/UITextFieldLimit.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"

namespace {

// Registers the cell's factory under its resource name during static initialisation, before any
// form asks for it.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQNewContactBasiCell::kResourceName),
                                                       &ContactFormCell::make<ZQNewContactBasiCell>);

constexpr double kMargin = 15;
constexpr double kPhotoSide = 70;
// Height of each text field row. Three of them take 141 points, and the customer row gets what is
// left: 47 of a 188-point cell.
constexpr double kRowHeight = 47;
constexpr double kFontSize = 15;
const QString kPressedColor = QStringLiteral("#f2f2f2");

} // namespace

ZQNewContactBasiCell::ZQNewContactBasiCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ContactFormCell(style, reuseIdentifier, parent)
{
    photoView_ = new UIImageView(contentView());
    photoView_->setClipsToBounds(true);
    // Created after photoView_ so that it lies above it: the button takes the touch and its
    // highlighted image covers the picture.
    iHeadPicBtn_ = new UIButton(contentView());
    iHeadPicBtn_->setTag(kPhotoTag);
    iHeadPicBtn_->setClipsToBounds(true);
    iHeadPicBtn_->addTarget(this, [this] { changePic(); }, UIControl::TouchUpInside);
    iNameTF_ = makeField(kNameTag, QStringLiteral("姓名（必填）"), kNameLimit);
    iPositionTF_ = makeField(kPositionTag, QStringLiteral("职务"), kTextLimit);
    iDepartmentTF_ = makeField(kDepartmentTag, QStringLiteral("部门"), kTextLimit);
    for (int i = 0; i < 3; ++i) {
        auto* line = new UIView(contentView());
        line->setBackgroundColor(Style::separatorColor());
        lines_.append(line);
    }
    companyRow_ = new UIView(contentView());
    companyRow_->setBackgroundColor(Style::whiteColor());
    iCompanyTF_ = new UITextField(companyRow_);
    iCompanyTF_->setTag(kCompanyTag);
    iCompanyTF_->setPlaceholder(QStringLiteral("客户"));
    iCompanyTF_->setFont(Style::systemFont(kFontSize));
    // The field only displays the name; iSelectComBtn_, laid over the whole row, receives the
    // touches.
    iCompanyTF_->setUserInteractionEnabled(false);
    iSelectComBtn_ = new UIButton(companyRow_);
    iSelectComBtn_->setTag(kSelectCompanyTag);
    iSelectComBtn_->addTarget(this, [this] { selectCompayBtn(); }, UIControl::TouchUpInside);
    // The row is tinted while pressed. Leaving, cancelling or releasing outside restores it
    // through the handler below, and a release inside through selectCompayBtn, so each way a press
    // ends needs its reset or the tint would stay.
    iSelectComBtn_->addTarget(this, [this] { changSuperViewColor(); }, UIControl::TouchDown);
    iSelectComBtn_->addTarget(this, [this] { cancleSuperViewColor(); },
                              UIControl::TouchUpOutside | UIControl::TouchCancel | UIControl::TouchDragExit);
    iRoleIV_ = makeArrow(QStringLiteral("btn_img_2_n"), QStringLiteral("btn_img_2_h"), companyRow_);
}

ZQNewContactBasiCell::~ZQNewContactBasiCell() = default;

UITextFieldLimit* ZQNewContactBasiCell::makeField(int tag, const QString& placeholder, int limit)
{
    auto* field = new UITextFieldLimit(contentView());
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    field->setFont(Style::systemFont(kFontSize));
    field->setEnableLimitCount(true);
    field->setLimitCount(QString::number(limit));
    // Makes the cell the delegate, which is how the end of editing reaches textFieldDidEndEditing.
    field->setDelegate(this);
    return field;
}

void ZQNewContactBasiCell::cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record)
{
    // Stored before the null test: a null record leaves the old text on screen, but later edits
    // are no longer written to the previous record.
    record_ = record;
    if (!record)
        return;
    // A load still running for an earlier record could finish late and replace the picture set
    // below.
    UIImageViewWebCache::cancelCurrentImageLoad(photoView_);
    // Only the placeholder branch has a highlighted image, so it is cleared first or it would
    // cover a real photo when pressed.
    iHeadPicBtn_->setImage(UIImage(), UIControl::StateHighlighted);
    // Image bytes held by the record win over its thumbnail address; the placeholder is used when
    // both are empty.
    if (!record->file().isEmpty()) {
        photoView_->setImage(UIImage::imageWithData(record->file()));
    } else if (!record->ThumbPath().isEmpty()) {
        UIImageViewWebCache::setImageWithURL(photoView_, QUrl(record->ThumbPath()),
                                             UIImage::imageNamed(QStringLiteral("img_75_n")));
    } else {
        photoView_->setImage(UIImage::imageNamed(QStringLiteral("img_75_n")));
        iHeadPicBtn_->setImage(UIImage::imageNamed(QStringLiteral("img_75_d")), UIControl::StateHighlighted);
    }
    iNameTF_->setText(record->Name());
    iPositionTF_->setText(record->Title());
    iDepartmentTF_->setText(record->Dept());
    // A customer known by name only (from a card or the address book) is
    // not shown until one is chosen.
    const auto customer = record->AccountID();
    iCompanyTF_->setText(customer && !customer->ID().isEmpty() ? customer->Name() : QString());
}

void ZQNewContactBasiCell::isHidden(bool hidden) { iRoleIV_->setHidden(hidden); }

void ZQNewContactBasiCell::changePic()
{
    if (backPicTool)
        backPicTool(0);
}

void ZQNewContactBasiCell::selectCompayBtn()
{
    cancleSuperViewColor();
    if (backPicTool)
        backPicTool(3);
}

void ZQNewContactBasiCell::changSuperViewColor() { companyRow_->setBackgroundColor(Style::colorFromHex(kPressedColor)); }

void ZQNewContactBasiCell::cancleSuperViewColor() { companyRow_->setBackgroundColor(Style::whiteColor()); }

void ZQNewContactBasiCell::textFieldDidEndEditing(UITextField* textField)
{
    // The trimmed text is put back into the field too, so the screen and the record agree. Without
    // a record nothing more happens.
    const QString text = trimmedText(textField->text());
    textField->setText(text);
    if (!record_)
        return;
    if (textField == iNameTF_)
        record_->setName(text);
    else if (textField == iPositionTF_)
        record_->setTitle(text);
    else if (textField == iDepartmentTF_)
        record_->setDept(text);
    // Called after the setter, so whoever is told finds the new value in the record.
    backData();
}

void ZQNewContactBasiCell::layoutSubviews()
{
    ContactFormCell::layoutSubviews();
    const double width = contentView()->bounds().width();
    // Centres the photo on the three field rows: (141 - 70) / 2 = 35.5 points from the top.
    const double top = (kRowHeight * 3 - kPhotoSide) / 2;
    photoView_->setFrame(QRectF(kMargin, top, kPhotoSide, kPhotoSide));
    photoView_->setCornerRadius(kPhotoSide / 2);
    iHeadPicBtn_->setFrame(photoView_->frame());
    iHeadPicBtn_->setCornerRadius(kPhotoSide / 2);
    // The fields start at 15 * 2 + 70 = 100. In a cell 320 wide each is 320 - 100 - 15 = 205 wide.
    const double x = kMargin * 2 + kPhotoSide;
    const QList<UITextFieldLimit*> fields{iNameTF_, iPositionTF_, iDepartmentTF_};
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setFrame(QRectF(x, kRowHeight * i, width - x - kMargin, kRowHeight));
    lines_.at(0)->setFrame(QRectF(x, kRowHeight - 0.5, width - x, 0.5));
    lines_.at(1)->setFrame(QRectF(x, kRowHeight * 2 - 0.5, width - x, 0.5));
    // The third line spans the full width, since it divides the photo block from the customer row;
    // the first two start beside the photo.
    lines_.at(2)->setFrame(QRectF(0, kRowHeight * 3 - 1, width, 0.5));
    companyRow_->setFrame(QRectF(0, kRowHeight * 3, width, contentView()->bounds().height() - kRowHeight * 3));
    const QRectF row = companyRow_->bounds();
    // One margin is kept on the left and two on the right, where the arrow sits.
    iCompanyTF_->setFrame(QRectF(kMargin, 0, row.width() - kMargin * 3, row.height()));
    iSelectComBtn_->setFrame(row);
    placeArrow(iRoleIV_);
}
