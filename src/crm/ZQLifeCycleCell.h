#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;
class ZQLifeCycleModel;

// One life-cycle kind of the analysis, made from its resource
// "ZQLifeCycleCell": the kind's picture, icon and name, the server's
// description, the number of customers and the analysis line.
class ZQLifeCycleCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQLifeCycleCell";
    static constexpr double kRowHeight = 100;

    explicit ZQLifeCycleCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName));
    ~ZQLifeCycleCell() override;

    UIImageView* imgView() const { return imgView_; }
    UIImageView* accountIcon() const { return accountIcon_; }
    UILabel* accountName() const { return accountName_; }
    UILabel* accountDesc() const { return accountDesc_; }
    UILabel* accountCount() const { return accountCount_; }
    UILabel* accountAnalysis() const { return accountAnalysis_; }

    // The one-line description of the resource's own layout.
    void useStandardLayout();
    // The description over two lines (line spacing 4) at x 95, y 38, at most
    // `width` wide and never past the content view (the arrow), as tall as
    // its lines; the analysis line just under it.
    void useTwoLineLayout(double width);
    // "percent | count家客户" in the system font 14 with the two values in "#05a57f".
    void setAnalysis(const QString& percent, const QString& count);

    void layoutSubviews() override;

private:
    void placeTwoLines();

    double twoLineWidth_ = 0; // 0: the standard layout
    UIImageView* imgView_ = nullptr;
    UIImageView* accountIcon_ = nullptr;
    UILabel* accountName_ = nullptr;
    UILabel* accountDesc_ = nullptr;
    UILabel* accountCount_ = nullptr;
    UILabel* accountAnalysis_ = nullptr;
};
