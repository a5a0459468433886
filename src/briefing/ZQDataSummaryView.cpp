/*
 * Draws one group of summary figures as equal columns and wraps such a block in a table row. The
 * block's constructor fixes its captions, icons and colours by group and tags each counter with
 * its column; setDataView later finds the column again from the tag and fills in the numbers. A
 * tap travels from the counter to the block's callback and from there to the cell's, carrying the
 * caption. In the cell, setBuildView has to run before cellForDataSource, which does nothing
 * without a block.
 */
#include "briefing/ZQDataSummaryView.h"

#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScreen.h"

namespace {

const char* const kSummaryDarkHex = "#231815";
const char* const kSummaryCaptionHex = "#595757";
const char* const kSummaryTopLineHex = "#d7d6db";
const char* const kSummaryLineHex = "#e5e5e5";
constexpr double kSummaryTop = 33;
constexpr double kBarHeight = 10;

// Guards the index into the five colour pairs and the tag arithmetic in setDataView. A new group
// needs a wider range here and a pair of its own in colorArray.
bool knownGroup(qint64 group) { return group >= 0 && group <= 4; }

QColor hex(const char* text) { return Style::colorFromHex(QString::fromLatin1(text)); }

} // namespace

ZQDataSummarySubView::ZQDataSummarySubView(const QRectF& frame, QWidget* parent)
    : BriefingCounterControl(frame, parent)
{
    const double w = frame.width();
    const double h = frame.height();
    // The number takes the upper two thirds and the caption the rest: a counter 57 high gives them
    // 38 and 19.
    numberLabel_ = labelWithTextColor(hex(kSummaryDarkHex), kNumberFontSize, QRectF(0, 0, w, 2 * h / 3));
    numberLabel_->setAdjustsFontSizeToFitWidth(true);
    numberLabel_->setMinimumFontSize(kSmallestNumberSize);
    textLabel_ = labelWithTextColor(hex(kSummaryCaptionHex), kCaptionFontSize, QRectF(0, 2 * h / 3, w, h / 3));
    addSubview(numberLabel_);
    addSubview(textLabel_);
}

ZQDataSummarySubView::~ZQDataSummarySubView() = default;

UILabel* ZQDataSummarySubView::labelWithTextColor(const QColor& color, double fontSize, const QRectF& frame)
{
    auto* label = new UILabel(frame);
    label->setTextColor(color);
    label->setFont(Style::systemFont(fontSize));
    label->setTextAlignment(NSTextAlignment::Center);
    // The label leaves touches to the counter it lies on, which is the control that reports the
    // tap.
    label->setUserInteractionEnabled(false);
    return label;
}

ZQDataSummaryView::ZQDataSummaryView(const QRectF& frame, qint64 dataType, QWidget* parent)
    : UIView(frame, parent), iBriefSummaryType(dataType)
{
    const QStringList captions = titleArray(dataType);
    const QList<QColor> bars = colorArray(dataType);
    const QStringList icons = image(dataType);
    const double w = frame.width();
    const double h = frame.height();
    buildLineView(QRectF(0, 0, w, 1))->setBackgroundColor(hex(kSummaryTopLineHex));
    const double numberSize = dataType == 1 || dataType == 3 ? 26 : ZQDataSummarySubView::kNumberFontSize;
    if (dataType != 4) {
        auto* icon = new UIImageView(QRectF(0, 10, kIconSide, kIconSide));
        icon->setImage(UIImage::imageNamed(icons.value(0)));
        icon->setCenter(QPointF(w / 2, 10 + kIconSide / 2));
        addSubview(icon);
    }
    // A group without captions ends here with just its top line and icon, ahead of the division by
    // n.
    const qsizetype n = captions.size();
    if (n == 0)
        return;
    const double c = w / double(n);
    // With w 320 and four captions c is 80, so column 2 starts at 160 and its counter spans 165 to
    // 237. At h 100 the counter runs from 33 down to 90, exactly where the colour bar begins.
    for (qsizetype i = 0; i < n; ++i) {
        const double x = double(i) * c;
        // The first column has no separator before it.
        const QRectF separator = dataType == 4 ? QRectF(x, 10, 1, h - 30) : QRectF(x, kSummaryTop, 1, h - 53);
        buildLineView(i == 0 ? QRectF(separator.topLeft(), QSizeF(0, 0)) : separator);
        if (dataType == 4) {
            auto* icon = new UIImageView(QRectF(0, 10, kIconSide, kIconSide));
            icon->setImage(UIImage::imageNamed(icons.value(int(i))));
            icon->setCenter(QPointF(x + c / 2, 10 + kIconSide / 2));
            addSubview(icon);
        }
        auto* counter = new ZQDataSummarySubView(QRectF(x + 5, kSummaryTop, c - 8, h - 43));
        counter->textLabel()->setText(captions.at(i));
        if (dataType != 4)
            counter->numberLabel()->setFont(Style::systemFont(numberSize));
        // Column 3 of group 2 gets the tag 303. setDataView relies on this formula to recover the
        // column, so the two must change together.
        counter->setTag(int((dataType + 1) * 100 + i));
        counter->addTarget(this, [this, counter] { select(counter); }, UIControl::TouchUpInside);
        addSubview(counter);
        auto* bar = new UIView(QRectF(x, h - kBarHeight, c, kBarHeight));
        // Two shades alternate, so neighbouring columns stay distinguishable.
        bar->setBackgroundColor(bars.value(int(i % 2), Style::whiteColor()));
        addSubview(bar);
    }
}

