#pragma once

#include "shell/ZQBaseViewController.h"

// The CRM tab's home screen; its tab carries a picture and no title.
class ZQCrmViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    explicit ZQCrmViewController(QObject* parent = nullptr);
    ~ZQCrmViewController() override;
};
