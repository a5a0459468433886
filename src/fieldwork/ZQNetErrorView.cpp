/*
 * Builds a pill-shaped strip with one centred line of text on translucent black, and registers a
 * factory so that it can be made by its resource name.
 */
#include "fieldwork/ZQNetErrorView.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace {

const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQNetErrorView::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQNetErrorView; });

constexpr double kFontSize = 14;
constexpr double kBackgroundAlpha = 0.75;
const QString kMessage = QStringLiteral("网络连接不可用，请检查网络设置");

} // namespace

ZQNetErrorView::ZQNetErrorView(QWidget* parent) : UIView(QRectF(0, 0, kWidth, kHeight), parent)
{
    setBackgroundColor(Style::colorFromHex(QStringLiteral("#000000"), kBackgroundAlpha));
    // Half the height turns the short ends into semicircles: 36 / 2 gives a radius of 18.
    setCornerRadius(kHeight / 2);
    auto* label = new UILabel(bounds());
    label->setText(kMessage);
    label->setFont(Style::systemFont(kFontSize));
    label->setTextColor(Style::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(Style::clearColor());
    addSubview(label);
    // Held through a QPointer, so messageLabel() gives null once the label has been destroyed.
    messageLabel_ = label;
}

ZQNetErrorView::~ZQNetErrorView() = default;

UILabel* ZQNetErrorView::messageLabel() const { return messageLabel_.data(); }
