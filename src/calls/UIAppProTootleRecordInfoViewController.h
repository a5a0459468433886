#pragma once

#include "shell/messenger/UIMainViewController.h"
#include "ui/UITableViewCell.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class UIGroupAvatarImageView;
class UIImageView;
class UILabel;

// What the history and the minutes screens do once the base has loaded:
// a white view, the card or header over a clear table, the first load at once.
void showCallScreenAndLoad(UIMainViewController& screen);

// One row of a call history: the direction icon and "time    duration".
class UIAPPTalkDetailTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "UIAPPTalkDetailTableViewCell";

    explicit UIAPPTalkDetailTableViewCell(CellStyle style = CellStyle::Default,
                                          const QString& reuseIdentifier = QString::fromLatin1(kIdentifier));

    QPointer<UIImageView> contactState;
    QPointer<UILabel> timeLabel;
};

// The history of calls with the people of one call record (`dataDic`, as
// the message centre's list holds it): their pictures and names, then the
// calls grouped by day in the order the server sent them.
class UIAppProTootleRecordInfoViewController final : public UIMainViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppProTootleRecordInfoViewController";
    static constexpr double kHeaderHeight = 90;
    static constexpr double kSectionHeaderHeight = 22;

    explicit UIAppProTootleRecordInfoViewController(QObject* parent = nullptr);
    ~UIAppProTootleRecordInfoViewController() override;

    QPointer<UIGroupAvatarImageView> avatarsView;
    QPointer<UILabel> namesLabel;

    bool prevInit() override;
    void viewDidLoad() override;
    void initTopToolbarView() override;
    void initTableView() override;
    void initBottomToolbarView() override {}
    void loadData() override;

    void processHeader(const QVariantList& linker);
    void processLogDataArray(const QVariantList& log);
    // "通话" then hours, minutes and seconds, each part only from its unit on.
    static QString processTalkTotalTime(qint64 seconds);
    // The day header of a start time: "    yyyy年MM月dd日 <short weekday>".
    static QString dayText(const QDateTime& date);

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    QVariantList rowsOf(int section) const;
};