ZQDataSummaryView::~ZQDataSummaryView() = default;

QStringList ZQDataSummaryView::titleArray(qint64 group)
{
    // The order must match the values ZQDataSummaryViewController::countersOf returns for section
    // 4, because captions and values meet by column index alone.
    if (group == 4)
        return {QStringLiteral("新增记录"), QStringLiteral("新增动态"), QStringLiteral("新增轨迹")};
    return ZQBriefingDataView::titleArray(group);
}

QList<QColor> ZQDataSummaryView::colorArray(qint64 group)
{
    static const char* const pairs[5][2] = {{"#b98df6", "#c59bf8"},
                                            {"#ff6056", "#ff7a5e"},
                                            {"#eb9a94", "#f5ac91"},
                                            {"#eb9835", "#f5ab37"},
                                            {"#1eb8bb", "#2dc5d0"}};
    // Checked before indexing, since `pairs` has rows for 0 to 4 only. Two whites keep the result
    // at two entries for other groups.
    if (!knownGroup(group))
        return {Style::whiteColor(), Style::whiteColor()};
    return {hex(pairs[group][0]), hex(pairs[group][1])};
}

QStringList ZQDataSummaryView::image(qint64 group)
{
    // Group 4 needs one name per column; the others need a single name, read with value(0). Group
    // 0 shares the default with unknown groups.
    switch (group) {
    case 1:
        return {QStringLiteral("pic_110")};
    case 2:
        return {QStringLiteral("pic_111")};
    case 3:
        return {QStringLiteral("pic_112")};
    case 4:
        return {QStringLiteral("pic_113"), QStringLiteral("pic_114"), QStringLiteral("pic_115")};
    default:
        return {QStringLiteral("pic_109")};
    }
}

QList<ZQDataSummarySubView*> ZQDataSummaryView::counters() const
{
    QList<ZQDataSummarySubView*> found;
    for (UIView* child : subviews())
        if (auto* counter = qobject_cast<ZQDataSummarySubView*>(child))
            found.append(counter);
    return found;
}

void ZQDataSummaryView::setDataView(const QStringList& values)
{
    // Besides having no counters to fill, group -1 would make the base 0 and the remainder below a
    // division by zero.
    if (!knownGroup(iBriefSummaryType))
        return;
    const int base = int((iBriefSummaryType + 1) * 100);
    // In group 2 the base is 300, so tag 303 gives column 3. value() yields an empty string when
    // the list is too short, which clears the old number.
    for (ZQDataSummarySubView* counter : counters())
        counter->numberLabel()->setText(values.value(counter->tag() % base));
}

void ZQDataSummaryView::select(ZQDataSummarySubView* counter)
{
    // The caption is what identifies the counter to the handler, so changing a caption text also
    // changes what the handler receives.
    if (selectAggregationType)
        selectAggregationType(counter->textLabel()->text());
}

UIView* ZQDataSummaryView::buildLineView(const QRectF& frame)
{
    auto* line = new UIView(frame);
    line->setBackgroundColor(hex(kSummaryLineHex));
    addSubview(line);
    return line;
}

ZQDataSummaryCell::ZQDataSummaryCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
}

ZQDataSummaryCell::~ZQDataSummaryCell() = default;

QString ZQDataSummaryCell::cellIdentifierForDataAggregationModel(qint64 number)
{
    static const char* const kinds[] = {"Money", "Customer", "Business", "Contacts", "Record"};
    QString identifier = QStringLiteral("DataSummary");
    // The range check keeps number - 1 inside `kinds`: 3 picks index 2 and gives
    // "DataSummaryBusiness".
    if (number >= 1 && number <= 5)
        identifier += QLatin1String(kinds[number - 1]);
    return identifier;
}

double ZQDataSummaryCell::blockHeight(qint64 group)
{
    if (group == 0 || group == 2)
        return 100;
    if (group == 1 || group == 3)
        return 110;
    return 101;
}

void ZQDataSummaryCell::setBuildView(qint64 group)
{
    // A reused row never shows two blocks.
    for (UIView* child : contentView()->subviews())
        if (qobject_cast<ZQDataSummaryView*>(child))
            child->removeFromSuperview();
    iBriefingType = group;
    // The height comes from the same blockHeight the table's delegate uses, so block and row
    // agree; the width is the screen's, not the cell's.
    auto* block = new ZQDataSummaryView(
        QRectF(0, 0, UIScreen::mainScreen().bounds().width(), blockHeight(group)), group);
    QPointer<ZQDataSummaryCell> self(this);
    // Looks up the cell's handler at the moment of the tap, so it may be set or replaced after the
    // block is built. The guarded pointer covers a cell that has gone by then.
    block->selectAggregationType = [self](const QString& caption) {
        if (self && self->selectAggregationType)
            self->selectAggregationType(caption);
    };
    iDataSummaryView_ = block;
    contentView()->addSubview(block);
}

void ZQDataSummaryCell::cellForDataSource(const QStringList& values)
{
    if (iDataSummaryView_)
        iDataSummaryView_->setDataView(values);
}
