/*
 * Builds a table cell around one figures block, chosen by the type of the row given at
 * construction. That choice is final: updateDisplayData can change the row image and refill the
 * block, but never swaps it. Cells are therefore to be reused by the identifier from
 * cellIdentifierForDataAggregationModel, which depends on the same type.
 */
#include "briefing/DataAggregationTableViewCell.h"

#include "briefing/DataAggregationViews.h"
#include "kits/briefingviews/BriefingTableViewCell.h"
#include "kits/briefingviews/DataAggregationModel.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"

namespace {

constexpr qint64 kTypes = 4;

// A null row counts as type -1, so it takes the same path as an unknown type.
qint64 typeOf(const DataAggregationTableViewCell::Row& row) { return row ? row->type : -1; }

bool hasBlock(qint64 type) { return type >= 0 && type < kTypes; }

// Must cover exactly the types hasBlock accepts; a new block type needs a case here and a higher
// kTypes.
DataAggregationBlockView* blockOfType(qint64 type)
{
    switch (type) {
    case 0:
        return new DataAggregationMoneyView;
    case 1:
        return new DataAggregationCustomerView;
    case 2:
        return new DataAggregationBusinessView;
    case 3:
        return new DataAggregationContactsView;
    default:
        return nullptr;
    }
}

} // namespace

DataAggregationTableViewCell::DataAggregationTableViewCell(CellStyle style, const QString& reuseIdentifier,
                                                           const Row& model, QWidget* parent)
    : UITableViewCell(style, reuseIdentifier, parent), daModel_(model)
{
    setSelectionStyle(SelectionStyle::None);
    greyView_ = new UIView(QRectF());
    greyView_->setBackgroundColor(Style::lightGrayColor());
    contentView()->addSubview(greyView_);
    instructionView_ = new UIImageView(QRectF());
    contentView()->addSubview(instructionView_);
    if (DataAggregationBlockView* block = blockOfType(typeOf(model))) {
        contentView()->addSubview(block);
        block_ = block;
    }
}

DataAggregationTableViewCell::~DataAggregationTableViewCell() = default;

QString DataAggregationTableViewCell::cellIdentifierForDataAggregationModel(const Row& model)
{
    // The same texts as the figure rows' for the types both have.
    const qint64 type = typeOf(model);
    // Types without a block here are folded into -1, so a null row and a row of type 7 share one
    // identifier.
    return BriefingTableViewCell::cellIdentifierForDataAggregationModel(hasBlock(type) ? type : qint64(-1));
}

DataAggregationMoneyView* DataAggregationTableViewCell::moneyView() const
{
    // The cast gives null unless the cell's block is of this class, so at most one of the four
    // typed accessors returns a view.
    return qobject_cast<DataAggregationMoneyView*>(block_.data());
}

DataAggregationCustomerView* DataAggregationTableViewCell::customerView() const
{
    return qobject_cast<DataAggregationCustomerView*>(block_.data());
}

DataAggregationBusinessView* DataAggregationTableViewCell::businessView() const
{
    return qobject_cast<DataAggregationBusinessView*>(block_.data());
}

DataAggregationContactsView* DataAggregationTableViewCell::contactView() const
{
    return qobject_cast<DataAggregationContactsView*>(block_.data());
}

DataAggregationBlockView* DataAggregationTableViewCell::blockView() const { return block_.data(); }

void DataAggregationTableViewCell::updateDisplayData(const Row& model)
{
    const qint64 type = typeOf(model);
    if (!hasBlock(type))
        return;
    // The images alternate by type: 0 and 2 show "first", 1 and 3 show "second".
    instructionView_->setImage(type % 2 == 0 ? UIImage::imageNamed(QStringLiteral("first"))
                                             : UIImage::imageNamed(QStringLiteral("second")));
    // daModel_ is still the row from construction and so tells which block the cell holds; figures
    // of another type are not written into it. Dereferencing model needs no null test, as a null
    // row already returned above.
    if (block_ && typeOf(daModel_) == type)
        block_->showFigures(*model);
}

void DataAggregationTableViewCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF b = bounds();
    greyView_->setFrame(QRectF(b.x(), b.y(), b.width(), kBandHeight));
    instructionView_->setFrame(QRectF(b.x() + (b.width() - kImageSize) / 2, greyView_->frame().bottom() + kImageGap,
                                      kImageSize, kImageSize));
    // In a cell 150 high the band, gap and image take 15 + 5 + 18 = 38, which leaves the block 112
    // down to the bottom edge.
    if (block_)
        block_->setFrame(QRectF(b.x(), instructionView_->frame().bottom(), b.width(),
                                b.height() - kImageSize - kBandHeight - kImageGap));
}
