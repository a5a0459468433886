#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class DataAggregationBlockView;
class DataAggregationBusinessView;
class DataAggregationContactsView;
class DataAggregationCustomerView;
class DataAggregationModel;
class DataAggregationMoneyView;
class UIImageView;

// A figures row drawn as an aggregation block: a light-grey band 15 high
// across the top, an 18 x 18 row image centred under it, then the block of
// the cell's row type (0 money, 1 customers, 2 deals, 3 contacts) down to the
// bottom. Another type gets the band and an empty image only. The cell
// keeps the block of the type it was made with. Taps do nothing. Main
// thread.
class DataAggregationTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    using Row = std::shared_ptr<DataAggregationModel>;
    static constexpr double kBandHeight = 15;
    static constexpr double kImageSize = 18;
    static constexpr double kImageGap = 5;

    DataAggregationTableViewCell(CellStyle style, const QString& reuseIdentifier, const Row& model,
                                 QWidget* parent = nullptr);
    ~DataAggregationTableViewCell() override;

    // "DataAggregation" followed by "Money", "Customer", "Business" or
    // "Contacts" for types 0 to 3; alone for any other type.
    static QString cellIdentifierForDataAggregationModel(const Row& model);

    // By the given row's type (not the cell's): the row image of that type
    // and, into the cell's block when it is of that type, the captions,
    // numbers and strip colours. A type outside 0 to 3 changes nothing.
    void updateDisplayData(const Row& model);

    UIView* greyView() const { return greyView_; }
    UIImageView* instructionView() const { return instructionView_; }
    DataAggregationMoneyView* moneyView() const;
    DataAggregationCustomerView* customerView() const;
    DataAggregationBusinessView* businessView() const;
    DataAggregationContactsView* contactView() const;
    DataAggregationBlockView* blockView() const;
    Row daModel() const { return daModel_; }

    void layoutSubviews() override;

private:
    UIView* greyView_ = nullptr;
    UIImageView* instructionView_ = nullptr;
    QPointer<DataAggregationBlockView> block_;
    Row daModel_;
};
