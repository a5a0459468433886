/*
 * Computes the pictures, texts and privilege lists behind the detail headers and puts them on the
 * views handed in. The stage strip goes in two steps: one function picks the picture names and
 * touch state for a single column, and a second turns those names into images on the column's two
 * buttons. The privilege helpers return changed copies and leave the caller's list as it was. No
 * state is kept between calls. The one asynchronous path is the header picture, whose answer may
 * come after its view is gone.
 */
#include "detail/DetailHeads.h"

#include "kits/objectforms/ObjectActions.h"
#include "shell/UIButtonEnlargeEdge.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageEffects.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"

#include <QPointer>

namespace DetailHeads {

namespace {

constexpr int kLostColumn = 6;
constexpr int kWonStage = 5;
constexpr int kLostStage = 6;
// Counted in QString's UTF-16 units, which fits a label of four one-unit characters such as 成交金额.
constexpr int kAmountLabelLength = 4;
constexpr double kTabSide = 20;
constexpr double kTabTouchMargin = 20;

QString iconOf(int column, const char* ending) { return QStringLiteral("img_bs_%1_%2").arg(column).arg(QLatin1String(ending)); }

QString dotOf(const char* ending) { return QStringLiteral("btn_img_112_") + QLatin1String(ending); }

// Replaces the view's image by a blurred copy of itself, so calling it twice without setting a new
// image in between would blur the blur.
void blur(UIImageView* view)
{
    view->setImage(UIImageEffects::applyBlurWithRadius(view->image(), 2, QColor(0, 0, 0, 64), 1.0));
}

} // namespace

bool granted(const ListPtr& privileges, int entry)
{
    // The null check must come first, as the list is dereferenced to be copied into the optional.
    return privileges && ObjectActions::granted(std::optional<QVariantList>(*privileges), entry);
}

// Stages 0, 5 and 6 are settled before column and stage are compared, since the general rule would
// give other pictures or touches there. With the right at stage 3, columns 1 and 2 get icon "s"
// and dot "n" and take touches, column 3 gets "s" with dot "h" and takes none, and columns 4 to 6
// get icon "n", with "s" and "h" as highlighted pictures, and take touches.
StripLook stripLook(int stage, bool privilege, int column)
{
    const int n = column;
    StripLook look;
    if (privilege) {
        if (stage == 0)
            return {iconOf(n, "n"), {}, dotOf("n"), {}, true};
        if (stage == kLostStage)
            return n < kLostColumn ? StripLook{iconOf(n, "n"), {}, dotOf("n"), {}, false}
                                   : StripLook{iconOf(n, "s"), {}, dotOf("h"), {}, false};
        // Nothing takes touches once the deal stands at stage 5; the comparison further down would
        // keep columns 1 to 4 and 6 touchable.
        if (stage == kWonStage) {
            if (n < kWonStage)
                return {iconOf(n, "s"), {}, dotOf("n"), {}, false};
            if (n == kWonStage)
                return {iconOf(n, "s"), {}, dotOf("h"), {}, false};
            return {iconOf(n, "n"), {}, dotOf("n"), {}, false};
        }
        if (n < stage)
            return {iconOf(n, "s"), {}, dotOf("n"), {}, true};
        if (n == stage)
            return {iconOf(n, "s"), {}, dotOf("h"), {}, false};
        return {iconOf(n, "n"), iconOf(n, "s"), dotOf("n"), dotOf("h"), true};
    }
    if (stage == 0)
        return {iconOf(n, "d"), {}, dotOf("d"), {}, false};
    if (stage == kLostStage)
        return n < kLostColumn ? StripLook{iconOf(n, "n"), {}, dotOf("d"), {}, false}
                               : StripLook{iconOf(n, "s"), {}, dotOf("c"), {}, false};
    // Stage 5 needs no case of its own without the right: comparing gives columns 1 to 4 icon "s"
    // with dot "d", column 5 "s" with "c" and column 6 "n" with "d".
    if (n < stage)
        return {iconOf(n, "s"), {}, dotOf("d"), {}, false};
    if (n == stage)
        return {iconOf(n, "s"), {}, dotOf("c"), {}, false};
    return {iconOf(n, "n"), {}, dotOf("d"), {}, false};
}

void applyStripLook(const StripLook& look, UIButton* icon, UIButton* dot)
{
    // An empty name yields an empty image, which is set as well, so that a highlighted picture
    // from an earlier look does not stay on the button.
    const auto picture = [](const QString& name) { return name.isEmpty() ? UIImage() : UIImage::imageNamed(name); };
    if (icon) {
        icon->setImage(picture(look.icon), UIControl::StateNormal);
        icon->setImage(picture(look.iconHighlighted), UIControl::StateHighlighted);
        icon->setUserInteractionEnabled(look.touches);
    }
    if (dot) {
        dot->setImage(picture(look.dot), UIControl::StateNormal);
        dot->setImage(picture(look.dotHighlighted), UIControl::StateHighlighted);
        dot->setUserInteractionEnabled(look.touches);
    }
}

QVariantList stalledPrivileges(const QVariantList& privileges)
{
    QVariantList list = privileges;
    // Goes by the list's own size, so a short list is not lengthened: one of 5 entries keeps entry
    // 0 and gets "0" in entries 1 to 4.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (i != 0 && i != 11 && i != 12)
            list[i] = QStringLiteral("0");
    return list;
}

QVariantList voidedPrivileges(const QVariantList& privileges)
{
    QVariantList list = privileges;
    for (qsizetype i = 1; i < list.size(); ++i)
        list[i] = QStringLiteral("0");
    return list;
}

void loadBlurredPicture(UIImageView* view, const QString& path, const std::function<void()>& shown)
{
    if (!view)
        return;
    const UIImage placeholder = UIImage::imageNamed(QStringLiteral("bg_img_42"));
    if (path.isEmpty()) {
        // A load begun earlier for this view has to be cancelled first, or its late answer could
        // replace the placeholder.
        UIImageViewWebCache::cancelCurrentImageLoad(view);
        view->setImage(placeholder);
        blur(view);
        if (shown)
            shown();
        return;
    }
    // The callback holds the view weakly and does nothing once it is gone, `shown` included. The
    // error is not looked at: a finished load that failed blurs whatever the view then shows and
    // still calls `shown`.
    QPointer<UIImageView> target(view);
    UIImageViewWebCache::setImageWithURL(view, QUrl(path), placeholder,
                                         [target, shown](const UIImage&, const std::optional<Error>&, ImageCacheType,
                                                         bool finished, const QUrl&) {
                                             if (!target || !finished)
                                                 return;
                                             blur(target);
                                             if (shown)
                                                 shown();
                                         });
}

NSAttributedString amountText(const QString& text)
{
    NSAttributedString styled(text, {{QString::fromLatin1(kFontAttributeName), Style::systemFont(13)},
                                     {QString::fromLatin1(kForegroundColorAttributeName),
                                      Style::colorFromHex(QStringLiteral("#231815"))}});
    // "成交金额￥12,000" has 11 characters, so the range starts at 4 and covers 7. A text of exactly 4
    // has nothing left to restyle.
    if (text.size() > kAmountLabelLength)
        styled.addAttributes({{QString::fromLatin1(kFontAttributeName), Style::systemFont(15)},
                              {QString::fromLatin1(kForegroundColorAttributeName),
                               Style::colorFromHex(QStringLiteral("#fb6362"))}},
                             NSRange{kAmountLabelLength, int(text.size()) - kAmountLabelLength});
    return styled;
}

UIButton* addTab(UIView* row, double x, int tag, const QString& title, const QString& normal,
                 const QString& highlighted, const QColor& titleColor, int titleTag, double titleSize)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(QRectF(x, 6, kTabSide, kTabSide));
    button->setTag(tag);
    button->setImage(UIImage::imageNamed(normal), UIControl::StateNormal);
    button->setImage(UIImage::imageNamed(highlighted), UIControl::StateHighlighted);
    row->addSubview(button);
    UIButtonEnlargeEdge::setEnlargeEdgeWithTop(button, kTabTouchMargin, kTabTouchMargin, kTabTouchMargin,
                                               kTabTouchMargin);
    auto* label = new UILabel(QRectF(0, 28, 50, 20));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(Style::systemFont(titleSize));
    label->setTextColor(titleColor);
    // Centred on the button across, keeping its own height: with x = 30 the button's centre is 40,
    // so the 50-point label runs from 15 to 65.
    label->setCenter(QPointF(button->center().x(), label->center().y()));
    label->setText(title);
    if (titleTag != 0)
        label->setTag(titleTag);
    row->addSubview(label);
    return button;
}

} // namespace DetailHeads
