#pragma once

#include "im/centre/UIBaseViewController.h"

#include <QVariantMap>
#include <memory>

class ChooseMemberDelegate;

// The group chooser opened from a colleague chooser's source bar: so far it
// holds what the source bar hands over (the shared chosen list, the group
// type, the chooser's mode, origin, mail parameters, delegate and group id)
// and shows its title; its lists come with the member adder.
class ChooseGroupController final : public UIBaseViewController {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "ChooseGroupController";

    explicit ChooseGroupController(QObject* parent = nullptr);
    ~ChooseGroupController() override;

    // 1 teams, 2 discussion groups, 3 departments, 4 follow groups.
    int type = 0;
    int editType = 0;
    int fromType = 0;
    QString gid;
    std::shared_ptr<QVariantList> members;
    QVariantMap parametersDictionary;
    // Not owned, as the chooser's.
    ChooseMemberDelegate* chooseDelegate = nullptr;

    void viewDidLoad() override;
    // Starts a chat through the colleague search chooser (mode 0).
    void chooseMember();
};
