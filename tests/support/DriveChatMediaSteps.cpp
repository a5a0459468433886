// Steps of crm-drive for a conversation's media: tap the newest shown
// bubble of a picture, a voice clip or a position.
//   tap bubble picture | tap bubble voice | tap bubble position
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "im/chat/UIMessageTableViewCellBase.h"
#include "kits/voice/KRVVoiceView.h"
#include "ui/UIImageView.h"

namespace {

UIView* bubbleOf(UIMessageTableViewCellBase* cell, const QString& kind)
{
    if (kind == QLatin1String("voice"))
        return cell->voiceView;
    if (kind == QLatin1String("position"))
        return cell->mapImageView;
    // A picture's bubble is an image view; a position's is the map picture.
    if (kind == QLatin1String("picture") && !cell->mapImageView && qobject_cast<UIImageView*>(cell->messageView))
        return cell->messageView;
    return nullptr;
}

const DriveSteps::Registration kTapBubble(
    QStringLiteral("tap bubble"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        const QString kind = w.value(2);
        UIView* bubble = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                bubble = nullptr;
                for (UIView* view : driver.findAll(
                         [](UIView* v) { return qobject_cast<UIMessageTableViewCellBase*>(v) != nullptr; })) {
                    UIView* candidate = bubbleOf(static_cast<UIMessageTableViewCellBase*>(view), kind);
                    if (candidate && ScreenDriver::isShown(candidate))
                        bubble = candidate;
                }
                return bubble != nullptr;
            },
            DriveSteps::kWaitMs);
        if (!bubble) {
            *error = QStringLiteral("no %1 bubble shows").arg(kind);
            return false;
        }
        if (!driver.tap(bubble)) {
            *error = QStringLiteral("the %1 bubble cannot be tapped").arg(kind);
            return false;
        }
        return true;
    });

} // namespace
