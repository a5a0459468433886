#pragma once

#include "toolkit/sheets/DownSheetModel.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QList>
#include <QSizeF>

class DownSheet;
class UIViewController;

// Receives the row chosen on a bottom menu sheet.
class DownSheetDelegate {
public:
    virtual ~DownSheetDelegate() = default;
    // The row's index in the list, or -1 for the cancel row.
    virtual void didSelectIndex(DownSheet* sheet, int index);
};

// A pop-up menu over the whole screen: a dimmed layer and a short list of
// rows that grows out of the bottom (or top) edge, followed by a cancel row.
// A tap on a row closes the sheet and reports the row once; a tap on the
// dimmed area closes it without a report. The sheet removes (and so
// destroys) itself once closed. Main thread.
//
//   auto* sheet = new DownSheet(rows, QSizeF(300, 128), DownSheet::LayoutCenter, DownSheet::FromBottom, 0, 0);
//   sheet->setCancelItemModel(cancel);
//   sheet->setDelegate(this);
//   sheet->showInView(this);
class DownSheet final : public UIView,
                        public UITableViewDataSource,
                        public UITableViewDelegate,
                        public UIGestureRecognizerDelegate {
    Q_OBJECT
public:
    enum MenuLayout { LayoutCenter = 0, LayoutLeft = 1, LayoutRight = 2 };
    enum MenuDirection { FromBottom = 0, FromTop = 1 };
    static constexpr double kRowHeight = 54;
    static constexpr double kCancelRowHeight = 64;
    static constexpr const char* kCellIdentifier = "Cell";

    // Builds the sheet over the whole screen and starts opening it. A menu
    // width of 0 is the screen width, a height of 0 is 44 points per row.
    DownSheet(const QList<DownSheetModelPtr>& list, const QSizeF& menuSize, int menuLayoutType,
              int menuDirectionType, double menuOffsetX, double menuOffsetY);
    // A full-width menu of that height at the bottom edge.
    DownSheet(const QList<DownSheetModelPtr>& list, double height);
    explicit DownSheet(const QRectF& frame);
    ~DownSheet() override;

    // Adds the sheet to the screen's view; without one, to the last window.
    void showInView(UIViewController* controller);
    void reloadData(const QList<DownSheetModelPtr>& list);
    // Closes the sheet (0.5 s); it then leaves its superview.
    void tappedCancel();

    UITableView* view() const;
    QList<DownSheetModelPtr> listData() const;
    DownSheetDelegate* delegate() const;
    void setDelegate(DownSheetDelegate* delegate);
    DownSheetModelPtr cancelItemModel() const;
    void setCancelItemModel(const DownSheetModelPtr& model);
    QSizeF menuSize() const;
    bool isClosing() const;

    // Table.
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    // Taps go to the dimmed area only when they touch the sheet itself.
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;

private:
    void build(const QList<DownSheetModelPtr>& list);
    void open();

    UITableView* table_ = nullptr;
    QList<DownSheetModelPtr> listData_;
    WeakDelegate<DownSheetDelegate> delegate_;
    QSizeF menuSize_;
    double menuOffsetX_ = 0;
    double menuOffsetY_ = 0;
    int menuLayoutType_ = LayoutCenter;
    int menuDirectionType_ = FromBottom;
    DownSheetModelPtr cancelItemModel_;
    bool closing_ = false;
};
