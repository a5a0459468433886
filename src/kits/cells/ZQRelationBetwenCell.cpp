/*
 * Shows one of four relation rows, chosen by iRelationType, which must be set before
 * cellForDataSource runs. That method sets the images and placeholder, then fills either the
 * avatar strip through changScrollView or the text field. It also hands the strip's pan recognizer
 * to the content view with the row as delegate, so gestureRecognizerShouldBegin decides whether a
 * drag starts. The field and the strip get the same horizontal span, so each kind hides one of
 * them or aligns the text away from the avatars.
 */
#include "kits/cells/ZQRelationBetwenCell.h"

#include "kits/crmrequests/ZQSelectUntil.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UIPanGestureRecognizer.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQRelationBetwenCell::kResourceName),
                                                       &ContactFormCell::make<ZQRelationBetwenCell>);

constexpr double kMargin = 15;
constexpr double kTextX = 40;
constexpr double kFontSize = 15;

struct Kind {
    const char* placeholder;
    const char* icon;
    const char* arrow;
    const char* arrowHighlighted;
};
// Indexed by iRelationType, so the order must match the switch in cellForDataSource. A type above
// 3 is clamped to the last entry, just as the switch sends it to default.
constexpr Kind kKinds[] = {
    {"负责人", "list_img_8", "btn_img_2_n", "btn_img_2_h"},
    {"参与人", "list_img_7", "btn_img_1_n", "btn_img_1_h"},
    {"角色关系", "list_img_42", "btn_img_2_n", "btn_img_2_h"},
    {"亲密程度", "list_img_37", "btn_img_2_n", "btn_img_2_h"},
};

} // namespace

ZQRelationBetwenCell::ZQRelationBetwenCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ContactFormCell(style, reuseIdentifier, parent)
{
    iPicIV_ = new UIImageView(contentView());
    iTextTF_ = new UITextField(contentView());
    iTextTF_->setFont(Style::systemFont(kFontSize));
    // The field only displays text here, so a tap must not start editing.
    iTextTF_->setUserInteractionEnabled(false);
    iScroView_ = new UIScrollView(contentView());
    iScroView_->setShowsHorizontalScrollIndicator(false);
    // Its drag is moved onto the whole row (cellForDataSource); touches on the
    // avatars go to the row, so pressing them highlights and chooses it.
    iScroView_->setUserInteractionEnabled(false);
    iHeadIV_ = new UIImageView(contentView());
}

ZQRelationBetwenCell::~ZQRelationBetwenCell() = default;

void ZQRelationBetwenCell::cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record)
{
    // Only shown: the form keeps the record.
    const Kind& kind = kKinds[qMin<quint64>(iRelationType, 3)];
    iTextTF_->setPlaceholder(QString::fromUtf8(kind.placeholder));
    // The tags use the unclamped type: types 0 to 3 give 4331 to 4334 for the field and 4341 to
    // 4344 for the strip.
    iTextTF_->setTag(kTextTag + int(iRelationType));
    iScroView_->setTag(kStripTag + int(iRelationType));
    iPicIV_->setImage(UIImage::imageNamed(QString::fromLatin1(kind.icon)));
    iHeadIV_->setImage(UIImage::imageNamed(QString::fromLatin1(kind.arrow)));
    iHeadIV_->setHighlightedImage(UIImage::imageNamed(QString::fromLatin1(kind.arrowHighlighted)));
    // A reused row may have been a participants row that hid the field or an owner row that
    // aligned it right, so both are reset before the switch.
    iTextTF_->setText(QString());
    iTextTF_->setHidden(false);
    iTextTF_->setTextAlignment(NSTextAlignment::Left);
    switch (iRelationType) {
    case 0: {
        iScroView_->setHidden(false);
        QVariantList people;
        if (record && record->OwnerID())
            people.append(recordVariant(record->OwnerID()));
        // The text stays empty, so the placeholder still shows; right alignment moves it clear of
        // the owner's avatar at the left end of the same span.
        if (!people.isEmpty())
            iTextTF_->setTextAlignment(NSTextAlignment::Right);
        changScrollView(iScroView_, iTextTF_, people);
        break;
    }
    case 1: {
        iScroView_->setHidden(false);
        QVariantList people;
        if (record && record->RelUsers())
            people = *record->RelUsers();
        // Many avatars can fill the whole span, so the placeholder shows only when there are no
        // participants.
        iTextTF_->setHidden(!people.isEmpty());
        changScrollView(iScroView_, iTextTF_, people);
        break;
    }
    case 2:
        // Avatars from an earlier use stay in the hidden strip; gestureRecognizerShouldBegin
        // refuses its drag while it is hidden.
        iScroView_->setHidden(true);
        iTextTF_->setText(record ? ZQSelectUntil::changRole(record->Role().toInt()) : QString());
        break;
    default:
        iScroView_->setHidden(true);
        iTextTF_->setText(record ? ZQSelectUntil::changeRelation(record->Relation().toInt()) : QString());
        break;
    }
    // Once there, adding it again changes nothing.
    if (UIPanGestureRecognizer* pan = iScroView_->panGestureRecognizer()) {
        contentView()->addGestureRecognizer(pan);
        pan->setDelegate(this);
    }
    setNeedsLayout();
}

bool ZQRelationBetwenCell::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (recognizer != iScroView_->panGestureRecognizer())
        return ContactFormCell::gestureRecognizerShouldBegin(recognizer);
    return !iScroView_->isHidden() && iScroView_->gestureRecognizerShouldBegin(recognizer);
}

// Sets rather than asks, and affects only the arrow: the row, its icon and its text stay visible.
void ZQRelationBetwenCell::isHidden(bool hidden) { iHeadIV_->setHidden(hidden); }

void ZQRelationBetwenCell::changScrollView(UIScrollView* strip, UITextField*, const QVariantList& array)
{
    // Each call rebuilds the strip from nothing. Every subview it reports is deleted, so the strip
    // must hold nothing but these avatars.
    for (UIView* old : strip->subviews())
        delete old;
    double right = 0;
    for (int i = 0; i < array.size(); ++i) {
        const auto person = recordCast<ZQPersonModel>(array.at(i));
        auto* avatar = new UIImageView(QRectF(kAvatarStep * i, 0, kAvatarSide, kAvatarSide), strip);
        avatar->setCornerRadius(kAvatarSide / 2);
        avatar->setClipsToBounds(true);
        UIImageViewWebCache::setImageWithURL(avatar, QUrl(person ? person->Avatar() : QString()),
                                             UIImage::imageNamed(QStringLiteral("bg_img_44")));
        strip->addSubview(avatar);
        // The content ends at the last avatar's right edge, without a trailing gap: three people
        // start at 0, 34 and 68, so the width is 68 + 29 = 97. An entry that is no person still
        // takes its place.
        right = avatar->frame().right();
        strip->setContentSize(QSizeF(right, strip->bounds().height()));
    }
    if (array.isEmpty())
        strip->setContentSize(QSizeF(0, strip->bounds().height()));
}

void ZQRelationBetwenCell::layoutSubviews()
{
    ContactFormCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    placeIcon(iPicIV_);
    // A row 320 wide gives end = 320 - 30 - 8 = 282, so the field and the strip are both 242 wide
    // and stop short of the arrow.
    const double end = bounds.width() - kMargin * 2 - 8;
    iTextTF_->setFrame(QRectF(kTextX, 0, end - kTextX, bounds.height()));
    iScroView_->setFrame(QRectF(kTextX, (bounds.height() - kAvatarSide) / 2, end - kTextX, kAvatarSide));
    placeArrow(iHeadIV_);
}
