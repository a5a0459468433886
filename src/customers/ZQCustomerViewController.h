#pragma once

#include "customers/ZQLocationViewControllerDelegate.h"
#include "server/ZQGetPicTool.h"
#include "shell/ZQListViewController.h"
#include "ui/UIActionSheet.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UITextField.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantList>
#include <array>
#include <functional>
#include <memory>

class AreaModel;
class CityModel;
class ProvinceModel;
class ZQContactModel;
class ZQCustomerFormCell;
class ZQCustomerPostModel;
class ZQCustomerRequestModel;
class ZQCustomerSaveRequestModel;
class ZQLBSListResult;
class ZQLBSLocationModel;
class ZQSSQLbsParamModel;
class ZQSSQPicker;
struct Notification;

// The customer form, made from its resource "ZQCustomerViewController".
// Modes: 0 create ("创建客户"), 1 edit ("编辑客户"), 2 details with an edit
// button ("客户详细信息", reloaded from the server), 3 read-only details.
// Nine fixed rows: name, owner, participants, picture, region, address,
// telephone, web site, level. The form edits its own deep copy of the
// customer it is given, so a cancelled edit leaves the opener's record as
// it was; a save hands the saved customer to the back block and posts
// "changeCustomerVC".
class ZQCustomerViewController final : public ZQListViewController,
                                       public UITextFieldDelegate,
                                       public ZQGetPicToolDelegate,
                                       public ZQLocationViewControllerDelegate,
                                       public UIActionSheetDelegate,
                                       public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCustomerViewController";
    using BackCustomerBlock = std::function<void(const std::shared_ptr<ZQCustomerRequestModel>& customer)>;

    // The views of the rows, by tag.
    enum Tag : int {
        kNameTag = 1111,
        kOwnerAvatarTag = 1112,
        kParticipantsTag = 1113,
        kPictureTag = 1114,
        kRegionTag = 1115,
        kAddressTag = 1116,
        kPhoneTag = 1117,
        kWebSiteTag = 1118,
        kLevelTag = 1119,
        kOwnerLabelTag = 11112,
        kParticipantsHintTag = 11113,
        kDuplicateButtonTag = 2222,
        kLocateButtonTag = 11122,
        kRegionCoverTag = 112320, // the dimmed view holding the region picker
    };
    static constexpr int kRowCount = 9;
    static constexpr int kTextLimit = 80;

    explicit ZQCustomerViewController(QObject* parent = nullptr);
    ~ZQCustomerViewController() override;

    void setShowMode(quint64 showMode, const std::shared_ptr<ZQCustomerRequestModel>& withCustomer,
                     BackCustomerBlock backCustomerBlock);
    quint64 showMode() const { return showMode_; }
    // The customer shown and edited (the form's own copy).
    std::shared_ptr<ZQCustomerRequestModel> customer() const { return customerForEdit_; }
    std::shared_ptr<ZQCustomerRequestModel> customerForEdit() const { return customerForEdit_; }
    void setCustomerForEdit(const std::shared_ptr<ZQCustomerRequestModel>& customer);
    const BackCustomerBlock& backCustomerBlock() const { return backCustomerBlock_; }
    // After a save, back to the opener instead of the customer's detail screen.
    bool isNotJumpNext = false;
    // The picked picture as JPEG (quality 0.1); empty until one is picked.
    QByteArray customerAvatarImage;

    // The title of a mode.
    static QString titleOfMode(quint64 showMode);
    // Whether the stored privileges ("customPrivileges") allow editing customers.
    static bool canEditCustomers();
    // A copy sharing nothing with `customer` (a key/values round trip).
    static std::shared_ptr<ZQCustomerRequestModel> deepCopy(const std::shared_ptr<ZQCustomerRequestModel>& customer);
    // The record the save posts, built from the form's customer (Title and
    // Dept "", Phone, WebSite and Scale only when set; the address with its
    // coordinate only when there is one; `ID` only when editing).
    std::shared_ptr<ZQCustomerPostModel> postedCustomer() const;

    // Loads the customer with this ID from the server (the details mode).
    void setCustomerID(const QString& customerID);

    // The actions of the bar items and the rows.
    void submit();
    void cancel();
    void editCustomer();
    void selectOwner();
    void selectParticipater();
    void showChoosePhoto();
    void DuplicateChecking();

    // --- Region and coordinate (ZQCustomerViewControllerRegion.cpp).
    // Asks for the region list with the stored "SSQParamVersion" ("0" when
    // none); on an answer stores its version, keeps its list and preselects
    // the customer's region. Run on every replacement of the customer.
    void feachLbsArray();
    // Whether the customer's region is preselected: a `Name` and a `State`
    // whose integer value is not 0.
    bool initSSQorNot() const;
    // The nodes of the customer's `State`, `City` and `District` codes.
    void initSSQWithLbsArray();
    // The region as shown and posted: "" unless province, city and district
    // are all chosen (a city without districts needs none); "city district"
    // when province and city share a name.
    QString lbsLabelText() const;
    // True when the region tree lists districts under `city`.
    static bool cityHasDistricts(const std::shared_ptr<CityModel>& city);
    static QString regionText(const std::shared_ptr<ProvinceModel>& province, const std::shared_ptr<CityModel>& city,
                              const std::shared_ptr<AreaModel>& area);
    // Tap on the region row: the picker over a dimmed cover, or, while the
    // list is empty, a new request for it.
    void selectSSQ();
    // Tap on the cover: closes it and the picker, changing nothing.
    void dismissSSQPickerBkView();
    // The picker's answer: 0 cancel, any other confirm.
    void actionSheet(UIActionSheet* actionSheet, int buttonIndex) override;
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;
    // The coordinate button: asks for the region first, else searches places.
    void createLocation();
    void getLocationList();
    // Asked when the place search found nothing.
    void showGetLocationByHand();
    const QVariantList& lbsArray() const { return lbsArray_; }
    std::shared_ptr<ProvinceModel> province() const { return province_; }
    std::shared_ptr<CityModel> city() const { return city_; }
    std::shared_ptr<AreaModel> area() const { return area_; }
    // The region picker while it is shown.
    ZQSSQPicker* ssqPicker() const;
    // The text the last place search sent; the coordinate screen searches it again.
    QString locationSearchText() const { return locationSearch_; }

    // The view of a row with this tag; null before the row is drawn.
    UIView* rowView(int tag) const;
    ZQCustomerFormCell* rowCell(int row) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

    void textFieldDidEndEditing(UITextField* textField) override;
    void selectedPicture(const UIImage& picture, const QString& withDataSuffix) override;

    // Opens the location setter for the region's `city` and `district` with
    // the search text sent (`address`) and the places found (or none). Only
    // the form that opened it takes the place the add-location screen
    // hands back ("addressSelected").
    void pushLocationSetter(const QString& city, const QString& district, const QString& address,
                            const std::shared_ptr<ZQLBSListResult>& locationResult);
    // The setter's answer: the coordinate, and the address when the place brings one.
    void didSelectionLocation(const std::shared_ptr<ZQLBSLocationModel>& place) override;

