#pragma once

#include "shell/ZQListViewController.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UITextField.h"

#include <QColor>
#include <QString>
#include <QStringList>

struct Notification;

// The form screens of registration and password reset: one section of rows
// made from cell resources, a footer resource whose button sends the
// screen's action, 47-point rows under a 10-point header, a table that does
// not scroll, and a tap anywhere that ends editing.
class RegisterFormViewController : public ZQListViewController, public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    explicit RegisterFormViewController(QObject* parent = nullptr);
    ~RegisterFormViewController() override;

    static constexpr double kRowHeight = 47;
    static constexpr double kHeaderHeight = 10;
    // The longest password the forms take, in UTF-16 units.
    static constexpr qsizetype kPasswordLimit = 16;
    // The shortest password the forms accept.
    static constexpr qsizetype kPasswordMinimum = 6;

    // The background of the login area's screens.
    static QColor formBackgroundColor();

    void viewWillAppear(bool animated) override;

    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView,
                                           const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

protected:
    // Called from the subclass's viewDidLoad after the base's: the title,
    // background, tap, rows (one per cell resource, in order) and footer
    // (loaded with this screen as its owner).
    void setUpForm(const QString& title, const QStringList& cellResources,
                   const QString& footerResource);
    // Observes the change notice of every text field for textFieldChanged().
    void observeTextFieldChanges();
    // A field of the form changed through the user (any field of the
    // application: the subclass ignores those that are not its own).
    virtual void textFieldChanged(UITextField* field);
    // A row's cell was made or handed out again; the subclass keeps its fields.
    virtual void cellDidLoad(UITableViewCell* cell, int row);

    // The text field with `tag` in the cell's content view, or null.
    static UITextField* fieldOf(UITableViewCell* cell, int tag);
    // Cuts a password field's text to kPasswordLimit units (whole characters).
    static void limitPasswordField(UITextField* field);
    // Whether a new password and its confirmation may be used; otherwise
    // shows the alert that says why. Both shorter than the minimum: too
    // short; else any difference: they differ.
    static bool passwordPairAccepted(const QString& password, const QString& passwordConfirm);

private:
    QStringList cellResources_;
};
