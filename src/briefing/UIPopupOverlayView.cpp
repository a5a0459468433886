/*
 * Fills its frame with translucent black and passes a touch that begins on it to the callback
 * given at construction.
 */
#include "briefing/UIPopupOverlayView.h"

#include "foundation/DebugLog.h"
#include "ui/Style.h"

UIPopupOverlayView::UIPopupOverlayView(const QRectF& frame, Touches touches, QWidget* parent)
    : UIView(frame, parent), touch(std::move(touches))
{
    QColor dim = Style::blackColor();
    // The alpha goes on the background colour alone; the view's own opacity stays as it is.
    dim.setAlphaF(float(kDimAlpha));
    setBackgroundColor(dim);
}

UIPopupOverlayView::~UIPopupOverlayView() = default;

UIPopupOverlayView* UIPopupOverlayView::initWithFrame(const QRectF& frame, Touches touches)
{
    return new UIPopupOverlayView(frame, std::move(touches));
}

void UIPopupOverlayView::touchesBegan(const UITouch& began)
{
    ZQLog(QString::asprintf("__LINE__=%d,__FUNCTION__=%s", __LINE__, __func__));
    // A copy: the callback may take this overlay away and clear its own.
    if (const Touches callback = touch)
        callback(began);
}
