#pragma once

#include "ui/UIView.h"

#include <QList>
#include <functional>
#include <memory>

class DataAggregationModel;
class UILabel;

// The briefing editor's figures table: one line per row of figures, each
// figure as "caption number". Main thread.
class BriefingView final : public UIView {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 36;
    using Rows = QList<std::shared_ptr<DataAggregationModel>>;

    explicit BriefingView(const QRectF& frame, QWidget* parent = nullptr);
    ~BriefingView() override;

    Rows dataList;

    // Empties the rows, takes what `data` returns and redraws.
    void updateBriefData(const std::function<Rows()>& data);
    void reloadData();
    // The shown line of each row, in order.
    QList<UILabel*> rowLabels() const { return rowLabels_; }

private:
    QList<UILabel*> rowLabels_;
};
