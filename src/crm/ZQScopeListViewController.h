#pragma once

#include "crm/ZQTypeChooseViewController.h"
#include "shell/ZQSearchListViewController.h"

#include <QPointer>
#include <memory>

class UIButton;
class ZQFrontPageParamSubModel;

// A CRM list whose scope the user picks from the drop-down filter that opens
// under its title: the title button shows the scope and opens or closes the
// filter (its selected state follows). A row of the filter sets the scope
// code ("7" all, "1" owned by me, "4" I take part in, "2" my subordinates'),
// clears the department scope and reloads from the first page; the
// department row hands over to chooseDepartmentScope().
//
// The filter is a child screen: typeChooseController owns it while the
// list lives; the next opening, or the list's end, destroys it after the
// current event, with its pending steps and its count request.
class ZQScopeListViewController : public ZQSearchListViewController, public ZQTypeChooseViewControllerDelegate {
    Q_OBJECT
public:
    explicit ZQScopeListViewController(QObject* parent = nullptr);
    ~ZQScopeListViewController() override;

    // The department or person scope; null for none.
    std::shared_ptr<ZQFrontPageParamSubModel> selectSub;

    ZQTypeChooseViewController* typeChooseController() const { return typeChooseController_.data(); }
    // The title button; null when the list shows no filter.
    UIButton* titleButton() const;
    bool isTypeChooseOpen() const;

    // The title button's action: opens a new filter, or closes the open one.
    void typeChooseButtonTapped();
    void openTypeChoose();
    void closeTypeChoose();

    void viewDidLoad() override;
    void menu(ZQTypeChooseViewController* menu, qint64 didSelectedRowAtIndex, const QString& title) override;

    // The scope codes of the filter's first four rows.
    static QString scopeCodeOfRow(qint64 row);

protected:
    // The loaded rows (dataArray), none before the first page.
    const QVariantList& rows();
    // The filter's kind (0 customers, 1 deals, 2 contacts).
    virtual quint64 typeChooseObjType() const = 0;
    // Whether this list shows the filter at all (some modes of a list do not).
    virtual bool showsTypeChoose() const { return true; }
    // The department row: the department picker's choice becomes selectSub.
    // The lists that have the picker open it here; by default nothing opens.
    virtual void chooseDepartmentScope() {}
    // After a new scope: back to the first page.
    virtual void reloadFromFirstPage();
    // The title button shows `text`, its arrow after it.
    void setTitleText(const QString& text);

private:
    void discardTypeChoose();

    QPointer<UIButton> titleButton_;
    QPointer<ZQTypeChooseViewController> typeChooseController_;
};
