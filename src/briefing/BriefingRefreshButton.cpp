/*
 * Draws a reload button with a two-coloured title and handles its fading and pressing. The
 * constructor wires the button's own touch events to touchDown and touchUpInSide and leaves it
 * transparent. After that isShow_ decides whether showBtn or dismissBtn has anything to do, and a
 * completed tap ends in the owner's callback.
 */
#include "briefing/BriefingRefreshButton.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"

namespace {

const char* const kFailedText = "加载失败，";
const char* const kReloadText = "重新加载";
const char* const kReloadHex = "1cbf9b";

NSAttributedString reloadTitle()
{
    const QString failed = QString::fromUtf8(kFailedText);
    const QString reload = QString::fromUtf8(kReloadText);
    NSAttributedString title(failed + reload);
    // The ranges count QString characters, not UTF-8 bytes: the first part takes 0 to 4 and the
    // reload part the four from 5 on. The two colours do not overlap, so the order of adding them
    // does not matter.
    const QString color = QString::fromLatin1(kForegroundColorAttributeName);
    title.addAttribute(QString::fromLatin1(kFontAttributeName), Style::systemFont(BriefingRefreshButton::kFontSize),
                       NSRange{0, title.length()});
    title.addAttribute(color, UIColorRGBA::colorWithHexStringToColor(QString::fromLatin1(kReloadHex)),
                       NSRange{int(failed.size()), int(reload.size())});
    title.addAttribute(color, Style::whiteColor(), NSRange{0, int(failed.size())});
    return title;
}

QColor shade(double alpha) { return UIColorRGBA::colorWith255Red(0, 0, 0, alpha); }

} // namespace

BriefingRefreshButton::BriefingRefreshButton(const QRectF& frame, TouchUpInSideBlock callBack, QWidget* parent)
    : UIButton(frame, parent), touchCallBack(std::move(callBack))
{
    setAttributedTitle(reloadTitle());
    addTarget(this, [this](UIControl*) { touchDown(this); }, TouchDown);
    addTarget(this, [this](UIControl*) { touchUpInSide(this); }, TouchUpInside);
    setBackgroundColor(shade(kRestingShade));
    setCornerRadius(kCornerRadius);
    // Invisible until shown; at alpha 0 hit testing passes it over.
    UIView::performWithoutAnimation([this] { setAlpha(0); });
}

BriefingRefreshButton::~BriefingRefreshButton() = default;

BriefingRefreshButton* BriefingRefreshButton::initWithFrame(const QRectF& frame, TouchUpInSideBlock touchUpInSide)
{
    return new BriefingRefreshButton(frame, std::move(touchUpInSide));
}

void BriefingRefreshButton::showBtn()
{
    if (isShow_)
        return;
    // The flag changes before the fade, so a second call during the fade returns early and does
    // not start another.
    isShow_ = true;
    UIView::animate(kFadeDuration, [this] { setAlpha(1); });
}

void BriefingRefreshButton::dismissBtn()
{
    if (!isShow_)
        return;
    isShow_ = false;
    UIView::animate(kFadeDuration, [this] { setAlpha(0); });
}

// The pressed shade has the lower alpha, so the button turns lighter under the finger.
void BriefingRefreshButton::touchDown(UIButton*) { setBackgroundColor(shade(kPressedShade)); }

void BriefingRefreshButton::touchUpInSide(UIButton*)
{
    // The resting shade is back before the callback runs, so the owner's code already finds the
    // button at rest. The callback is a public member and may have been emptied, hence the check.
    setBackgroundColor(shade(kRestingShade));
    if (touchCallBack)
        touchCallBack();
}
