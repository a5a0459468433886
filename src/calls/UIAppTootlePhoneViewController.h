#pragma once

#include "shell/ZQBaseViewController.h"

#include <QList>
#include <memory>

class TalkModel;

// The call screen of a multi-party call: `openType` 0 starts a new call with
// the people in `linker` (the caller first), 1 calls a past call's people
// again (`talk_id`), 2 returns to a running call (`session_id`). This
// screen only keeps what it was opened with; it places no call yet.
class UIAppTootlePhoneViewController final : public ZQBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppTootlePhoneViewController";
    static constexpr int kCallAgain = 1;
    static constexpr int kRestore = 2;
    static constexpr int kNewCall = 0;

    explicit UIAppTootlePhoneViewController(QObject* parent = nullptr);
    ~UIAppTootlePhoneViewController() override;

    int openType = 0;
    qint64 talk_id = 0;
    QString session_id;

    const QList<std::shared_ptr<TalkModel>>& linker() const { return linker_; }
    void setLinker(const QList<std::shared_ptr<TalkModel>>& linker) { linker_ = linker; }
    void setOpenType(int type) { openType = type; }

    void viewDidLoad() override;

private:
    QList<std::shared_ptr<TalkModel>> linker_;
};
