#pragma once

#include "shell/ZQBaseViewController.h"

// The data summary of the briefing counters by department and period,
// titled "数据汇总". Made by its registered name
// "ZQDataSummaryViewController"; it needs nothing preset.
class ZQDataSummaryViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQDataSummaryViewController";

    explicit ZQDataSummaryViewController(QObject* parent = nullptr);
    ~ZQDataSummaryViewController() override;

    void viewDidLoad() override;
};
