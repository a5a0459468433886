#pragma once

#include "shell/ZQBaseViewController.h"

#include <QVariantMap>

// The details of one call record (`dataDic`, as the server sent it).
class UIAppProTootleRecordInfoViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppProTootleRecordInfoViewController";

    explicit UIAppProTootleRecordInfoViewController(QObject* parent = nullptr);
    ~UIAppProTootleRecordInfoViewController() override;

    QVariantMap dataDic;

    void viewDidLoad() override;
};
