/*
 * Shows one table row as an icon beside a row view chosen by the model's kind. The constructor
 * creates the matching row view but fills in nothing; updateDisplayData must follow to set figures
 * and icon. The reuse identifier is derived from the same kind, so a dequeued cell already has the
 * right columns for its new row. Captions of tapped figures pass from the row view through the
 * cell's own callback.
 */
#include "kits/briefingviews/BriefingTableViewCell.h"

#include "kits/briefingviews/BriefingSummaryViews.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

// Must agree with the suffix table and the cases of both switches, since isKind is the bounds
// check for them.
constexpr qint64 kKinds = 5;

// A null row becomes -1, which isKind rejects, so it takes the same path as an unknown kind.
qint64 typeOf(const BriefingTableViewCell::Row& row) { return row ? row->type : -1; }

bool isKind(qint64 type) { return type >= 0 && type < kKinds; }

UIImage iconOf(qint64 type)
{
    switch (type) {
    case 0:
        return UIImage::imageNamed(QStringLiteral("list_img_73a"));
    case 1:
        return UIImage::imageNamed(QStringLiteral("list_img_73b"));
    case 2:
        return UIImage::imageNamed(QStringLiteral("list_img_73c"));
    case 3:
        return UIImage::imageNamed(QStringLiteral("list_img_73d"));
    case 4:
        return UIImage::imageNamed(QStringLiteral("list_img_73e"));
    default:
        return {};
    }
}

// The new view has no parent yet; the caller has to add it to a view that will own it.
BriefingSummaryRowView* rowViewOfKind(qint64 type)
{
    switch (type) {
    case 0:
        return new BriefingSummaryMoneyView;
    case 1:
        return new BriefingSummaryCustomerView;
    case 2:
        return new BriefingSummaryBusinessView;
    case 3:
        return new BriefingSummaryContactsView;
    case 4:
        return new BriefingSummaryMarkView;
    default:
        return nullptr;
    }
}

} // namespace

BriefingTableViewCell::BriefingTableViewCell(CellStyle style, const QString& reuseIdentifier, const Row& model,
                                             QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    init();
    // Stays the same when the cell is refilled; rowViewFor compares its type with that of the
    // incoming row.
    daModel_ = model;
    if (BriefingSummaryRowView* row = rowViewOfKind(typeOf(model))) {
        // The pointer turns null when the cell is destroyed. The cell's callback is looked up at
        // tap time, so it can be set or replaced after construction.
        QPointer<BriefingTableViewCell> self(this);
        row->selectAggregationType = [self](const QString& caption) {
            if (self && self->selectAggregationType)
                self->selectAggregationType(caption);
        };
        contentView()->addSubview(row);
        rowView_ = row;
    }
}

BriefingTableViewCell::BriefingTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent)
{
    // With no model the stored kind is -1, so rowViewFor finds no row view and updateDisplayData
    // can set the icon only.
    init();
}

BriefingTableViewCell::~BriefingTableViewCell() = default;

void BriefingTableViewCell::init()
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Style::clearColor());
    // Both constructors come through here first, because layoutSubviews and updateDisplayData use
    // the image view without a null check.
    cImageView_ = new UIImageView(QRectF());
    contentView()->addSubview(cImageView_);
}

QString BriefingTableViewCell::cellIdentifierForDataAggregationModel(const Row& model)
{
    return cellIdentifierForDataAggregationModel(typeOf(model));
}

QString BriefingTableViewCell::cellIdentifierForDataAggregationModel(qint64 type)
{
    static const char* const suffixes[kKinds] = {"Money", "Customer", "Business", "Contacts", "Mark"};
    QString identifier = QStringLiteral("DataAggregation");
    // The check guards the array index: kind 2 gives "DataAggregationBusiness", while -1 or 5
    // leaves the bare prefix.
    if (isKind(type))
        identifier += QLatin1String(suffixes[type]);
    return identifier;
}

QString BriefingTableViewCell::spaceStringWithText(const QString& text)
{
    // Tests for null, not for empty: text that is empty but not null still gets the two leading
    // spaces.
    return text.isNull() ? QString(QLatin1String("")) : QStringLiteral("  %1").arg(text);
}

BriefingSummaryRowView* BriefingTableViewCell::rowViewFor(qint64 type) const
{
    // A row of a different kind gets null, so its figures are never written into columns made for
    // another.
    return isKind(type) && typeOf(daModel_) == type ? rowView_.data() : nullptr;
}

BriefingSummaryMoneyView* BriefingTableViewCell::moneyView() const
{
    // Null when the cell was made for another kind or has no row view; the four accessors below
    // work alike.
    return qobject_cast<BriefingSummaryMoneyView*>(rowView_.data());
}

BriefingSummaryCustomerView* BriefingTableViewCell::customerView() const
{
    return qobject_cast<BriefingSummaryCustomerView*>(rowView_.data());
}

BriefingSummaryBusinessView* BriefingTableViewCell::businessView() const
{
    return qobject_cast<BriefingSummaryBusinessView*>(rowView_.data());
}

BriefingSummaryContactsView* BriefingTableViewCell::contactsView() const
{
    return qobject_cast<BriefingSummaryContactsView*>(rowView_.data());
}

BriefingSummaryMarkView* BriefingTableViewCell::markView() const
{
    return qobject_cast<BriefingSummaryMarkView*>(rowView_.data());
}

void BriefingTableViewCell::updateDisplayData(const Row& model)
{
    const qint64 type = typeOf(model);
    // Leaves before anything is touched, so a reused cell keeps its previous figures and icon.
    if (!isKind(type))
        return;
    if (BriefingSummaryRowView* row = rowViewFor(type))
        row->showFigures(*model);
    cImageView_->setImage(iconOf(type));
}

void BriefingTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = bounds();
    const double h = b.height();
    // In a row 44 high the icon starts at 22 - 10 = 12 on both axes, and the row view begins at x
    // = 44.
    cImageView_->setFrame(QRectF(h / 2 - kIconSize / 2, h / 2 - kIconSize / 2, kIconSize, kIconSize));
    if (rowView_)
        rowView_->setFrame(QRectF(h, b.y(), b.width() - h, h));
}

BriefingSummaryRowView* BriefingTableViewCell::rowView() const { return rowView_.data(); }
