#pragma once

#include "routes/DealRoutes.h"
#include "server/ZQGetPicTool.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UIPickerView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class UITableView;
class UIView;
class ZQContactModel;
class ZQDatePick;
class ZQNewContactGetResult;
class ZQPostCotaceParmamer;
class ZQRecord;

// The contact form, made from its resource "ZQNewContactViewController".
// The opener sets what it knows before pushing it: `iCreatType` 0 a new
// contact without context, 1 an existing contact (`ID`), 2 a new contact of
// a customer, 3 a new contact of a deal (`ID` = the deal); `iCustomerDic`
// {"ID", "Name"} of the owning customer; `paramer` a prefilled record (from
// the address book, or a business card whose photo is in its `iMageData`)
// with `isAddressBook` saying where it came from.
//
// Three sections over one record shared with the cells: basic facts,
// relations, contact ways. `isEditor` opens the read-only face ("详细资料"),
// which switches to editing only when the stored "contactPrivileges" grant
// it (entry 1 is 1). The save checks, asks and posts "changeContact"
// (ZQNewContactViewControllerSave.cpp); a save answered after the form
// closed still posts it.
class ZQNewContactViewController : public ZQBaseViewController,
                                   public UITableViewDataSource,
                                   public UITableViewDelegate,
                                   public UIPickerViewDataSource,
                                   public UIPickerViewDelegate,
                                   public ZQGetPicToolDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQNewContactViewController";
    // The dimmed cover behind the birthday picker.
    static constexpr int kDateCoverTag = 4391;
    static constexpr int kRightButtonTag = 4392;

    explicit ZQNewContactViewController(QObject* parent = nullptr);
    ~ZQNewContactViewController() override;

    quint64 iCreatType = 0;
    QString ID;
    // Opens the record read-only ("详细资料").
    bool isEditor = false;
    QVariantMap iCustomerDic;
    std::shared_ptr<ZQNewContactGetResult> paramer;
    bool isAddressBook = false;
    // After a save, back to the opener instead of the contact's detail screen.
    bool isNotJumpNext = false;
    bool isCustomerContact = false;

    // The title of the face the settings above give.
    QString titleForSettings() const;
    UITableView* iTableView() const { return iTableView_; }
    // The birthday picker while it shows.
    ZQDatePick* iDatePick() const;
    // The rows: [image name, text] per row; the first row lists the four
    // placeholders of the basic block.
    const QList<QList<QStringList>>& iTitleArray() const { return iTitleArray_; }
    // Whether the stored "contactPrivileges" let the user edit the contact:
    // only an entry 1 of value 1 does.
    static bool canEditContacts();

    void buildRightbtn();
    void requestData();
    // The right-hand bar action: switch to editing, or save.
    void send();
    // The left-hand bar action: leave, or ask before dropping edits.
    void back();
    // 0 photo sheet, 1 gender sheet, 2 birthday wheels, 3 customer chooser.
    void buildmmagePic(int kind);
    void gotoCompanyContactSingleSelect(bool single, const QList<std::shared_ptr<ZQRecord>>& cannotReSelectUsers,
                                        const QList<std::shared_ptr<ZQRecord>>& selectedUsers);
    void changeData(const std::shared_ptr<ZQNewContactGetResult>& record);
    void removeDatePic();
    void buildFooterView();
    void selectedPicture(const UIImage& picture, const QString& withDataSuffix) override;

    // --- The save (ZQNewContactViewControllerSave.cpp).
    // The request built from the record: the deal's ID with type 3, the
    // contact with ids for owner, customer and participants, the photo.
    std::shared_ptr<ZQPostCotaceParmamer> postedContact() const;
    // Offers the phone's address book to a new contact typed or scanned, then saves.
    void isBookcreateContact(bool hidden, const std::shared_ptr<ZQPostCotaceParmamer>& model, bool isContact);
    void createContact(bool hidden, const std::shared_ptr<ZQPostCotaceParmamer>& model, bool isContact);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    // The birthday wheels: months, and the days of `daysCount`.
    int numberOfComponentsInPickerView(UIPickerView* pickerView) override;
    int numberOfRowsInComponent(UIPickerView* pickerView, int component) override;
    QString titleForRow(UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(UIPickerView* pickerView, int row, int component) override;
    double widthForComponent(UIPickerView* pickerView, int component) override;
    // Days of a month when no year is known (February 29).
    static int daysCountOfMonth(int month);
    static int daysOfCount(qint64 daysCount);

private:
    void buildTitleArray();
    void setArrowHighlighted(const IndexPath& indexPath, bool highlighted);
    void chooseFixedValue(DealRoutes::EntityType kind);
    void chooseColleagues(bool single, const QList<std::shared_ptr<ZQContactModel>>& chosen);
    void showGenderSheet();
    void showBirthdayPicker();
    void showCustomerChooser();
    void showPhotoSheet();
    // The birthday the picker starts at: the stored one, else January 1.
    std::pair<int, int> startBirthday() const;

    QPointer<UITableView> iTableView_;
    QList<QList<QStringList>> iTitleArray_;
    bool isBack = true;
    std::unique_ptr<ZQGetPicTool> iPicTool_;
    QPointer<ZQDatePick> iDatePick_;
    QPointer<UIView> dateCover_;
};
