#pragma once

#include "pickers/ZQDiscussionPickerBase.h"

// The members of one discussion group, titled with the group's name, as
// colleague rows of the selection base; members already chosen or locked
// show as chosen. The list is asked for once, when the view loads.
class ZQDiscussionUserListController final : public ZQDiscussionPickerBase {
    Q_OBJECT
public:
    explicit ZQDiscussionUserListController(QObject* parent = nullptr);
    ~ZQDiscussionUserListController() override;

    QString discussionId() const { return discussionId_; }
    void setDiscussionId(const QString& id) { discussionId_ = id; }

    void requestCompanyContact();
    // A member record from one member dictionary of the reply.
    static RecordPtr memberFromDictionary(const QVariantMap& member);

    void viewDidLoad() override;
    void submitChoose(UIControl* sender) override;

private:
    QString discussionId_;
};
