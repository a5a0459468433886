#pragma once

#include "shell/ZQBaseViewController.h"

// The honour titles of one user, opened with the user's `ID` and the segment
// to show first (`iSelectIndex`: 0 the praising titles, 1 the teasing ones).
// Registered under its resource name; the titles themselves are not shown yet.
class ZQTitleMyViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTitleMyViewController";

    explicit ZQTitleMyViewController(QObject* parent = nullptr);
    ~ZQTitleMyViewController() override;

    QString ID;
    qint64 iSelectIndex = 0;

    // A title set before showing stays; the own titles (no `ID`) read "我的称号".
    void viewDidLoad() override;
};
