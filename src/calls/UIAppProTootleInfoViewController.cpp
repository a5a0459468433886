/*
 * Shows an account's call minutes as a card, with the used and the remaining minutes as text over
 * a two-coloured bar. The data takes one path: prevInit fills dataDic with zeros, loadData
 * replaces it with the server's answer, and updateData turns whatever dataDic holds into the two
 * texts and the width of the grey bar. initTopToolbarView builds the card and calls updateData
 * itself, so the card has figures before the first answer arrives. The labels are held in
 * QPointers, and updateData checks them before it touches them.
 */
#include "calls/UIAppProTootleInfoViewController.h"

#include "calls/UIAppProTootleRecordInfoViewController.h"

#include "im/client/ATalkService.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

#include <algorithm>

namespace {

// Ties the class name to a factory during static initialisation; each call of the factory makes a
// new screen without a parent.
const ResourceRegistry::ScreenRegistration
    kMinutesRegistration(QString::fromLatin1(UIAppProTootleInfoViewController::kResourceName),
                         [] { return new UIAppProTootleInfoViewController; });

// The platform's default length of an animation block.
constexpr double kUpdateAnimation = 0.2;
const QColor kCaption(145, 145, 145);
const QColor kGreyText(0x99, 0x99, 0x99);
const QColor kUsedNumber(0x23, 0x18, 0x15);
const QColor kRestNumber(0x1c, 0xbf, 0x9b);
const QColor kRemainingBar(0xcb, 0xe4, 0x7e);
const QColor kUsedBar(0xe5, 0xe5, 0xe5);

// Holds the two keys updateData reads. A total of 0 makes usedFraction return 0, so the bar starts
// without grey.
QVariantMap zeroRecord()
{
    return {{QStringLiteral("total_time"), QStringLiteral("0")}, {QStringLiteral("rest_time"), QStringLiteral("0")}};
}

UILabel* captionLabel(const QRectF& frame, NSTextAlignment alignment)
{
    auto* label = new UILabel(frame);
    label->setTextAlignment(alignment);
    label->setFont(Style::systemFont(12));
    label->setTextColor(kCaption);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

UIAppProTootleInfoViewController::UIAppProTootleInfoViewController(QObject* parent) : UIMainViewController(parent) {}

UIAppProTootleInfoViewController::~UIAppProTootleInfoViewController() = default;

bool UIAppProTootleInfoViewController::prevInit()
{
    const bool result = UIMainViewController::prevInit();
    showTitle = QStringLiteral("剩余时间");
    dataDic = zeroRecord();
    return result;
}

void UIAppProTootleInfoViewController::initTitle(const QString& title)
{
    // The screen's own title too, not only its bar's.
    setTitle(title);
}

void UIAppProTootleInfoViewController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    showCallScreenAndLoad(*this);
}

void UIAppProTootleInfoViewController::initTopToolbarView()
{
    UIMainViewController::initTopToolbarView();
    const double viewWidth = view()->bounds().width();
    // The two texts share the space between the margins: a view 375 wide leaves 345, so each text
    // gets 172.5 and the right one starts at 187.5.
    const double width = viewWidth - 2 * kMargin;
    auto* card = new UIView(QRectF(0, 0, viewWidth, kCardHeight));

    usedTimeLabel = captionLabel(QRectF(kMargin, kMargin, width / 2, kTextHeight), NSTextAlignment::Left);
    card->addSubview(usedTimeLabel);
    restTimeLabel = captionLabel(QRectF(kMargin + width / 2, kMargin, width / 2, kTextHeight), NSTextAlignment::Right);
    card->addSubview(restTimeLabel);

    auto* whole = new UILabel(QRectF(kMargin, kBarTop, width, kBarHeight));
    whole->setBackgroundColor(kRemainingBar);
    card->addSubview(whole);
    totalTimeBarLabel = whole;
    // Added after the whole bar, so the grey lies over the green from the left.
    auto* used = new UILabel(QRectF(kMargin, kBarTop, width / 2, kBarHeight));
    used->setBackgroundColor(kUsedBar);
    card->addSubview(used);
    usedTimeBarLabel = used;

    // Stays hidden, yet its frame counts: updateData scales the grey bar by this label's width, so
    // it must stay as wide as the whole bar.
    auto* full = new UILabel(QRectF(kMargin, kBarTop + kBarHeight, width, 16));
    full->setFont(Style::systemFont(12));
    full->setHidden(true);
    card->addSubview(full);
    totalTimeLabel = full;

    // The rule sits at 52 + 12 + 20 = 84 and is 1 high, so it ends exactly at kCardHeight. Moving
    // it down means raising that constant too.
    auto* line = new UIView(QRectF(0, kBarTop + kBarHeight + 20, viewWidth, 1));
    line->setBackgroundColor(kUsedBar);
    card->addSubview(line);

    setTopToolbarView(card);
    // Comes last because updateData skips labels that do not exist yet. It also replaces the grey
    // bar's starting half width with the real share.
    updateData();
}

void UIAppProTootleInfoViewController::loadData()
{
    WaitViewUtil::startLoading();
    // The answer may come after the screen is gone, and the pointer is then null. Both callbacks
    // close the wait view before they check it, so the wait view does not outlast the request.
    QPointer<UIAppProTootleInfoViewController> self(this);
    ATalkService::getAccountInfo(
        [self](const QVariant& value) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            self->endLoading(true);
            // The answer replaces the whole record, so it must be stored before updateData reads
            // it. A value that is no map becomes an empty one.
            self->dataDic = value.toMap();
            self->updateData();
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            WaitViewUtil::endLoading();
            // The command layer has shown the failure; the card keeps its values.
            if (self)
                self->endLoading(false);
        });
}

