#pragma once

#include "shell/ZQListViewController.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ZQContactModel;
class ZQPersonModel;

// "参与人": the payment owner picker of someone who is not the deal's owner.
// The candidates (the deal's owner, then its participants) are filed under
// the initial of their names (the pinyin initial for Chinese, "#" for
// anything that is no letter) in an index; the current choice carries the
// check mark. A tap moves the mark, hands the person back 0.1 s later and
// closes the picker; "取消" closes it handing nothing. No request.
class ZQJoinPeopleListViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQJoinPeopleListViewController";
    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 22;
    static constexpr int kReturnDelayMs = 100;
    using Person = std::shared_ptr<ZQPersonModel>;
    using ReturnPerson = std::function<void(const Person& person)>;

    explicit ZQJoinPeopleListViewController(QObject* parent = nullptr);
    ~ZQJoinPeopleListViewController() override;

    QList<Person> joinSource;
    std::shared_ptr<ZQContactModel> ownerID;

    void returnPerson(ReturnPerson block) { returnPerson_ = std::move(block); }
    const QHash<QString, QList<Person>>& dataDic() const { return dataDic_; }
    const QStringList& sectionTitleArray() const { return sectionTitleArray_; }

    // The index key of a name: its first letter upper-cased, or "#".
    static QString sectionKey(const QString& name);
    // What a row shows as the name: "#" for a person without one.
    static QString shownName(const Person& person);

    void viewDidLoad() override;
    void sortedArray();
    void goBack();

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    Person personAt(const IndexPath& indexPath) const;

    ReturnPerson returnPerson_;
    QHash<QString, QList<Person>> dataDic_;
    QStringList sectionTitleArray_;
};
