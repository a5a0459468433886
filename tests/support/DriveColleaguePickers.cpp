// A host screen for crm-drive scripts (registered as "CrmDriveColleaguePickers"):
// "选择同事" pushes the company address book as a form opens it (several
// colleagues, at most nine); the opener's block returns to this screen as the
// forms do and names the colleagues received. The step "tap submit" taps
// the submit button of the front picker's strip, "cancel search" the cancel
// button of the shown search bar (the address book's bar item has the same title).
#include "DriveApp.h"
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "pickers/ZQCompanyContactListController.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"

#include <QPointer>

namespace {

class ColleaguePickersHost final : public UIViewController {
public:
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("选同事"));
        view()->setBackgroundColor(Style::whiteColor());
        auto* button = new UIButton(UIButton::ButtonType::System);
        button->setFrame(QRectF(20, Style::kTopBarsHeight + 20, Style::kScreenWidth - 40, 40));
        button->setTitle(QStringLiteral("选择同事"));
        button->addTarget(this, [this] { openBook(); }, UIControl::TouchUpInside);
        view()->addSubview(button);
        result_ = new UILabel;
        result_->setFrame(QRectF(20, Style::kTopBarsHeight + 80, Style::kScreenWidth - 40, 30));
        result_->setText(QStringLiteral("尚未选择"));
        view()->addSubview(result_);
    }

private:
    void openBook()
    {
        auto* book = new ZQCompanyContactListController;
        book->setIsForSelect(true);
        book->setAmountLimit(true);
        book->setSelectedUsers(chosen_);
        QPointer<ColleaguePickersHost> self(this);
        book->setSelectUsersBlock([self](const QList<RecordPtr>& users) {
            if (!self)
                return;
            self->chosen_ = users;
            QStringList names;
            for (const RecordPtr& user : users)
                names.append(user->property("Name").toString());
            self->result_->setText(QStringLiteral("已选：%1").arg(names.join(QStringLiteral("、"))));
            if (UINavigationController* navigation = self->navigationController())
                navigation->popToViewController(self, false);
        });
        navigationController()->pushViewController(book, true);
    }

    QList<RecordPtr> chosen_;
    UILabel* result_ = nullptr;
};

const ResourceRegistry::ScreenRegistration kRegistration(QStringLiteral("CrmDriveColleaguePickers"),
                                                         [] { return new ColleaguePickersHost; });

// tap submit: the submit button of the front colleague picker's strip
const DriveSteps::Registration kTapSubmit(
    QStringLiteral("tap submit"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        // The picker may still be coming up: wait for its strip as the
        // expect steps wait for what they look for.
        ZQSelectListViewController* picker = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                picker = qobject_cast<ZQSelectListViewController*>(DriveApp::frontScreen());
                return picker && picker->iTableFooterView();
            },
            DriveSteps::kWaitMs);
        if (words.size() != 2 || !picker || !picker->iTableFooterView()) {
            *error = QStringLiteral("use: tap submit (with a colleague picker and its strip shown)");
            return false;
        }
        UIButton* submit = nullptr;
        for (UIView* view : picker->iTableFooterView()->subviews())
            if (auto* button = qobject_cast<UIButton*>(view))
                submit = button;
        if (submit && driver.tap(submit))
            return true;
        *error = QStringLiteral("the strip shows no submit button");
        return false;
    });

// cancel search: the cancel button of the shown search bar
const DriveSteps::Registration kCancelSearch(
    QStringLiteral("cancel search"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        UISearchBar* bar = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                bar = driver.find<UISearchBar>();
                return bar && bar->showsCancelButton();
            },
            DriveSteps::kWaitMs);
        if (words.size() != 2 || !bar || !bar->showsCancelButton()) {
            *error = QStringLiteral("use: cancel search (with a search bar showing its cancel button)");
            return false;
        }
        if (driver.tap(bar->cancelButton()))
            return true;
        *error = QStringLiteral("the search bar's cancel button takes no tap");
        return false;
    });

} // namespace
