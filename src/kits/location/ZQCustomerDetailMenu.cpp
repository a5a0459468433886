/*
 * Pops up a card for one customer over a map view and reports taps on it. showWithCustomerModel
 * stores the customer first and then builds the card, because the picture, name and address are
 * read from it once, during that build. The card's entry is a chain of animations, each started by
 * the completion of the one before. A tap on the card or on a button goes to the delegate and then
 * removes the menu, while a tap beside the card shrinks it away first. The delegate may destroy
 * the menu inside its callback, so the tap handlers and the animation and image completions hold
 * guarded pointers.
 */
#include "kits/location/ZQCustomerDetailMenu.h"

#include "records/ZQCustomerModel.h"
#include "ui/ShimmeringView.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIImage.h"
#include "ui/UIImageEffects.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIWindow.h"
#include "ui/ViewShadow.h"

#include <QUrl>

namespace {

constexpr double kBottomBar = 48;
constexpr double kAvatarSide = 80;
// Black, no offset, opacity 0.7, radius 3.
const ViewShadow::Look kCardShadow{QColor(0, 0, 0), 0.7, 3, QPointF(0, 0)};
const QString kPlaceholder = QStringLiteral("bg_img_42");

// The image is a base name: the button loop appends "_n" for the normal picture and "_h" for the
// highlighted one.
struct ButtonLook {
    QString image;
    double centreX; // of the content width
};

UIWindow* lastWindow()
{
    const QList<UIWindow*> windows = UIApplication::sharedApplication().windows();
    return windows.isEmpty() ? nullptr : windows.last();
}

// Falls back to the screen's bounds while the application has no window, so the card can still be
// centred.
QRectF lastWindowBounds()
{
    UIWindow* window = lastWindow();
    return window ? window->bounds() : UIScreen::mainScreen().bounds();
}

UILabel* whiteLabel(const QRectF& frame, double size, const QString& text)
{
    auto* label = new UILabel(frame);
    label->setFont(Style::boldSystemFont(size));
    label->setTextColor(Style::whiteColor());
    label->setBackgroundColor(Style::clearColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(text);
    return label;
}

} // namespace

// The two overloads are told apart only by the type of the second argument. A delegate that
// overrides just one of them hides the other name in its own class.
void ZQCustomerDetailMenuDelegate::customerDetailMenu(ZQCustomerDetailMenu*, UIImageView*) {}
void ZQCustomerDetailMenuDelegate::customerDetailMenu(ZQCustomerDetailMenu*, UIButton*) {}

ZQCustomerDetailMenu::ZQCustomerDetailMenu(const QRectF& frame) : UIButton(frame)
{
    setBackgroundColor(Style::clearColor());
    // The menu is its own backdrop: a touch released on it, beside the card, dismisses it.
    addTarget(this, [this] { dismiss(); }, UIControl::TouchUpInside);
}

ZQCustomerDetailMenu::~ZQCustomerDetailMenu() = default;

ZQCustomerDetailMenu* ZQCustomerDetailMenu::menu() { return new ZQCustomerDetailMenu; }

// Reads the member instead of calling content(), so a lookup before the card exists returns null
// and builds nothing. Only direct children of the content view are searched.
UIButton* ZQCustomerDetailMenu::buttonWithTag(int tag) const
{
    if (!content_)
        return nullptr;
    for (UIView* sub : content_->subviews())
        if (auto* button = qobject_cast<UIButton*>(sub); button && button->tag() == tag)
            return button;
    return nullptr;
}

void ZQCustomerDetailMenu::showWithCustomerModel(const std::shared_ptr<ZQCustomerModel>& customer, UIView* fromView)
{
    QRectF frame = lastWindowBounds();
    // The menu stops 48 points above the screen's bottom, yet the card is centred on the whole
    // window: with both 667 high, the menu is 619 high and the card's centre lies at 333.5, not
    // 309.5.
    frame.setHeight(UIScreen::mainScreen().bounds().height() - kBottomBar);
    setFrame(frame);
    // Must come before contanierView(), which builds the content from this customer; content
    // already built is returned as it is and keeps its texts and picture.
    customerModel_ = customer;
    UIImageView* card = contanierView();
    card->setCenter(lastWindowBounds().center());
    // Without a parent view the card is still built, but the menu is attached to nothing here and
    // stays with the caller.
    if (fromView)
        fromView->addSubview(this);
}

UIImageView* ZQCustomerDetailMenu::contanierView()
{
    if (contanierView_)
        return contanierView_.data();
    auto* card = new UIImageView(QRectF(0, 0, kCardWidth, kCardHeight));
    card->setCenter(lastWindowBounds().center());
    card->setUserInteractionEnabled(true);
    card->addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) { imageViewtaped(); }));
    addSubview(card);
    contanierView_ = card;
    card->addSubview(content());
    card->setAlpha(0);

    // Pops in and rests at 0.96; touches wait until it has.
    QPointer<ZQCustomerDetailMenu> self(this);
    QPointer<UIImageView> guarded(card);
    UIView::animate(
        0, [guarded] { if (guarded) guarded->setTransform(QTransform::fromScale(0, 0)); },
        [self, guarded](bool) {
            if (!self || !guarded)
                return;
            // Touches on the menu go off here and come back only in the last completion, so a step
            // added to the chain must still lead to that completion.
            self->setUserInteractionEnabled(false);
            UIView::animate(
                0.3,
                [guarded] {
                    if (!guarded)
                        return;
                    guarded->setTransform(QTransform::fromScale(0.97, 0.97));
                    guarded->setAlpha(1);
                },
                [self, guarded](bool) {
                    // The shadow is painted by the menu, not by the card, so the menu has to be
                    // repainted once the card has changed size.
                    if (self)
                        self->update();
                    UIView::animate(
                        0.15, [guarded] { if (guarded) guarded->setTransform(QTransform::fromScale(0.95, 0.95)); },
                        [self, guarded](bool) {
                            UIView::animate(
                                0.15,
                                [guarded] { if (guarded) guarded->setTransform(QTransform::fromScale(0.96, 0.96)); },
                                [self](bool) {
                                    if (self) {
                                        self->setUserInteractionEnabled(true);
                                        self->update();
                                    }
                                });
                        });
                });
        });
    return card;
}

