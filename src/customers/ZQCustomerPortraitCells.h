#pragma once

#include "customers/ZQCustomerBusinessView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIImageView;
class UILabel;
class UIView;
class ZQBuinessListModel;
class ZQCustomerBusinessView;
class ZQTarnAccountProfileCycleParamer;
class ZQTarnAccountProfileParamer;

// The rows of the customer portrait, each made from the cell resource of
// its name. Figures are the service's display texts, shown as received.

// A deal: its name on one line, the amount that counts at its stage, and
// its stage strip.
class ZQCustomerBusiNameCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerBusiNameCell";
    explicit ZQCustomerBusiNameCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName));
    UILabel* iBusinessName() const { return iBusinessName_; }
    UILabel* iPriceLabel() const { return iPriceLabel_; }
    ZQCustomerBusinessView* iBusinessView() const { return iBusinessView_; }
    void cellForDataSource(const std::shared_ptr<ZQBuinessListModel>& deal);

private:
    QPointer<UILabel> iBusinessName_;
    QPointer<UILabel> iPriceLabel_;
    QPointer<ZQCustomerBusinessView> iBusinessView_;
    QPointer<UIView> iLineView_;
};

// Won, expected, lost and received amounts.
class ZQCustomPortraitAmountCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomPortraitAmountCell";
    explicit ZQCustomPortraitAmountCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName));
    UILabel* iClinchAmount() const { return values_[0]; }
    UILabel* iExpectClinchAmount() const { return values_[1]; }
    UILabel* iLossAmount() const { return values_[2]; }
    UILabel* iReceivableAmount() const { return values_[3]; }
    void cellForDataSource(const std::shared_ptr<ZQTarnAccountProfileParamer>& portrait);

private:
    QPointer<UILabel> values_[4];
};

// Three figures with captions: mode 0 the amounts, mode 1 the visits.
class ZQCustomClinchPriceCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomClinchPriceCell";
    explicit ZQCustomClinchPriceCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName));
    quint64 iPriceRecent = 0;
    UILabel* iClinchPrice() const { return values_[0]; }
    UILabel* iExpectClinchPrice() const { return values_[1]; }
    UILabel* iLossPrice() const { return values_[2]; }
    UILabel* iPriceText() const { return captions_[0]; }
    UILabel* iExpectText() const { return captions_[1]; }
    UILabel* iLossText() const { return captions_[2]; }
    void cellForDataSource(const std::shared_ptr<ZQTarnAccountProfileParamer>& portrait);

private:
    QPointer<UILabel> values_[3];
    QPointer<UILabel> captions_[3];
};

// One life-cycle kind: its icon, its name and the service's description.
class ZQCustomDateCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomDateCell";
    explicit ZQCustomDateCell(const QString& reuseIdentifier = QString::fromLatin1(kResourceName));
    UIImageView* iPicIV() const { return iPicIV_; }
    UILabel* iTextLabel() const { return iTextLabel_; }
    UIImageView* iArrowBtn() const { return iArrowBtn_; }
    void cellForDataSource(const std::shared_ptr<ZQTarnAccountProfileCycleParamer>& cycle);
    // "text appended": the text dark at 14 points, the rest grey at 11.
    void changeLabel(const QString& text, const QString& appenStr);

private:
    QPointer<UIImageView> iPicIV_;
    QPointer<UILabel> iTextLabel_;
    QPointer<UIImageView> iArrowBtn_;
};
