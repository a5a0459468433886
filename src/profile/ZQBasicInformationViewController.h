#pragma once

#include "im/client/LoginService.h"
#include "server/ZQGetPicTool.h"
#include "shell/ZQBaseViewController.h"
#include "ui/UIImage.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class UITableView;
class ZQCRMUserModel;

// "我的基本信息": a user's basic information in eight rows of three groups.
// The signed-in user changes the avatar (picked, uploaded through the
// messenger), the gender (a sheet), the name and the signature (the text
// edit screen); company, department, superior and mobile are read-only.
// Another user's information ignores every tap. Made from its resource
// "ZQBasicInformationViewController" with `ID` set.
//
// Every accepted change is written into the stored login data, also when
// the screen has gone before the reply; a change reaches the rows with its
// reply only. A refused upload shows the previous picture again.
class ZQBasicInformationViewController final : public ZQBaseViewController,
                                               public UITableViewDataSource,
                                               public UITableViewDelegate,
                                               public ZQGetPicToolDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQBasicInformationViewController";
    static constexpr double kAvatarRowHeight = 72;
    static constexpr double kRowHeight = 47;
    static constexpr double kGroupHeaderHeight = 10;
    static constexpr int kArrowResetMs = 1000;

    explicit ZQBasicInformationViewController(QObject* parent = nullptr);
    ~ZQBasicInformationViewController() override;

    QString ID;
    std::shared_ptr<ZQCRMUserModel> iUserModel;
    std::optional<UIImage> avatarPicture() const { return avatarPicture_; }
    bool isLoginUserFlag() const { return loginUser_; }
    UITableView* tableView() const { return tableView_; }
    ZQGetPicTool* picTool() const { return picTool_.get(); }

    // The title and value of a row ("" for none), as shown.
    static QString titleOf(int section, int row);
    QString valueOf(int section, int row) const;
    // A signature row's height: 47 without a text or for one line, else
    // the text's height (system font 14, screen width - 112) + 27.
    static double signatureRowHeight(const QString& signature);

    void changeType(qint64 type, const QString& text);
    void selectedPicture(const UIImage& picture, const QString& withDataSuffix) override;

    void viewDidLoad() override;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void fetch();
    // The refresh after an accepted upload: the stored login data (and the
    // messenger's own profile, while the session it was asked in lasts) takes
    // the new avatar address whether or not the screen still lives.
    static void refreshAfterUpload(QPointer<ZQBasicInformationViewController> self, const QString& id,
                                   const LoginService::Session& asked);
    void loadAvatarPicture(const QString& address);
    void pickAvatar();
    void chooseGender();
    void saveGender(qint64 gender);
    void editText(qint64 type);
    void flashArrow(const IndexPath& indexPath);
    static bool isActionRow(int section, int row);

    QPointer<UITableView> tableView_;
    std::optional<UIImage> avatarPicture_;
    std::unique_ptr<ZQGetPicTool> picTool_;
    bool loginUser_ = false;
};
