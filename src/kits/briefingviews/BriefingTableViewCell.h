#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

class BriefingSummaryBusinessView;
class BriefingSummaryContactsView;
class BriefingSummaryCustomerView;
class BriefingSummaryMarkView;
class BriefingSummaryMoneyView;
class BriefingSummaryRowView;
class DataAggregationModel;
class UIImageView;

// One row of the figures table: the kind's 20 x 20 icon centred in a
// square column as wide as the row is high, then the row view of the kind
// (0 money, 1 customers, 2 deals, 3 contacts, 4 activity marks). A cell
// keeps the kind it was made for; another kind gets no row view and shows
// nothing. A tapped figure's caption goes to selectAggregationType. Main
// thread.
class BriefingTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    using Row = std::shared_ptr<DataAggregationModel>;
    static constexpr double kIconSize = 20;

    BriefingTableViewCell(CellStyle style, const QString& reuseIdentifier, const Row& model,
                          QWidget* parent = nullptr);
    // A cell without a model and without a row view.
    BriefingTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
    ~BriefingTableViewCell() override;

    // "DataAggregation" followed by "Money", "Customer", "Business",
    // "Contacts" or "Mark" for kinds 0 to 4; alone for any other kind.
    static QString cellIdentifierForDataAggregationModel(const Row& model);
    static QString cellIdentifierForDataAggregationModel(qint64 type);
    // "  text"; "" for no (null) text.
    static QString spaceStringWithText(const QString& text);

    // Shows the row's captions and numbers in the columns of the row's kind
    // and that kind's icon; a kind outside 0 to 4 changes nothing.
    void updateDisplayData(const Row& model);

    UIImageView* cImageView() const { return cImageView_; }
    Row daModel() const { return daModel_; }
    BriefingSummaryMoneyView* moneyView() const;
    BriefingSummaryCustomerView* customerView() const;
    BriefingSummaryBusinessView* businessView() const;
    BriefingSummaryContactsView* contactsView() const;
    BriefingSummaryMarkView* markView() const;
    // The row view of the cell's kind (null for another kind).
    BriefingSummaryRowView* rowView() const;

    std::function<void(const QString& caption)> selectAggregationType;

    void layoutSubviews() override;

private:
    void init();
    // The cell's row view when it is of the row's kind.
    BriefingSummaryRowView* rowViewFor(qint64 type) const;

    UIImageView* cImageView_ = nullptr;
    Row daModel_;
    QPointer<BriefingSummaryRowView> rowView_;
};
