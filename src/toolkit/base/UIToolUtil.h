#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class UIImage;
class UILabel;
class UIView;

// Tool helpers of the messenger: a modal overlay that holds one view over a
// dimmed window, the empty-state view of lists, a colour from a hex text,
// the size a label's text needs, and a small keychain store of archived
// values under a service name. The overlay is for the main thread; the
// keychain operations may run on any thread.
class UIToolUtil final {
public:
    UIToolUtil() = delete;

    static constexpr int kModalContainerTag = 83529;

    // Shows `view` in a full-window container over a dimming view on
    // `parentWindow`, replacing an overlay already shown. With a target and an
    // action, a tap on the container runs the action (while the target lives).
    static void showModalView(UIView* view, UIView* parentWindow, QObject* target = nullptr,
                              std::function<void()> action = {});
    static void dismissModalView();
    static bool isShownModalView();

    // A new, hidden empty-state view: the picture centred above the text.
    static UIView* initWithFrame(const QRectF& frame, const UIImage& noneImage, const QString& noneContent,
                                 int viewTag);

    // "#1cbf9b" or "1cbf9b" → the colour; any other text → white. Only "#" is
    // a prefix here.
    static QColor colorWithHexString(const QString& text);

    // The size the label's text needs in its font within `constrainedToSize`,
    // wrapping at word boundaries.
    static QSizeF setLabelLineBreak(UILabel* label, const QSizeF& constrainedToSize);

    // The item description of a service: class, service, account and accessibility.
    static QVariantMap getKeychainQuery(const QString& service);
    // Stores an archived copy of `data`, replacing what the service held.
    static void save(const QString& service, const QVariant& data);
    // The stored value, or an invalid QVariant when there is none or it
    // cannot be decoded (logged).
    static QVariant load(const QString& service);
    static void deleteItem(const QString& service);
};