UIView* ZQCustomerDetailMenu::content()
{
    if (content_)
        return content_.data();
    const double w = kCardWidth;
    const double h = kCardHeight;
    auto* content = new UIView(QRectF(0, 0, w, h));
    content->setBackgroundColor(Style::whiteColor());
    content_ = content;

    const QString path = customerModel_ ? customerModel_->ThumbPath() : QString();
    auto* picture = new UIImageView(QRectF(0, 0, w, 2 * h / 3));
    picture->setUserInteractionEnabled(true);
    picture->setContentMode(UIView::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    content->addSubview(picture);
    picture_ = picture;

    auto* avatar = new UIImageView(QRectF(0, 0, kAvatarSide, kAvatarSide));
    // The picture is 2 * 285 / 3 = 190 high, so the avatar's centre lies at 95 - 30 = 65 and the
    // avatar covers 25 to 105. The name then starts at 115 and the address at 140, overlapping the
    // name's frame by 5.
    avatar->setCenter(QPointF(picture->frame().width() / 2, picture->frame().height() / 2 - 30));
    avatar->setContentMode(UIView::ContentMode::ScaleAspectFill);
    avatar->setClipsToBounds(true);
    avatar->setCornerRadius(kAvatarSide / 2);
    avatar->setBorderWidth(1);
    avatar->setBorderColor(Style::whiteColor());
    picture->addSubview(avatar);
    avatar_ = avatar;

    const double nameY = avatar->frame().bottom() + 10;
    picture->addSubview(whiteLabel(QRectF(0, nameY, w, 30), 16, customerModel_ ? customerModel_->Name() : QString()));
    picture->addSubview(whiteLabel(QRectF(10, nameY + 30 - 5, w - 20, 30), 15,
                                   customerModel_ ? customerModel_->storedAddress() : QString()));

    // With a width of 270 the centres lie at 57.5, 135 and 212.5. The position in this list
    // becomes the button's tag, by which the delegate tells the buttons apart, so reordering the
    // entries changes what each tap means.
    const QList<ButtonLook> looks = {{QStringLiteral("btn_img_999"), w / 4 - 10},
                                     {QStringLiteral("btn_img_29"), w / 2},
                                     {QStringLiteral("btn_img_30"), w / 2 + w / 4 + 10}};
    double firstBottom = 0;
    for (int tag = 0; tag < looks.size(); ++tag) {
        auto* button = new UIButton(UIButton::ButtonType::Custom);
        const UIImage normal = UIImage::imageNamed(looks[tag].image + QStringLiteral("_n"));
        button->setImage(normal, UIControl::StateNormal);
        button->setImage(UIImage::imageNamed(looks[tag].image + QStringLiteral("_h")), UIControl::StateHighlighted);
        button->setTag(tag);
        // The size comes from the normal image and has to be set before the centre. For an image
        // 20 high the centre is 190 + 20 + 10 = 220 and the button covers 210 to 230, which puts
        // the line below at 250.
        button->setFrame(QRectF(QPointF(), normal.size()));
        button->setCenter(QPointF(looks[tag].centreX, picture->frame().bottom() + normal.size().height() + 10));
        button->addTarget(this, [this, button] { btnClicked(button); }, UIControl::TouchUpInside);
        content->addSubview(button);
        if (tag == 0)
            firstBottom = button->frame().bottom();
    }

    auto* line = new UIView(QRectF(0.05 * w, firstBottom + 20, 0.9 * w, 1));
    line->setBackgroundColor(Style::lightGrayColor());
    line->setAlpha(0.8);
    content->addSubview(line);

    auto* strip = new ShimmeringView(QRectF(0, line->frame().bottom() + 8, w, 30));
    auto* details = new UILabel;
    details->setText(QStringLiteral("查看详情"));
    details->setFont(Style::boldSystemFont(18));
    details->setTextColor(Style::colorFromHex(QStringLiteral("#a8a8a8")));
    details->setTextAlignment(NSTextAlignment::Center);
    strip->setContentView(details);
    strip->setShimmering(true);
    content->addSubview(strip);

    // The backdrop is blurred once its picture has loaded, or failed to.
    const UIImage placeholder = UIImage::imageNamed(kPlaceholder);
    UIImageViewWebCache::setImageWithURL(avatar, QUrl(path), placeholder);
    // Without an address there is no backdrop load to wait for, so the placeholder is set and
    // blurred at once. Both branches need picture_ assigned already, since blurPicture() works on
    // it.
    if (path.isEmpty()) {
        picture->setImage(placeholder);
        blurPicture();
    } else {
        QPointer<ZQCustomerDetailMenu> self(this);
        UIImageViewWebCache::setImageWithURL(picture, QUrl(path), placeholder,
                                             [self](const UIImage&, const std::optional<Error>&, ImageCacheType,
                                                    bool finished, const QUrl&) {
                                                 if (self && finished)
                                                     self->blurPicture();
                                             });
    }
    return content;
}

void ZQCustomerDetailMenu::blurPicture()
{
    // Runs once per menu: a second call would blur the already blurred image and darken it again.
    if (!picture_ || blurred_)
        return;
    blurred_ = true;
    // The tint is black at 64 of 255, about a quarter opaque, and lies behind the white labels.
    picture_->setImage(UIImageEffects::applyBlurWithRadius(picture_->image(), 2, QColor(0, 0, 0, 64), 1.0));
}

void ZQCustomerDetailMenu::btnClicked(UIButton* button)
{
    // The delegate may delete the menu during the call, so no member is touched afterwards unless
    // the guard still holds.
    QPointer<ZQCustomerDetailMenu> self(this);
    if (delegate_)
        delegate_->customerDetailMenu(this, button);
    if (self)
        removeFromSuperview();
}

void ZQCustomerDetailMenu::imageViewtaped()
{
    QPointer<ZQCustomerDetailMenu> self(this);
    // Passes the member rather than calling contanierView(), which could build a new card in the
    // middle of a tap.
    if (delegate_)
        delegate_->customerDetailMenu(this, contanierView_.data());
    if (self)
        removeFromSuperview();
}

void ZQCustomerDetailMenu::dismiss()
{
    // The menu stays in its parent until the shrinking ends; if either object goes earlier, its
    // step does nothing.
    QPointer<ZQCustomerDetailMenu> self(this);
    QPointer<UIImageView> card = contanierView_;
    UIView::animate(
        0.3, [card] { if (card) card->setTransform(QTransform::fromScale(0.01, 0.01)); },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
    update();
}

void ZQCustomerDetailMenu::drawRect(QPainter& painter, const QRectF& rect)
{
    UIButton::drawRect(painter, rect);
    // Painting must not go through contanierView(), which would create the card and start its
    // entry animation from inside a draw.
    if (!contanierView_)
        return;
    // The shadow follows the card as it is on screen, fading in with it.
    const QRectF shown = contanierView_->presentationFrame();
    ViewShadow::paint(painter, shown, 0, kCardShadow, contanierView_->presentationAlpha());
}

UIImageView* ZQCustomerDetailMenu::picture() const { return picture_.data(); }
UIImageView* ZQCustomerDetailMenu::avatar() const { return avatar_.data(); }
