#pragma once

#include "shell/ZQListViewController.h"

#include <QString>

// A user's records (dataType 0) or dynamics (1) feed, titled `showTitle`,
// of the user whose ID is `user` (the signed-in user when empty). Made by
// its registered name "ZQPersonalDynamicRecordController".
class ZQPersonalDynamicRecordController final : public ZQListViewController {
    Q_OBJECT
    Q_PROPERTY(qint64 dataType MEMBER dataType)
    Q_PROPERTY(QString showTitle MEMBER showTitle)
    Q_PROPERTY(QString user MEMBER user)
public:
    static constexpr const char* kResourceName = "ZQPersonalDynamicRecordController";

    explicit ZQPersonalDynamicRecordController(QObject* parent = nullptr);
    ~ZQPersonalDynamicRecordController() override;

    qint64 dataType = 0;
    QString showTitle;
    QString user;

    void viewDidLoad() override;
};
