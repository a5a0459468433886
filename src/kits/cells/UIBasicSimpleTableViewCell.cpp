/*
 * Registers two kinds of row as named resources and gives each two labels. The frames are worked
 * out once, in the constructors, from the screen width, and no layout override adjusts them to the
 * cell later. The first kind leaves its texts to its users, while CheckMailTitleCell fills its own
 * from a map in upDateDate.
 */
#include "kits/cells/UIBasicSimpleTableViewCell.h"

#include "im/store/BaseModel.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/look/UIColorRGBA.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

#include <QDateTime>

namespace {

constexpr double kInset = 15;
constexpr double kRowHeight = 44;

// Registered during static initialisation. The factory passes the resource name as the reuse
// identifier because the constructor's default is an empty one.
const ResourceRegistry::ViewRegistration kSimpleCell(QString::fromLatin1(UIBasicSimpleTableViewCell::kResourceName), [](QObject*) {
    return new UIBasicSimpleTableViewCell(UITableViewCell::CellStyle::Default,
                                          QString::fromLatin1(UIBasicSimpleTableViewCell::kResourceName));
});
const ResourceRegistry::ViewRegistration kMailCell(QString::fromLatin1(CheckMailTitleCell::kResourceName), [](QObject*) {
    return new CheckMailTitleCell(UITableViewCell::CellStyle::Default,
                                  QString::fromLatin1(CheckMailTitleCell::kResourceName));
});

UILabel* addLabel(UIView* content, const QRectF& frame, NSTextAlignment alignment)
{
    auto* label = new UILabel(frame);
    label->setFont(Style::systemFont(15));
    label->setTextAlignment(alignment);
    content->addSubview(label);
    return label;
}

} // namespace

UIBasicSimpleTableViewCell::UIBasicSimpleTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    // Three insets are taken off, at the left, in the middle and at the right, and the rest is
    // halved. A 375 wide screen gives 165 each: the left label spans x 15 to 180, the right one
    // 195 to 360.
    const double half = (Style::kScreenWidth - 3 * kInset) / 2;
    leftLabel_ = addLabel(contentView(), QRectF(kInset, 0, half, kRowHeight), NSTextAlignment::Left);
    rightLabel_ = addLabel(contentView(), QRectF(2 * kInset + half, 0, half, kRowHeight), NSTextAlignment::Right);
}

UIBasicSimpleTableViewCell::~UIBasicSimpleTableViewCell() = default;

CheckMailTitleCell::CheckMailTitleCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    const double width = Style::kScreenWidth - 2 * kInset;
    topTitleLabel_ = addLabel(contentView(), QRectF(kInset, 4, width, 20), NSTextAlignment::Left);
    timeShowLabel_ = addLabel(contentView(), QRectF(kInset, 24, width, 16), NSTextAlignment::Left);
    // Must follow addLabel, which gives every label the size 15 font.
    timeShowLabel_->setFont(Style::systemFont(12));
    setSelectionStyle(SelectionStyle::None);
    topTitleLabel_->setTextColor(Qt::black);
    timeShowLabel_->setTextColor(UIColorRGBA::colorWith255Red(170, 170, 170, 1));
}

CheckMailTitleCell::~CheckMailTitleCell() = default;

// Both labels are written on either path, so a reused row keeps nothing of the previous mail.
void CheckMailTitleCell::upDateDate(const QVariantMap& data)
{
    topTitleLabel_->setText(NSDictionaryGetValue::stringValueDefault(data, QString(), QStringLiteral("title")));
    const QVariant created = data.value(QStringLiteral("created"));
    // A missing key gives an invalid variant and a key without a value a null one; both leave the
    // time blank instead of passing a non-time on to the conversion below.
    if (!created.isValid() || created.isNull()) {
        timeShowLabel_->setText(QString());
        return;
    }
    // The value counts seconds, not milliseconds, from the start of 1970 UTC, and the result is in
    // local time: 86400 is midnight UTC on 2 January 1970, shown as the local hour.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(BaseModel::integerValue(created));
    timeShowLabel_->setText(Utils::dateFromStringMessage(Utils::fixStringForDate(date)));
}
