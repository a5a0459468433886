#pragma once

#include "shell/ZQBaseViewController.h"

#include <memory>

class ZQBriefingListResultModel;

// The screen of one briefing, given the briefing in iBriefingModel before it
// is pushed. Made by its registered name "ZQBriefingDetailViewController".
class ZQBriefingDetailViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBriefingDetailViewController";

    explicit ZQBriefingDetailViewController(QObject* parent = nullptr);
    ~ZQBriefingDetailViewController() override;

    std::shared_ptr<ZQBriefingListResultModel> iBriefingModel;

    void viewDidLoad() override;
};
