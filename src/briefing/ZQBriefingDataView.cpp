/*
 * Builds one row of a briefing card, an icon followed by the counters, and later fills in their
 * numbers. The constructor places everything once from the frame it is given; nothing here moves
 * it afterwards. A counter carries its column in its tag, and setDataView() gets the column back
 * from there, so both must use the same formula. A tap on a counter hands its caption to
 * selectAggregationType.
 */
#include "briefing/ZQBriefingDataView.h"

#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// Where the first separator stands; the icon has the space to its left.
constexpr double kDataViewLead = 45;
constexpr double kDataFontSize = 13;
const char* const kDataLineHex = "#e5e5e5";
const char* const kDataDarkHex = "#231815";
const char* const kDataGreenHex = "#1cbf9b";

} // namespace

ZQBrienfingSummaryView::ZQBrienfingSummaryView(const QRectF& frame, QWidget* parent)
    : BriefingCounterControl(frame, parent)
{
    const double w = frame.width();
    const double h = frame.height();
    textLabel_ = labelWithTextColor(Style::colorFromHex(QString::fromLatin1(kDataDarkHex)), kDataFontSize,
                                    QRectF(0, 0, w, h / 2));
    numberLabel_ = labelWithTextColor(Style::colorFromHex(QString::fromLatin1(kDataDarkHex)), kDataFontSize,
                                      QRectF(0, h / 2, w, h / 2));
    addSubview(textLabel_);
    addSubview(numberLabel_);
}

ZQBrienfingSummaryView::~ZQBrienfingSummaryView() = default;

UILabel* ZQBrienfingSummaryView::labelWithTextColor(const QColor& color, double fontSize, const QRectF& frame)
{
    auto* label = new UILabel(frame);
    label->setTextColor(color);
    label->setFont(Style::systemFont(fontSize));
    // A label that took touches would keep the tap from the counter it lies on.
    label->setUserInteractionEnabled(false);
    return label;
}

ZQBriefingDataView::ZQBriefingDataView(const QRectF& frame, qint64 dataType, const QStringList& data,
                                       QWidget* parent)
    : UIView(frame, parent), iBriefDataType(dataType)
{
    const QStringList captions = data.isEmpty() ? titleArray(dataType) : data;
    const double w = frame.width();
    const double h = frame.height();
    buildLineView(QRectF(0, 0, w, 1));
    auto* icon = new UIImageView(QRectF(0, 0, kIconSide, kIconSide));
    const QString iconName = image(dataType);
    // A group outside 0 to 4 has no icon name; its image view is still added, but stays empty.
    if (!iconName.isEmpty())
        icon->setImage(UIImage::imageNamed(iconName));
    // Half the height on both axes: in a row 40 high the icon is centred on (20, 20).
    icon->setCenter(QPointF(h / 2, h / 2));
    addSubview(icon);
    const qsizetype n = captions.size();
    // Without captions the row ends here, which also keeps n out of the division below as zero.
    if (n == 0)
        return;
    // With a width of 320 and two captions the pitch is (320 - 45 - 2) / 2 = 136.5. Separators
    // stand at 45 and 181.5, and the counters at 50 and 186.5, each 128.5 wide, so the last one
    // ends at 315.
    const double pitch = (w - kDataViewLead - double(n)) / double(n);
    for (qsizetype i = 0; i < n; ++i) {
        buildLineView(QRectF(kDataViewLead + double(i) * pitch, 6, 1, h - 11));
        auto* counter = new ZQBrienfingSummaryView(QRectF(50 + double(i) * pitch, 1, pitch - 8, h - 1));
        counter->textLabel()->setText(captions.at(i));
        // Column 3 of group 2 gets the tag 33.
        counter->setTag(int((dataType + 1) * 10 + i));
        counter->addTarget(this, [this, counter] { select(counter); }, UIControl::TouchUpInside);
        addSubview(counter);
    }
}

ZQBriefingDataView::~ZQBriefingDataView() = default;

QStringList ZQBriefingDataView::titleArray(qint64 group)
{
    switch (group) {
    case 0:
        return {QStringLiteral("成交"), QStringLiteral("回款")};
    case 1:
        return {QStringLiteral("新增客户"), QStringLiteral("拜访客户")};
    case 2:
        return {QStringLiteral("新增生意"), QStringLiteral("进展生意"), QStringLiteral("赢单生意"),
                QStringLiteral("输单生意")};
    case 3:
        return {QStringLiteral("新增联系人"), QStringLiteral("联络联系人")};
    case 4:
        return {QStringLiteral("记录"), QStringLiteral("动态"), QStringLiteral("轨迹")};
    default:
        return {};
    }
}

QString ZQBriefingDataView::image(qint64 group)
{
    // The position in the list is the group number; the names do not run in numeric order, as
    // group 2 has "dt_img_3" and group 3 "dt_img_2".
    static const QStringList icons = {QStringLiteral("pic_101"), QStringLiteral("dt_img_1"),
                                      QStringLiteral("dt_img_3"), QStringLiteral("dt_img_2"),
                                      QStringLiteral("pic_102")};
    return group >= 0 && group < icons.size() ? icons.at(int(group)) : QString();
}

QList<ZQBrienfingSummaryView*> ZQBriefingDataView::counters() const
{
    // The subviews also include the separators and the icon, which the cast leaves out.
    QList<ZQBrienfingSummaryView*> found;
    for (UIView* child : subviews())
        if (auto* counter = qobject_cast<ZQBrienfingSummaryView*>(child))
            found.append(counter);
    return found;
}

void ZQBriefingDataView::setDataView(const QStringList& values, const QList<QColor>& colorArray)
{
    // Only the five groups have columns to fill (also when a block of
    // another group was given captions).
    if (iBriefDataType < 0 || iBriefDataType > 4)
        return;
    const int base = int((iBriefDataType + 1) * 10);
    for (ZQBrienfingSummaryView* counter : counters()) {
        // The tag is base + column, so the remainder is the column: 33 % 30 = 3. This holds while
        // the column is smaller than the base, which is 10 for group 0.
        const int column = counter->tag() % base;
        // A column beyond the values gives an empty text, so a number from an earlier call does
        // not stay on show.
        const QString value = values.value(column);
        counter->numberLabel()->setText(value);
        // The grey of "0" wins over a colour passed in; "0.00" or an empty text does not count as
        // "0". A column beyond a non-empty colour list falls back to "#231815", whatever the
        // group.
        QColor colour;
        if (value == QLatin1String("0"))
            colour = Style::grayColor();
        else if (!colorArray.isEmpty())
            colour = colorArray.value(column, Style::colorFromHex(QString::fromLatin1(kDataDarkHex)));
        else
            colour = Style::colorFromHex(QString::fromLatin1(iBriefDataType == 0 ? kDataDarkHex : kDataGreenHex));
        counter->numberLabel()->setTextColor(colour);
    }
}

void ZQBriefingDataView::select(ZQBrienfingSummaryView* counter)
{
    if (selectAggregationType)
        selectAggregationType(counter->textLabel()->text());
}

UIView* ZQBriefingDataView::buildLineView(const QRectF& frame)
{
    auto* line = new UIView(frame);
    line->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kDataLineHex)));
    addSubview(line);
    return line;
}
