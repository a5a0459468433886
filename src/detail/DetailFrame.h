#pragma once

#include "detail/DetailSummary.h"
#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineRowActions.h"
#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"
#include "ui/UIGestureRecognizer.h"

#include <QPointer>
#include <memory>

class UIImageView;
class UISegmentedControl;
class WXTHModel;
class ZQCustomDataModel;

// What the customer, deal and contact detail screens share: the object's
// `ID`, what its summary told (rights, object record, header model), the
// timeline of the selected segment ("记录" records, "动态" dynamics) with its
// day sections, the table that shows it under a see-through bar that turns
// white as the header scrolls away (its controls light or dark, whichever
// reads against what the bar shows behind each), paged from the summary's
// first page on,
// and the write bar under it. Its record rows' taps, likes, comments and
// deletions are the shared `TimelineRowActions`.
class DetailFrame : public ZQListViewController, public UIGestureRecognizerDelegate, public TimelineRowsHost {
    Q_OBJECT
public:
    static constexpr int kWriteBarTag = 600;
    static constexpr int kMenuTag = 1111;
    static constexpr double kWriteBarHeight = 46;
    static constexpr int kRecordsSegment = 0;
    static constexpr int kDynamicsSegment = 1;

    DetailFrame(DetailSummary::Kind kind, QObject* parent = nullptr);
    ~DetailFrame() override;

    QString ID;
    // The selected segment: 0 records, 1 dynamics.
    qint32 segIndex = 0;
    // The "记录" / "动态" switch shown as the bar's title.
    QPointer<UISegmentedControl> segmentedControl;
    // The user's privilege flags on the object and the object record, from
    // the last summary answered (none before the first).
    ListPtr privileges;
    std::shared_ptr<ZQCustomDataModel> obj;
    // The header's record, new with every summary answer.
    std::shared_ptr<WXTHModel> headModel;

    DetailTimeline& timeline() { return timeline_; }
    const DetailTimeline& timeline() const { return timeline_; }
    DetailSummary::Kind kind() const { return kind_; }
    // The height of a kind's header picture. The bar fades to white over
    // it and is white once it has scrolled away under the bar.
    static constexpr double pictureHeight(DetailSummary::Kind kind)
    {
        switch (kind) {
        case DetailSummary::Kind::Customer:
            return 200;
        case DetailSummary::Kind::Deal:
            return 230;
        case DetailSummary::Kind::Contact:
            return 199;
        }
        return 200;
    }
    // The scroll offset from which the bar is fully white: the picture's height.
    double opaqueThreshold() const;

    void viewDidLoad() override;
    // The customer and deal screens: a tap outside the timeline's rows and
    // record texts closes the drop-down menu lying on the navigation view.
    void tapGesture(UIGestureRecognizer* recognizer);
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The table under the bar, the write bar and the segment switch.
    void initSubviews();
    // A pull-down asks for the first page of the selected segment.
    void headerRefreshing() override;
    // A pull-up asks for the next page of the selected segment.
    void footerRefreshing() override;
    // The pull-up may fire again; the next page asked for is 2.
    void setAllStateClear();
    // Sends the request of the next page of records or of dynamics.
    void getMoreRecordData();
    void getMoreDynamicData();
    // The switch's value changed: the other segment loads from its first page.
    void segmentAction(UISegmentedControl* sender);
    // Opens the record writer for the object (a stalled or voided deal refuses).
    void writeRecord();
    // Back: the customer screen also drops a customer chooser under it.
    void clickBack();

    // --- Hooks the header screens fill: the header view is built empty and
    // clear (its height is the screen's), its fill does nothing yet, and the
    // right bar button's action opens the menu or the contact form.
    virtual void configTableHeader();
    virtual void setTabelViewHeaderDataWithDataModel(const std::shared_ptr<WXTHModel>& model);
    virtual void rightBarAction() {}

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

protected:
    // Sends the summary of `ID` for the records or the dynamics with the
    // screen's fields; `extra` adds what only one screen keeps (the deal's contacts).
    void loadSummary(bool dynamics, DetailSummary::Fields extra = {});
    // The header's height on this screen.
    double headerHeight() const;
    // The header's picture, which the bar's controls are read against
    // while the bar lets it show through.
    void setHeaderPicture(UIImageView* picture);
    // The header or its picture changed: the shown bar's controls take the
    // look that reads over it (no menu taken away comes back).
    void refreshBarLooks();
    // Observes the change notifications of the screen (in its order).
    virtual void observeChanges() = 0;
    // The saved record a change notification carries under "model", as key/values.
    static QVariantMap savedModel(const QVariant& model);

private:
    // Removes the drop-down menu from the navigation view (customer and deal).
    void removeMenu();
    // A control of the bar is drawn light (white) or dark, whichever
    // stands out more from what the bar shows behind it.
    enum class BarLook { Light, Dark };
    void setBarButtons(BarLook look);
    void setRightBarButton(BarLook look);
    void setSwitchStyle(BarLook look);
    void paintBar(const QColor& colour);
    // The look that reads best over every point of `area` (window
    // coordinates) where the bar, painted `bar`, lies over the header.
    BarLook lookOver(const QRectF& area, const QColor& bar) const;
    // The bar's colour and its controls' look for the table's present
    // offset; `restoreMenu`: a menu taken away comes back (a scroll does).
    void followOffset(UIScrollView* scrollView, bool restoreMenu = true);
    // The bar back in its own look for the next screen.
    void handBackBar();
    bool mayEditContact() const;
    // What the screen's kind makes of the shared row actions (DetailRowActions.cpp).
    TimelineRowActions::Rules rowRules();
    // A stalled or voided deal refuses `action` ("评论", ...): the toast shown; false.
    bool dealAllows(const QString& action) const;
    // The record detail shows this screen's object as the record's source.
    void writeSource(WFMessageBody& body) const;

    DetailSummary::Kind kind_;
    DetailTimeline timeline_;
    quint64 summaryRequests_ = 0;
    // The first appearance has painted the bar: scrolls fade it from then on.
    bool barPainted_ = false;
    QPointer<UIImageView> headerPicture_;
};
