#include "im/centre/UIBadageView.h"

#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

constexpr double kBadgeFontSize = 13;
constexpr double kOneDigitWidth = 18;
constexpr double kWideWidth = 25;
constexpr double kNumberHeight = 17;
constexpr double kCappedHeight = 18;
constexpr double kDotSide = 12;
constexpr qint64 kMostShown = 99;

} // namespace

UIBadageView::UIBadageView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { setup(); }

UIBadageView::~UIBadageView() = default;

void UIBadageView::setup()
{
    setBackgroundColor(QColor(Qt::red));
    setClipsToBounds(true);
    setCornerRadius(frame().height() / 2);
    auto* label = new UILabel;
    label->setFont(Style::systemFont(kBadgeFontSize));
    label->setTextColor(QColor(Qt::white));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    label->setFrame(bounds());
    addSubview(label);
    badageLabel_ = label;
}

void UIBadageView::setBadage(const QString& value, unsigned type)
{
    badageValue_ = value;
    handedIn_ = value;
    badageType_ = type;
    setNeedsLayout();
}

void UIBadageView::layoutSubviews()
{
    UIView::layoutSubviews();
    layoutItems();
}

void UIBadageView::layoutItems()
{
    if (badageType_ != kNumber && badageType_ != kDot && badageType_ != kCappedNumber) {
        setHidden(true);
        return;
    }
    // The value handed in decides, not the "..." it may have become: a
    // later layout pass must not read that as 0 and hide the badge.
    bool ok = false;
    qint64 n = handedIn_.toLongLong(&ok);
    if (!ok)
        n = 0;
    QSizeF size;
    QString text = badageValue_;
    if (badageType_ == kDot) {
        setHidden(n == 0);
        size = QSizeF(kDotSide, kDotSide);
        text.clear();
    } else {
        setHidden(n < 1);
        size = QSizeF(n <= 9 ? kOneDigitWidth : kWideWidth, badageType_ == kNumber ? kNumberHeight : kCappedHeight);
        if (n > kMostShown) {
            badageValue_ = badageType_ == kNumber ? QStringLiteral("...") : QStringLiteral("99+");
            text = badageValue_;
        }
    }
    const QPointF centre = center();
    setFrame(QRectF(QPointF(), size));
    setCenter(centre);
    badageLabel_->setFrame(bounds());
    badageLabel_->setText(text);
    setCornerRadius(size.height() / 2);
}
