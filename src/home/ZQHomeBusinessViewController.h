#pragma once

#include "shell/ZQListViewController.h"

#include <memory>

class ZQFrontPageParamSubModel;

// The deals behind a dashboard figure, made from its resource
// "ZQHomeBusinessViewController": `timeType` "1" this month, "2" this
// quarter, else this year; `stageType` "1" deals, "2" closed deals, else
// payments; `subModel` the dashboard's scope, none for the own view. Titled
// by period and kind ("本月回款"). Its rows come with the deal lists.
class ZQHomeBusinessViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQHomeBusinessViewController";

    explicit ZQHomeBusinessViewController(QObject* parent = nullptr);
    ~ZQHomeBusinessViewController() override;

    QString timeType() const { return timeType_; }
    void setTimeType(const QString& timeType) { timeType_ = timeType; }
    QString stageType() const { return stageType_; }
    void setStageType(const QString& stageType) { stageType_ = stageType; }
    std::shared_ptr<ZQFrontPageParamSubModel> subModel() const { return subModel_; }
    void setSubModel(std::shared_ptr<ZQFrontPageParamSubModel> subModel) { subModel_ = std::move(subModel); }

    // The title of a period and kind.
    static QString titleOf(const QString& timeType, const QString& stageType);

    void viewDidLoad() override;

private:
    QString timeType_;
    QString stageType_;
    std::shared_ptr<ZQFrontPageParamSubModel> subModel_;
};