double UIAppProTootleInfoViewController::usedFraction(qint64 total, qint64 rest)
{
    if (total <= 0)
        return 0;
    // A total of 300 with 75 left gives 1 - 0.25 = 0.75. The early return above keeps a total of 0
    // out of the division.
    const float fraction = 1.0f - static_cast<float>(rest) / static_cast<float>(total);
    return std::clamp(static_cast<double>(fraction), 0.0, 1.0);
}

NSAttributedString UIAppProTootleInfoViewController::minutesText(const QString& format, qint64 minutes,
                                                                 const QColor& highlight)
{
    const QString number = QString::number(minutes);
    NSAttributedString text(format.arg(number),
                            {{QString::fromLatin1(kForegroundColorAttributeName), kGreyText}});
    // The two characters before the number ("已用", "剩余"), then the number
    // with one space on each side.
    const NSRange range{2, static_cast<int>(number.size()) + 2};
    // These attributes go over the grey set for the whole text. With 120 minutes, "已用 120 分钟" gets
    // the range from index 2, 5 long, which is the number and its two spaces. A format with a
    // longer or shorter word before the number would highlight the wrong characters.
    text.addAttributes({{QString::fromLatin1(kForegroundColorAttributeName), highlight},
                        {QString::fromLatin1(kFontAttributeName), Style::systemFont(20)}},
                       range);
    return text;
}

void UIAppProTootleInfoViewController::updateData()
{
    const qint64 total = NSDictionaryGetValue::integerValue(dataDic, 0, QStringLiteral("total_time"));
    const qint64 rest = NSDictionaryGetValue::integerValue(dataDic, 0, QStringLiteral("rest_time"));
    const qint64 used = total - rest;
    const double fraction = usedFraction(total, rest);
    UIView::animate(kUpdateAnimation, [this, used, rest, fraction] {
        if (usedTimeLabel)
            usedTimeLabel->setAttributedText(minutesText(QStringLiteral("已用 %1 分钟"), used, kUsedNumber));
        if (restTimeLabel)
            restTimeLabel->setAttributedText(minutesText(QStringLiteral("剩余 %1 分钟"), rest, kRestNumber));
        if (totalTimeLabel)
            totalTimeLabel->setHidden(true);
        if (usedTimeBarLabel && totalTimeLabel) {
            QRectF frame = usedTimeBarLabel->frame();
            // Only the width changes, so the grey stays fixed at the left margin: 345 * 0.75 gives
            // 258.75.
            frame.setWidth(totalTimeLabel->frame().width() * fraction);
            usedTimeBarLabel->setFrame(frame);
        }
    });
}

int UIAppProTootleInfoViewController::numberOfRowsInSection(UITableView*, int)
{
    return 0;
}
