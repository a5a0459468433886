#pragma once

#include "kits/scopelist/ScopeMenu.h"
#include "routes/CrmRoutes.h"
#include "shell/ZQSearchListViewController.h"

#include <QPointer>
#include <memory>

class UIButton;
class WJSegmentedControl;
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
//
// What the lists also share: the "我负责" / "我参与" segments over the
// table of the "my objects" lists, the empty-state picture, showing the
// loaded rows that match what the user types, and the department picker of
// the filter.
class ZQScopeListViewController : public ZQSearchListViewController {
    Q_OBJECT
public:
    explicit ZQScopeListViewController(QObject* parent = nullptr);
    ~ZQScopeListViewController() override;

    // The department or person scope; null for none.
    std::shared_ptr<ZQFrontPageParamSubModel> selectSub;

    UIViewController* typeChooseController() const { return scopeMenu_.controller(); }
    // The title button; null when the list shows no filter.
    UIButton* titleButton() const;
    bool isTypeChooseOpen() const;

    // The title button's action: opens a new filter, or closes the open one.
    void typeChooseButtonTapped();
    void openTypeChoose();
    void closeTypeChoose();

    void viewDidLoad() override;
    // A tapped row of the filter, after its slide-up, with its full text.
    virtual void menu(qint64 didSelectedRowAtIndex, const QString& title);

    // The scope codes of the filter's first four rows.
    static QString scopeCodeOfRow(qint64 row);

protected:
    // The loaded rows (dataArray), none before the first page.
    const QVariantList& rows();
    // The filter's kind (customers, deals or contacts).
    virtual ScopeMenuKind typeChooseObjType() const = 0;
    // Whether this list shows the filter at all (some modes of a list do not).
    virtual bool showsTypeChoose() const { return true; }
    // The department row: the department picker's choice becomes selectSub.
    // The lists that have the picker open it here; by default nothing opens.
    virtual void chooseDepartmentScope() {}
    // After a new scope: back to the first page.
    virtual void reloadFromFirstPage();
    // The title button shows `text`, its arrow after it.
    void setTitleText(const QString& text);

    // Typing: `found` (the loaded rows that match) become the results,
    // shown without the table's header.
    void showFilteredRows(const QVariantList& found);
    // The empty-state picture behind the table, or none.
    void showEmptyState(bool empty);
    // The "我负责" / "我参与" segments (scopes "1" and "4"), made on the
    // first call with `tag` and kept by the list, become the table's header;
    // the scope starts on "1". A change sets the scope, then calls
    // ownershipSegmentChanged().
    void showOwnershipSegments(int tag);
    WJSegmentedControl* ownershipSegments() const;
    // By default back to the first page.
    virtual void ownershipSegmentChanged() { reloadFromFirstPage(); }
    // The department picker, choosing one colleague or department with a tap
    // and without the title menu: the choice
    // becomes selectSub and the title, the scope code is cleared, and the
    // list reloads from the first page.
    void pickDepartmentScope();

private:
    // The filter's answer to this list, while it lives.
    ScopeMenu::Tapped scopeTapped();

    QPointer<UIButton> titleButton_;
    ScopeMenu scopeMenu_;
    QPointer<WJSegmentedControl> ownershipSegments_;
};
