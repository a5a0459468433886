#pragma once

#include "deals/DateSheet.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class UITableView;
class ZQBusinessIntroGetParamer;
class ZQBusinessSaveParamer;
class ZQContactModel;
class ZQRecord;

// The deal form, made from its resource "ZQCreatBusiInputViewController":
// one table of fixed rows over one deal record. The opener sets `ID` (a
// deal to show or edit; empty for a new deal), `isEditor` (read-only
// first), `iCustomerDic` {"ID", "Name"} of a new deal's customer,
// `iBusinessStage` 5 or 6 to close the deal as won or lost,
// `iNotificationTime` (the closing notice's time) and `isNotJumpNext`
// (after the save back to the opener, not on to the deal's detail).
//
// A deal with an `ID` is never saved before a fetch of it succeeded: until
// then no defaults show, and "确定" fetches again. The save checks, asks,
// posts "changeBusiness" and leaves (ZQCreatBusiInputViewControllerSave.cpp).
class ZQCreatBusiInputViewController : public ZQBaseViewController,
                                       public UITableViewDataSource,
                                       public UITableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER ID)
    Q_PROPERTY(bool isEditor MEMBER isEditor)
    Q_PROPERTY(qint64 iBusinessStage MEMBER iBusinessStage)
    Q_PROPERTY(QString iNotificationTime MEMBER iNotificationTime)
    Q_PROPERTY(bool isNotJumpNext MEMBER isNotJumpNext)
public:
    static constexpr const char* kResourceName = "ZQCreatBusiInputViewController";
    static constexpr double kRowHeight = 47;
    static constexpr int kEditButtonTag = 9251;

    explicit ZQCreatBusiInputViewController(QObject* parent = nullptr);
    ~ZQCreatBusiInputViewController() override;

    QString ID;
    bool isEditor = false;
    QVariantMap iCustomerDic;
    qint64 iBusinessStage = 0;
    QString iNotificationTime;
    bool isNotJumpNext = false;

    // "生意详情", "编辑生意" or "创建生意" by the settings above.
    QString titleForSettings() const;

    std::shared_ptr<ZQBusinessIntroGetParamer> iSaveParamer() const { return iSaveParamer_; }
    // The rows: [icon image name, title] each.
    const QList<QStringList>& dataArray() const { return dataArray_; }
    UITableView* iTableView() const { return iTableView_; }
    // Whether the deal shown is the server's (always for a new deal).
    bool isLoaded() const { return loaded_; }
    DateSheet& iDatePick() { return iDatePick_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void uiConfig();
    void requestBusiness();
    void buildRightBtn(qint64 stage);
    void changeArray(qint64 stage);
    void dataInit();
    void back();
    void gotoCompanyContactSingleSelect(bool single, const QList<std::shared_ptr<ZQRecord>>& cannotReSelectUsers,
                                        const QList<std::shared_ptr<ZQRecord>>& selectedUsers);
    void buildDatePick(int row);
    void removeDatePic();

    // --- The save (ZQCreatBusiInputViewControllerSave.cpp).
    void send();
    void sendData();
    void createContact(bool hidden, const std::shared_ptr<ZQBusinessSaveParamer>& model, const QString& waitText);
    // The request the record gives now (the commas and dates already mended).
    std::shared_ptr<ZQBusinessSaveParamer> savedDeal() const;

    // --- Table.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // The index of the last input row: 7 when closing the deal, else 5.
    int lastInputRow() const;
    static QString today();

private:
    bool closing() const { return iBusinessStage == 5 || iBusinessStage == 6; }
    void newRecord();
    void applyFetched(const std::shared_ptr<ZQBusinessIntroGetParamer>& deal);
    // The read-only face's edit button shown, or (refused) taken away.
    void showEditButton(bool allowed);
    void setArrowHighlighted(const IndexPath& indexPath, bool highlighted);
    void chooseCustomer();
    void chooseSource();
    void chooseColleagues(bool single, const QList<std::shared_ptr<ZQContactModel>>& chosen);
    void storeText(int row, const QString& text);
    void continueSave();

    std::shared_ptr<ZQBusinessIntroGetParamer> iSaveParamer_;
    QList<QStringList> dataArray_;
    QPointer<UITableView> iTableView_;
    bool isBack = true;
    bool loaded_ = true;
    quint64 fetches_ = 0;
    DateSheet iDatePick_;
};
