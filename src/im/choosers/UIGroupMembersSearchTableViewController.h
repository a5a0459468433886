#pragma once

#include "ui/UITableViewController.h"

#include <QVariantList>
#include <functional>

// The members of one team, by name, to pick one from (a mention in a team
// chat). A tap dismisses the chooser and then hands that member over; "取消"
// dismisses it and then hands over an empty list. Shown modally inside a
// navigation container.
class UIGroupMembersSearchTableViewController final : public UITableViewController {
    Q_OBJECT
public:
    explicit UIGroupMembersSearchTableViewController(QObject* parent = nullptr);
    ~UIGroupMembersSearchTableViewController() override;

    qint64 groupId = 0;
    QString showTitle;
    std::function<void(const QVariantList& members)> onChoose;

    QVariantList members() const { return members_; }

    void viewDidLoad() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void loadMembers();
    void finish(const QVariantList& chosen);

    QVariantList members_;
    bool finished_ = false;
};
