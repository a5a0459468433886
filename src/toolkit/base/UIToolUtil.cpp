/*
 * Puts one view over a dimmed window, builds the empty-state view of lists, measures label text,
 * reads hex colours and keeps values in the keychain. The overlay is a dimming view and a
 * container, siblings under the parent, and two guarded pointers remember them, so showing,
 * dismissing and asking all work on the same single overlay. A stored value passes through archive
 * on the way in and unarchive on the way out, with the service name used as both service and
 * account.
 */
#include "toolkit/base/UIToolUtil.h"

#include "foundation/DebugLog.h"
#include "foundation/Keychain.h"
#include "toolkit/look/ColorParsing.h"
#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITapGestureRecognizer.h"

#include <QDataStream>
#include <QIODevice>
#include <QPointer>
#include <optional>

namespace {

// Both overlay views get this fixed side instead of the parent's size, so they cover a parent up
// to 4096 wide and high, also after it is resized.
constexpr double kOverlaySide = 4096;
constexpr double kDimAlpha = 0.5;
constexpr double kFlipSeconds = 1.25;
constexpr QSizeF kNoneImageSize(160, 120);
constexpr double kNoneLabelHeight = 20;

// The modal overlay: both set while it is shown.
QPointer<UIView>& modalContainer()
{
    // A QPointer turns null when its view is destroyed, for instance together with the parent
    // window, so isShownModalView needs no dismiss call to notice that.
    static QPointer<UIView> view;
    return view;
}

QPointer<UIView>& modalDimming()
{
    static QPointer<UIView> view;
    return view;
}

// Marks the keychain data as one of our archives.
const QByteArray kArchiveMagic("CRMA");
// The version is fixed so that an entry written under one Qt release stays readable under another;
// changing it affects the entries already stored.
constexpr QDataStream::Version kArchiveVersion = QDataStream::Qt_6_4;

QByteArray archive(const QVariant& value)
{
    QByteArray bytes = kArchiveMagic;
    // Append makes the stream write after the four marker bytes; plain WriteOnly would clear them.
    QDataStream stream(&bytes, QIODevice::Append);
    stream.setVersion(kArchiveVersion);
    stream << value;
    return bytes;
}

// The archived value, or the reason it cannot be read.
std::optional<QVariant> unarchive(const QByteArray& bytes, QString* reason)
{
    if (!bytes.startsWith(kArchiveMagic)) {
        *reason = QStringLiteral("the data is no archive");
        return std::nullopt;
    }
    QDataStream stream(bytes.mid(kArchiveMagic.size()));
    stream.setVersion(kArchiveVersion);
    QVariant value;
    stream >> value;
    // An invalid QVariant counts as damage too, so one that was saved reads back as no value.
    if (stream.status() != QDataStream::Ok || !value.isValid()) {
        *reason = QStringLiteral("the archive is damaged");
        return std::nullopt;
    }
    return value;
}

} // namespace

void UIToolUtil::showModalView(UIView* view, UIView* parentWindow, QObject* target,
                               std::function<void()> action)
{
    // This runs before the null checks, so a call with a null view or window still closes the
    // overlay that is showing.
    dismissModalView();
    if (!view || !parentWindow)
        return;
    const QRectF whole(0, 0, kOverlaySide, kOverlaySide);
    auto* dimming = new UIView(whole);
    dimming->setBackgroundColor(Style::blackColor());
    dimming->setAlpha(kDimAlpha);
    auto* container = new UIView(whole);
    container->setTag(kModalContainerTag);
    if (target && action) {
        container->setUserInteractionEnabled(true);
        auto* tap = new UITapGestureRecognizer(target, [action](UIGestureRecognizer*) { action(); });
        container->addGestureRecognizer(tap);
    }
    // The view goes into the opaque container and not into the dimming view, whose half alpha is
    // meant for the backdrop alone. The container is added last, above the dimming.
    container->addSubview(view);
    parentWindow->addSubview(dimming);
    parentWindow->addSubview(container);
    UIView::transition(container, kFlipSeconds, UIView::TransitionFlipFromLeft, {});
    modalContainer() = container;
    modalDimming() = dimming;
}

void UIToolUtil::dismissModalView()
{
    if (!modalContainer())
        return;
    modalContainer()->removeFromSuperview();
    modalContainer() = nullptr;
    if (modalDimming())
        modalDimming()->removeFromSuperview();
    modalDimming() = nullptr;
}

bool UIToolUtil::isShownModalView()
{
    return !modalContainer().isNull();
}

UIView* UIToolUtil::initWithFrame(const QRectF& frame, const UIImage& noneImage, const QString& noneContent,
                                  int viewTag)
{
    const double w = frame.width();
    const double h = frame.height();
    auto* view = new UIView(frame);
    view->setTag(viewTag);
    view->setBackgroundColor(UIColorRGBA::colorWith255Red(245, 245, 250, 1));
    view->setHidden(true);

    // Half of 160 by 120 is taken off the centre. In a 320 by 480 frame the picture starts at (80,
    // 180) and ends at 300, and the label starts at 308, 8 below it.
    auto* picture = new UIImageView(QRectF(QPointF(w / 2 - 80, h / 2 - 60), kNoneImageSize));
    picture->setImage(noneImage);
    view->addSubview(picture);

    auto* label = new UILabel(QRectF(0, h / 2 + 68, w, kNoneLabelHeight));
    label->setText(noneContent);
    label->setTextColor(UIColorRGBA::colorWith255Red(170, 170, 170, 1));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setBackgroundColor(Style::clearColor());
    view->addSubview(label);
    return view;
}

QColor UIToolUtil::colorWithHexString(const QString& text)
{
    // The result is dereferenced without a test, which relies on the White choice giving a colour
    // for unreadable text as well.
    return *ColorParsing::colorFromHex(text, {false, ColorParsing::InvalidColor::White});
}

QSizeF UIToolUtil::setLabelLineBreak(UILabel* label, const QSizeF& constrainedToSize)
{
    if (!label)
        return {};
    return TextMeasure::boundingSize(label->text(), label->font(), constrainedToSize,
                                     NSLineBreakMode::WordWrapping);
}

QVariantMap UIToolUtil::getKeychainQuery(const QString& service)
{
    // The service name also fills the account, the same pair that save, load and deleteItem pass
    // to the keychain.
    return {
        {QStringLiteral("class"), QStringLiteral("genericPassword")},
        {QStringLiteral("service"), service},
        {QStringLiteral("account"), service},
        {QStringLiteral("accessible"), QStringLiteral("afterFirstUnlock")},
    };
}

void UIToolUtil::save(const QString& service, const QVariant& data)
{
    Keychain& keychain = Keychain::shared();
    keychain.removeItem(service, service);
    keychain.setItem(service, service, archive(data));
}

QVariant UIToolUtil::load(const QString& service)
{
    const std::optional<QByteArray> bytes = Keychain::shared().item(service, service);
    if (!bytes)
        return {};
    QString reason;
    const std::optional<QVariant> value = unarchive(*bytes, &reason);
    if (!value) {
        // A missing entry returns quietly above; one that cannot be read leaves the service name
        // and the reason in the log, not the data.
        ZQLog(QStringLiteral("Unarchive of %1 failed: %2").arg(service, reason));
        return {};
    }
    return *value;
}

void UIToolUtil::deleteItem(const QString& service)
{
    Keychain::shared().removeItem(service, service);
}
