/*
 * Draws one tile: an icon button, a caption button under it and a red count badge at the upper
 * right corner. updateDataDic copies a tile dictionary into these views and chooses texts, colours
 * and badge width, while layoutSubviews places them. The two share fill_, since the icon's
 * background is an image that has to be redrawn when the icon button's size changes. A reused cell
 * goes through updateDataDic again for its next tile.
 */
#include "toolkit/cells/UIAppCollectionViewCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr double kIconSide = 60;
constexpr double kCaptionHeight = 20;
constexpr double kCaptionGap = 6;
constexpr double kCornerRadius = 10;
constexpr int kWideBadge = 9;
constexpr int kMaxBadge = 99;
const QColor kDisabledFill(220, 220, 220);
const QColor kDefaultTint(0, 0, 0, 204);

// Registers the factory during static initialisation, so UIMoreCollectionView can ask for
// kResourceName in registerNib without constructing cells itself.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(UIAppCollectionViewCell::kResourceName),
                                                       [](QObject*) -> UIView* { return new UIAppCollectionViewCell; });

// A missing key or a value with no colour form gives an invalid QColor, which updateDataDic tests
// to pick its default; a transparent colour is still valid and is used as given.
QColor colorOf(const QVariantMap& data, const char* key)
{
    const QVariant value = data.value(QString::fromLatin1(key));
    return value.canConvert<QColor>() ? value.value<QColor>() : QColor();
}

} // namespace

UIAppCollectionViewCell::UIAppCollectionViewCell(QWidget* parent) : UICollectionViewCell(parent)
{
    imageButton_ = new UIButton(UIButton::ButtonType::Custom);
    contentView()->addSubview(imageButton_);
    textButton_ = new UIButton(UIButton::ButtonType::Custom);
    contentView()->addSubview(textButton_);
    badageLabel_ = new UILabel;
    badageLabel_->setBackgroundColor(Qt::red);
    badageLabel_->setTextColor(Qt::white);
    badageLabel_->setFont(Style::systemFont(11));
    badageLabel_->setHidden(true);
    contentView()->addSubview(badageLabel_);
    // The tile as a whole takes the tap; its buttons only draw.
    imageButton_->setUserInteractionEnabled(false);
    textButton_->setUserInteractionEnabled(false);
}

UIAppCollectionViewCell::~UIAppCollectionViewCell() = default;

void UIAppCollectionViewCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // A cell narrower than kIconSide shrinks the icon to a square of its own width. At 60 points
    // wide the caption starts at 60 + 6 = 66.
    const double side = std::min(kIconSide, b.width());
    imageButton_->setFrame(QRectF((b.width() - side) / 2, 0, side, side));
    textButton_->setFrame(QRectF(0, side + kCaptionGap, b.width(), kCaptionHeight));
    // The fill follows the button's size.
    if (fill_.isValid())
        imageButton_->setBackgroundImage(imageWithColor(fill_, imageButton_->frame().size()));
    // Only the left edge moves here; width, height and top come from updateDataDic. In a 60 point
    // wide cell a 17 point badge starts at 47 and hangs 4 points over the right edge.
    QRectF badge = badageLabel_->frame();
    badge.moveLeft(b.width() - badge.width() + 4);
    badageLabel_->setFrame(badge);
}

QString UIAppCollectionViewCell::badgeText(qint64 count)
{
    if (count < 1)
        return QString();
    return count <= kMaxBadge ? QString::number(count) : QStringLiteral("...");
}

UIImage UIAppCollectionViewCell::imageWithColor(const QColor& color, const QSizeF& size)
{
    return UIImage::render(size, 2.0, [&](QPainter& painter) { painter.fillRect(QRectF(QPointF(), size), color); });
}

void UIAppCollectionViewCell::updateDataDic(const QVariantMap& data)
{
    dataDic_ = data;
    // The icon button needs its frame before the fill is drawn, as the image below takes its size
    // from it.
    layoutIfNeeded();
    const QString type = data.value(QStringLiteral("type")).toString();
    const QString imageName = data.value(QStringLiteral("imageName")).toString();
    if (type == QLatin1String("text")) {
        imageButton_->setTitle(imageName);
        imageButton_->setTitleColor(kDefaultTint);
        imageButton_->setImage(UIImage());
    } else {
        imageButton_->setTitle(QString());
        imageButton_->setImage(UIImage::imageNamed(imageName));
    }

    textButton_->setTitle(data.value(QStringLiteral("title")).toString());
    textButton_->titleLabel()->setFont(Style::systemFont(12));
    QColor textColor = colorOf(data, "textColor");
    if (!textColor.isValid())
        textColor = Qt::darkGray;
    for (const auto state : {UIControl::StateNormal, UIControl::StateSelected, UIControl::StateHighlighted})
        textButton_->setTitleColor(textColor, state);
    const QColor tint = colorOf(data, "tintColor");
    textButton_->setTintColor(tint.isValid() ? tint : kDefaultTint);
    textButton_->setSelected(tint.isValid());

    const qint64 count = std::max<qint64>(0, data.value(QStringLiteral("badageNumber")).toLongLong());
    badageLabel_->setText(badgeText(count));
    badageLabel_->setTextAlignment(NSTextAlignment::Center);
    badageLabel_->setHidden(count < 1);
    // Runs after the text and font are set, since only the fitted width is kept. It is raised to
    // at least 17, which makes a narrow badge a circle, and counts from 10 up get 8 more.
    badageLabel_->sizeToFit();
    double width = std::max(badageLabel_->frame().width(), kBadgeHeight);
    if (count > kWideBadge)
        width += 8;
    badageLabel_->setFrame(QRectF(badageLabel_->frame().x(), -2, width, kBadgeHeight));
    badageLabel_->setCornerRadius(kBadgeHeight / 2);
    badageLabel_->setClipsToBounds(true);

    imageButton_->setTintColor(tint.isValid() ? tint : kDefaultTint);
    // Any "enabled" other than 1, a missing one included, gives the grey fill and leaves "bgColor"
    // unread.
    QColor fill = data.value(QStringLiteral("enabled")).toInt() == 1 ? colorOf(data, "bgColor") : kDisabledFill;
    if (!fill.isValid())
        fill = Qt::transparent;
    fill_ = fill;
    imageButton_->setBackgroundImage(imageWithColor(fill, imageButton_->frame().size()));
    imageButton_->setCornerRadius(kCornerRadius);
    imageButton_->setClipsToBounds(true);
    const QColor border = colorOf(data, "borderColor");
    if (border.isValid()) {
        imageButton_->setBorderColor(border);
        imageButton_->setBorderWidth(1);
    }
    setBackgroundView(new UIView(frame()));
    // The badge may have a new width, so the next layout pass must align its right edge again.
    setNeedsLayout();
}