private:
    bool editable() const { return showMode_ == 0 || showMode_ == 1; }
    void buildCells();
    void fillCells();
    void setParticipatesView(ZQCustomerFormCell* cell);
    void textFiledEditChanged(const Notification& notification);
    void cancelConfirmed();
    void chooseColleagues(bool single);
    void choseColleagues(bool single, const QList<std::shared_ptr<ZQContactModel>>& chosen);
    void warningForNotIn(const std::shared_ptr<ZQCustomerSaveRequestModel>& request);
    void createCustomer(bool notIn, const std::shared_ptr<ZQCustomerSaveRequestModel>& request);
    void leaveAfterSave(bool notIn, const std::shared_ptr<ZQCustomerRequestModel>& saved);
    void observeAddressSelected();
    void addressSelected(const Notification& notification);
    void showRegion();
    // The level picker over the form; its choice sets the level row and `Scale`.
    void showChooseLevel();
    // Opens the coordinate screen, with the places found (none: to mark by hand).
    void openLocationSetter(const std::shared_ptr<ZQLBSListResult>& locationResult);

    quint64 showMode_ = 0;
    std::shared_ptr<ZQCustomerRequestModel> customerForEdit_;
    BackCustomerBlock backCustomerBlock_;
    std::array<QPointer<ZQCustomerFormCell>, kRowCount> cells_{};
    std::unique_ptr<ZQGetPicTool> picTool_;
    quint64 textObserver_ = 0; // the text-change observer while on screen
    QPointer<UIViewController> locationSetter_; // the setter this form opened
    QVariantList lbsArray_;     // ProvinceModel records
    std::shared_ptr<ZQSSQLbsParamModel> ssqParam_;
    std::shared_ptr<ProvinceModel> province_;
    std::shared_ptr<CityModel> city_;
    std::shared_ptr<AreaModel> area_;
    QPointer<ZQSSQPicker> ssqPicker_;
    QPointer<UIView> ssqCover_;
    QString locationSearch_;
    // A save is under way: confirm does nothing until its answer.
    bool saving_ = false;
};
