// The place screens of record writing over the whole client signed in: the
// writer's "所在位置" opened from its place rows, the single-place map and
// the plain nearby list, with scripted position fixes.
#include "CustomerRecordWriter.h"
#include "ToastLog.h"
#include "composition/AppDelegate.h"
#include "customers/MapAppTest.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "fieldwork/ZQMyLocationViewController.h"
#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQDRInfoResult.h"
#include "recordscreens/WXLocationController.h"
#include "recordscreens/WXRecordWriteController.h"
#include "sdk/LocationService.h"
#include "sdk/MapGeometry.h"
#include "sdk/MapView.h"
#include "sdk/PoiSearch.h"
#include "toolkit/base/Utils.h"
#include "ui/ProgressHUD.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include <QPointer>
#include <functional>
#include <optional>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs the place screens inside the signed-in app, with position fixes, place answers and search
// outcomes scripted by each test. A typical path pushes a screen, delivers a fix through
// CLLocationManager, waits for the request or search it causes, and then reads the rows or taps
// one and looks at what the writer or callback received. The location service and the search
// scripts are shared state, so outcomes are scripted before the fix that uses them, and request
// counts are compared with the count taken beforehand. The one-kilometre rule is also checked by
// itself, without the app.
const QString kPlaces = QString::fromLatin1(CrmModel::kPlacesPath);
const QString kNoPlace = QStringLiteral("不显示位置");
// The picker sends this fix as text with six decimals, so 39.9834 is asked for as "39.983400".
const CLLocation kFix(39.9834, 116.3153);

// Builds a place as the picker and the writer exchange it. The default coordinate is the one most
// tests script for 海龙大厦; an empty `lat` makes a place that counts as not attached.
std::shared_ptr<ZQLBSLocationModel> place(const QString& name, const QString& lat = QStringLiteral("39.981623"),
                                          const QString& lng = QStringLiteral("116.316942"))
{
    auto p = std::make_shared<ZQLBSLocationModel>();
    p->setAddrName(name);
    p->setAddress(QStringLiteral("海淀区中关村大街"));
    p->setLat(lat);
    p->setLng(lng);
    return p;
}

// Opens the picker in two ways: through a tap on the writer, which shows what the writer does with
// a choice, or directly through pushPicker, which lets a test pick the attached place and catch
// the callback.
class PlaceScreens : public MapAppTest {
protected:
    void TearDown() override
    {
        // Scripted outcomes and the list of started searches are static, so without this they
        // would leak into the next test.
        PoiSearch::resetForTesting();
        MapAppTest::TearDown();
    }
    LocationService* service() const { return Utils::appDelegate()->locationService(); }

    // A writer pushed as the customer detail screen pushes it, the customer
    // at (39.98, 116.31).
    WXRecordWriteController* openWriter()
    {
        signIn(kSalesperson);
        if (!openCrmTab())
            return nullptr;
        auto* writer = customerRecordWriter();
        crmNavigation()->pushViewController(writer, false);
        writer_ = writer;
        return pumpUntil([&] { return crmTop() == writer; }) ? writer : nullptr;
    }
    // The place screen from a tap on the writer's place row of `rowTag`.
    ZQMyLocationViewController* tapPlaceRow(int rowTag = WXRecordWriteController::PhotoPlaceRow)
    {
        // A missing writer, a missing row and a failed tap all end in null, so callers need only
        // one assertion.
        UIView* row = writer_ ? writer_->view()->viewWithTag(rowTag) : nullptr;
        if (!row || !driver.tap(row))
            return nullptr;
        return crmTopIs<ZQMyLocationViewController>();
    }
    // The place screen pushed directly with what the writer would hand over.
    ZQMyLocationViewController* pushPicker(const std::shared_ptr<ZQLBSLocationModel>& current,
                                           const std::shared_ptr<ZQLBSLocationModel>& customer)
    {
        // Tests call this in loops, so signing in happens only when there is no main screen yet.
        if (!mainScreen())
            signIn(kSalesperson);
        if (!openCrmTab())
            return nullptr;
        auto* picker = new ZQMyLocationViewController;
        // The callback keeps every choice in chosen_ and then runs onChosen_ while the picker is
        // still handing over, the last moment its labels can be relied on.
        picker->sendwithCurrentLocation(current, customer, [this](const std::shared_ptr<ZQLBSLocationModel>& p) {
            chosen_.append(p);
            if (onChosen_)
                onChosen_();
        });
        crmNavigation()->pushViewController(picker, false);
        return pumpUntil([&] { return crmTop() == picker; }) ? picker : nullptr;
    }
    // The count includes the fixed "不显示位置" row: two places found and none attached make 3 rows.
    bool waitForRows(ZQMyLocationViewController* picker, int rows)
    {
        return pumpUntil([&] { return picker->tableView()->numberOfRowsInSection(0) == rows; });
    }
    // Only place rows carry this label. Row 0 writes its text in the cell's built-in textLabel,
    // which is why names() treats it apart.
    static UILabel* nameOf(UITableViewCell* row)
    {
        return qobject_cast<UILabel*>(row ? row->viewWithTag(ZQMyLocationViewController::kNameLabelTag) : nullptr);
    }
    // A missing cell or missing mark reads as unmarked, so a true result proves a visible mark,
    // while a false one does not prove that the row exists.
    static bool marked(UITableViewCell* row)
    {
        UIView* mark = row ? row->viewWithTag(ZQMyLocationViewController::kCheckMarkTag) : nullptr;
        return mark && !mark->isHidden();
    }
    // Row texts of the place screen: "不显示位置" then the places' names.
    static QStringList names(ZQMyLocationViewController* picker)
    {
        // A row without a cell adds an empty text instead of being skipped, so positions in the
        // list stay equal to row numbers.
        QStringList texts;
        const int rows = picker->tableView()->numberOfRowsInSection(0);
        for (int row = 0; row < rows; ++row) {
            UITableViewCell* c = cell(picker->tableView(), row);
            texts.append(row == 0 ? (c ? c->textLabel()->text() : QString()) : (nameOf(c) ? nameOf(c)->text() : QString()));
        }
        return texts;
    }
    bool tapRow(UITableView* table, int row)
    {
        UITableViewCell* c = cell(table, row);
        return c && driver.tap(c);
    }

    QPointer<WXRecordWriteController> writer_;
    // Shared pointers, so a chosen place outlives its picker and can be compared by identity with
    // the one handed in.
    QList<std::shared_ptr<ZQLBSLocationModel>> chosen_;
    // Runs as the picker hands its choice over, before it leaves the stack
    // and its rows are freed.
    std::function<void()> onChosen_;
};

// --- The writer's "所在位置" -------------------------------------------------

TEST_F(PlaceScreens, ThePlaceRowOpensThePickerWhichAsksOnceAroundTheFirstFix)
{
    // Two places are served and nothing is attached, so the picker should end with three rows: no
    // place, then both places in the order served.
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"},
                   {QStringLiteral("中关村广场"), QStringLiteral("中关村大街5号"), "39.983400", "116.315300"}});
    ASSERT_NE(openWriter(), nullptr);
    ZQMyLocationViewController* picker = tapPlaceRow();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), QStringLiteral("所在位置"));
    EXPECT_EQ(picker->customerLocation, writer_->iLBSModel);
    EXPECT_EQ(picker->currentLocation, nullptr);
    // The fix is held back until the service runs, which also shows that opening the picker is
    // what starts it.
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
    EXPECT_EQ(picker->locationSeverce(), service());
    CLLocationManager::deliverToAll(kFix);
    ASSERT_TRUE(waitForRows(picker, 3));
    // The first fix is enough: the picker stops the service as it takes it.
    EXPECT_FALSE(service()->isRunning());
    const QList<RecordedRequest> asked = backend.requestsTo(kPlaces);
    ASSERT_EQ(asked.size(), 1);
    // The coordinates travel as a JSON object inside the form field "param". Comparing the whole
    // object also rules out extra keys.
    const QJsonObject param =
        QJsonDocument::fromJson(asked.first().field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    EXPECT_EQ(param, (QJsonObject{{"Lat", "39.983400"}, {"Lng", "116.315300"}}));
    EXPECT_EQ(names(picker), (QStringList{kNoPlace, QStringLiteral("海龙大厦"), QStringLiteral("中关村广场")}));
    // With no place attached, the mark falls on the "不显示位置" row.
    EXPECT_TRUE(marked(cell(picker->tableView(), 0)));
    EXPECT_FALSE(marked(cell(picker->tableView(), 1)));
    EXPECT_TRUE(pumpUntil([&] { return ProgressHUD::allHUDsForView(picker->view()).isEmpty(); }));
    EXPECT_EQ(picker->tableView()->rectForRowAtIndexPath(IndexPath{0, 1}).height(),
              ZQMyLocationViewController::kRowHeight);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("record-place-picker.png")).isEmpty());

    // A later fix (the service restarted elsewhere) asks nothing more.
    service()->startUserLocationService();
    CLLocationManager::deliverToAll(CLLocation(39.99, 116.32));
    // A request that must not happen cannot be awaited, so the event loop gets some time in which
    // a wrong one would show up.
    pump(100);
    EXPECT_EQ(backend.requestsTo(kPlaces).size(), 1);
}

TEST_F(PlaceScreens, AChosenPlaceFillsBothPlaceRowsAndComesBackMarked)
{
    struct Case {
        const char* row;   // the row tapped on the writer
        int pick;          // the row chosen on the picker
        QString shown;     // what both place rows show afterwards
        QString icon;
        bool inCustomer;   // 海龙大厦 lies some 620 m from the customer
    };
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"}});
    ASSERT_NE(openWriter(), nullptr);
    // The order matters, as both cases use one writer. The first attaches 海龙大厦 from the photo
    // side; the second opens the picker from the voice side, must find that place marked, and then
    // takes it off again.
    const QList<Case> cases = {
        {"photo", 1, QStringLiteral("海龙大厦"), QStringLiteral("pic_img_21_s"), true},
        {"voice", 0, kNoPlace, QStringLiteral("pic_img_21"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const bool voice = QByteArray(c.row) == "voice";
        // The voice place row is tapped only after the writer has been switched to its other
        // segment.
        if (voice)
            writer_->segmentAction(1);
        ZQMyLocationViewController* picker =
            tapPlaceRow(voice ? WXRecordWriteController::VoicePlaceRow : WXRecordWriteController::PhotoPlaceRow);
        ASSERT_NE(picker, nullptr);
        // Requests add up over the cases, so the wait below asks for one more than were seen
        // before this fix.
        const int asked = int(backend.requestsTo(kPlaces).size());
        CLLocationManager::deliverToAll(kFix);
        // After the first round the attached place is row 1, listed once.
        ASSERT_TRUE(backend.waitForRequest(kPlaces, EventPump::kBoundMs, asked + 1));
        ASSERT_TRUE(pumpUntil([&] { return ProgressHUD::allHUDsForView(picker->view()).isEmpty(); }));
        // Both rounds give 2 rows. First it is no place and the served one; then no place and the
        // attached one, with the served namesake dropped.
        ASSERT_TRUE(waitForRows(picker, 2));
        if (voice) {
            EXPECT_TRUE(marked(cell(picker->tableView(), 1)));
            EXPECT_FALSE(marked(cell(picker->tableView(), 0)));
        }
        ASSERT_TRUE(tapRow(picker->tableView(), c.pick));
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == writer_.data(); }));
        // One place is shared by both sides of the writer, so both labels and both icons must
        // change whichever row was tapped.
        for (int tag : {WXRecordWriteController::PhotoPlaceLabel, WXRecordWriteController::VoicePlaceLabel})
            EXPECT_EQ(qobject_cast<UILabel*>(writer_->view()->viewWithTag(tag))->text(), c.shown);
        for (int tag : {WXRecordWriteController::PhotoPlaceIcon, WXRecordWriteController::VoicePlaceIcon})
            EXPECT_EQ(qobject_cast<UIImageView*>(writer_->view()->viewWithTag(tag))->image().name(), c.icon);
        // Choosing no place still leaves a model on the writer, one named "不显示位置", so a null check
        // does not tell whether a place is attached.
        ASSERT_NE(writer_->currentLocation(), nullptr);
        EXPECT_EQ(writer_->currentLocation()->AddrName(), c.shown);
        EXPECT_EQ(writer_->currentLocation()->inCustomerLocation(), c.inCustomer);
    }
}

TEST_F(PlaceScreens, TheRowsFollowTheAttachedPlaceAndTheServersAnswer)
{
    // `current` is the attached place handed to the picker, and `markedRow` is the one row that
    // may carry the mark.
    struct Case {
        const char* name;
        std::shared_ptr<ZQLBSLocationModel> current;
        bool failRequest;
        QStringList rows;
        int markedRow;
    };
    const auto attached = place(QStringLiteral("海龙大厦"));
    const auto withoutLat = place(QStringLiteral("海龙大厦"), QString());
    // Served are two places called 海龙大厦 and one 中关村广场. With nothing attached, all three follow the
    // fixed row, making 4 rows. With 海龙大厦 attached, both namesakes go, though their addresses
    // differ, and 1 + 1 + 1 = 3 rows remain. Names decide here, not coordinates.
    const QList<Case> cases = {
        {"no place attached", nullptr, false,
         {kNoPlace, QStringLiteral("海龙大厦"), QStringLiteral("海龙大厦"), QStringLiteral("中关村广场")}, 0},
        {"the attached name drops every namesake", attached, false,
         {kNoPlace, QStringLiteral("海龙大厦"), QStringLiteral("中关村广场")}, 1},
        {"an attached place without Lat counts as none", withoutLat, false,
         {kNoPlace, QStringLiteral("海龙大厦"), QStringLiteral("海龙大厦"), QStringLiteral("中关村广场")}, 0},
        {"a failed request keeps the fixed rows", attached, true, {kNoPlace, QStringLiteral("海龙大厦")}, 1},
    };
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"},
                   {QStringLiteral("海龙大厦"), QStringLiteral("中关村大街2号"), "39.981700", "116.317000"},
                   {QStringLiteral("中关村广场"), QStringLiteral("中关村大街5号"), "39.983400", "116.315300"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted before the picker opens, so that the failure meets this case's request.
        if (c.failRequest)
            crm.failNext(kPlaces, CrmModel::ScriptedError, QStringLiteral("服务繁忙"));
        const int before = int(backend.requestsTo(kPlaces).size());
        ZQMyLocationViewController* picker = pushPicker(c.current, nullptr);
        ASSERT_NE(picker, nullptr);
        CLLocationManager::deliverToAll(kFix);
        // In the failing case the expected rows are there before any answer, so the request has to
        // be seen first for the row check to mean something.
        ASSERT_TRUE(backend.waitForRequest(kPlaces, EventPump::kBoundMs, before + 1));
        EXPECT_TRUE(pumpUntil([&] { return names(picker) == c.rows; })) << names(picker).join(u',').toStdString();
        EXPECT_TRUE(pumpUntil([&] { return ProgressHUD::allHUDsForView(picker->view()).isEmpty(); }));
        // Looks at every row, so a second mark fails as surely as a missing one.
        for (int row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(marked(cell(picker->tableView(), row)), row == c.markedRow) << row;
        // Row 1 must be the very object handed in, not a copy or the served namesake. The
        // condition leaves out the place with an empty Lat, which gets no fixed row.
        if (c.current && !c.current->Lat().isEmpty()) {
            EXPECT_EQ(picker->placeAtRow(1), c.current);
        }
        // Clears whatever is still presented, such as after the failed request, so that it does
        // not cover the next case's picker.
        UIPresenter::sharePresenter().dismissAllForTesting();
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQMyLocationViewController*>(crmTop()) == nullptr; }));
    }
}

TEST_F(PlaceScreens, ChoosingARowAnswersWithThePlaceOrAFreshNoPlaceAndCloses)
{
    crm.setPlaces({{QStringLiteral("中关村广场"), QStringLiteral("中关村大街5号"), "39.983400", "116.315300"}});
    const auto attached = place(QStringLiteral("海龙大厦"));
    // `sameAsAttached` is about identity: only row 1 gives back the object that was passed in.
    struct Case {
        int row;
        QString name;
        bool sameAsAttached;
    };
    for (const Case& c : QList<Case>{{0, kNoPlace, false}, {1, QStringLiteral("海龙大厦"), true},
                                      {2, QStringLiteral("中关村广场"), false}}) {
        SCOPED_TRACE(c.row);
        // Choices pile up over the cases, and the size check below expects exactly one.
        chosen_.clear();
        ZQMyLocationViewController* picker = pushPicker(attached, nullptr);
        ASSERT_NE(picker, nullptr);
        // The raw pointer dangles once the picker is popped; this one turns null and can be waited
        // on.
        QPointer<ZQMyLocationViewController> guarded(picker);
        CLLocationManager::deliverToAll(kFix);
        ASSERT_TRUE(waitForRows(picker, 3));
        // The row's colour is read as the choice is handed over: the popped
        // picker's rows may be freed before the tap returns.
        QPointer<UILabel> name = nameOf(cell(picker->tableView(), c.row));
        // Stays empty if the label was already gone at the handover, so the check below fails
        // cleanly and reads no freed label.
        std::optional<QColor> colourAtChoice;
        onChosen_ = [&] {
            if (name)
                colourAtChoice = name->textColor();
        };
        ASSERT_TRUE(tapRow(picker->tableView(), c.row));
        // The lambda refers to locals of this loop turn, so it must not stay in the fixture after
        // them.
        onChosen_ = nullptr;
        ASSERT_EQ(chosen_.size(), 1);
        EXPECT_EQ(chosen_.first()->AddrName(), c.name);
        EXPECT_EQ(chosen_.first() == attached, c.sameAsAttached);
        // These pickers were given no customer, so no choice can count as being at one.
        EXPECT_FALSE(chosen_.first()->inCustomerLocation());
        // The no-place answer is a new model with just its name filled in; the attached place's
        // coordinate and address must not come along.
        if (c.row == 0) {
            EXPECT_TRUE(chosen_.first()->Lat().isEmpty());
            EXPECT_TRUE(chosen_.first()->Address().isEmpty());
        } else {
            ASSERT_TRUE(colourAtChoice.has_value());
            EXPECT_EQ(*colourAtChoice, QColor(0x1c, 0xbf, 0x9b));
        }
        ASSERT_TRUE(pumpUntil([&] { return guarded.isNull(); }));
    }
}

TEST_F(PlaceScreens, AFailedFixSaysSoAndKeepsTheFixedRows)
{
    ZQMyLocationViewController* picker = pushPicker(place(QStringLiteral("海龙大厦")), nullptr);
    ASSERT_NE(picker, nullptr);
    // The failure is sent through the service itself, so the picker must have started it first.
    ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
    // The toast's second may pass on a busy machine before a look: the log keeps it.
    ToastLog toasts;
    service()->deliverFailure(Error(QStringLiteral("kCLErrorDomain"), 0));
    ASSERT_TRUE(toasts.waitFor(QStringLiteral("定位出错啦~"))) << toasts.texts().join(u'|').toStdString();
    // The failure has been handled (its toast showed): no search went out for it.
    EXPECT_EQ(names(picker), (QStringList{kNoPlace, QStringLiteral("海龙大厦")}));
    EXPECT_TRUE(backend.requestsTo(kPlaces).isEmpty());
}

TEST_F(PlaceScreens, ThePickerGivesBackTheServiceOnlyWhileItHoldsIt)
{
    // A delegate that does nothing; only its address matters, to tell who holds the service.
    struct Other final : LocationServiceDelegate {};
    Other other;
    // In the first round the picker still holds the service when it closes and must let go. In the
    // second another delegate has taken over, and closing must leave that one in place.
    for (const bool takenMeanwhile : {false, true}) {
        SCOPED_TRACE(takenMeanwhile);
        QPointer<ZQMyLocationViewController> picker = pushPicker(nullptr, nullptr);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return service()->isRunning(); }));
        EXPECT_EQ(picker->locationSeverce(), service());
        if (takenMeanwhile)
            service()->setDelegate(&other);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return picker.isNull(); }));
        EXPECT_EQ(service()->delegate(), takenMeanwhile ? static_cast<LocationServiceDelegate*>(&other) : nullptr);
        // `other` lives on this test's stack while the service is shared, so its pointer must be
        // taken out before the test ends.
        service()->setDelegate(nullptr);
        service()->stopUserLocationService();
    }
}

// Calls the static check directly, so it needs no app, sign-in or fixture.
TEST(PlaceDistance, APlaceCountsAsAtTheCustomerStrictlyBelowOneKilometre)
{
    const MapCoordinate customerAt{39.983424, 116.315364};
    // Seventeen significant digits bring a double back unchanged from text, so the conversion
    // cannot push a distance such as 999.9 m over the limit.
    const auto text = [](double degrees) { return QString::number(degrees, 'g', 17); };
    const auto customer = [&](const QString& lat, const QString& lng) {
        auto c = std::make_shared<ZQLBSLocationModel>();
        c->setLat(lat);
        c->setLng(lng);
        return c;
    };
    const auto at = customer(text(customerAt.latitude), text(customerAt.longitude));
    // `placeHasCoordinate` is needed because a zero MapCoordinate would be written out as "0",
    // which is not the same as leaving Lat and Lng unset.
    struct Case {
        const char* name;
        std::shared_ptr<ZQLBSLocationModel> customer;
        MapCoordinate place;
        bool placeHasCoordinate;
        bool near;
    };
    // The limit itself is outside: 999.9 m counts, 1000 m does not. The zero cases guard against
    // unusable customers being read as (0, 0): a place at (0.001, 0.001) is only some 157 m from
    // there, yet without a customer it must not count. In the last case the customer really is at
    // (0, 0), and a place without a coordinate is measured from there too, giving distance 0.
    const QList<Case> cases = {
        {"at the customer", at, customerAt, true, true},
        {"999 m", at, MapGeometry::coordinateAtDistance(customerAt, 999, 90), true, true},
        {"999.9 m", at, MapGeometry::coordinateAtDistance(customerAt, 999.9, 0), true, true},
        {"1000 m", at, MapGeometry::coordinateAtDistance(customerAt, 1000, 90), true, false},
        {"5 km", at, MapGeometry::coordinateAtDistance(customerAt, 5000, 180), true, false},
        {"no customer, a place near (0, 0)", nullptr, {0.001, 0.001}, true, false},
        {"a customer with empty Lat", customer(QString(), text(0)), {0, 0}, true, false},
        {"a customer with empty Lng", customer(text(0), QString()), {0, 0}, true, false},
        {"a customer not a number", customer(QStringLiteral("北纬"), text(0.0)), {0, 0}, true, false},
        {"a customer at (0, 0), a place without coordinate", customer(text(0), text(0)), {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZQLBSLocationModel p;
        p.setAddrName(QStringLiteral("某处"));
        if (c.placeHasCoordinate) {
            p.setLat(text(c.place.latitude));
            p.setLng(text(c.place.longitude));
        }
        EXPECT_EQ(ZQMyLocationViewController::canCheckInCustomerWithLocation(c.customer.get(), p), c.near);
    }
}

TEST_F(PlaceScreens, APlaceNearTheCustomerIsPublishedAsAVisit)
{
    // 999 m and 1000 m east of the customer at (39.98, 116.31).
    const MapCoordinate customerAt{39.98, 116.31};
    // Nine decimals of a degree are about a tenth of a millimetre, so turning these points into
    // text cannot carry them over the limit. The far one lies half a metre beyond it.
    const MapCoordinate near = MapGeometry::coordinateAtDistance(customerAt, 999, 90);
    const MapCoordinate far = MapGeometry::coordinateAtDistance(customerAt, 1000.5, 90);
    const auto text = [](double degrees) { return QString::number(degrees, 'f', 9); };
    crm.setPlaces({{QStringLiteral("近处"), QStringLiteral("一号"), text(near.latitude), text(near.longitude)},
                   {QStringLiteral("远处"), QStringLiteral("二号"), text(far.latitude), text(far.longitude)}});
    ASSERT_NE(openWriter(), nullptr);
    struct Case {
        int row;
        bool inCustomer;
    };
    // Each visit shows 3 rows. On the second, 近处 is the attached place in row 1 and its served
    // copy is dropped, so 远处 remains row 2. Choosing it must also clear the visit flag set by the
    // first choice.
    for (const Case& c : QList<Case>{{1, true}, {2, false}}) {
        SCOPED_TRACE(c.row);
        ZQMyLocationViewController* picker = tapPlaceRow();
        ASSERT_NE(picker, nullptr);
        CLLocationManager::deliverToAll(kFix);
        // The place chosen before is row 1 on the second visit, listed once.
        ASSERT_TRUE(waitForRows(picker, 3));
        ASSERT_TRUE(tapRow(picker->tableView(), c.row));
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == writer_.data(); }));
        EXPECT_EQ(writer_->currentLocation()->inCustomerLocation(), c.inCustomer);
    }
}

// --- The single-place map ------------------------------------------------------

TEST_F(PlaceScreens, TheSinglePlaceMapIsTitledByThePlaceAndPinsItAtZoomSeventeen)
{
    // `title` is the expected screen title, which falls back to "位置" when the place has no usable
    // name.
    struct Case {
        const char* name;
        std::shared_ptr<ZQLBSLocationModel> location;
        QString title;
    };
    auto unnamed = place(QString());
    // More than the six decimals used elsewhere, so any rounding on the way to the pin would break
    // the exact comparison below.
    auto precise = place(QStringLiteral("海龙大厦"), QStringLiteral("39.98162345678"), QStringLiteral("116.31694212345"));
    // Its name is never set, unlike `unnamed`, whose name is set to an empty string; both must
    // lead to the same title.
    auto absent = std::make_shared<ZQLBSLocationModel>();
    absent->setLat(QStringLiteral("39.98"));
    absent->setLng(QStringLiteral("116.31"));
    const QList<Case> cases = {
        {"named", precise, QStringLiteral("海龙大厦")},
        {"empty name", unnamed, QStringLiteral("位置")},
        {"no name", absent, QStringLiteral("位置")},
    };
    signIn(kSalesperson);
    ASSERT_TRUE(openCrmTab());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* screen = new ZQCustomerMapViewController;
        screen->location = c.location;
        crmNavigation()->pushViewController(screen, false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
        EXPECT_EQ(screen->title(), c.title);
        MapView* map = screen->mapView();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isAppeared());
        // The map reports to the screen only while it is showing; the next test checks that
        // covering it takes the delegate away.
        EXPECT_EQ(map->delegate(), static_cast<MapViewDelegate*>(screen));
        EXPECT_EQ(map->zoomLevel(), ZQCustomerMapViewController::kZoomLevel);
        ASSERT_EQ(map->annotations().size(), 1);
        const MapAnnotationPtr pin = map->annotations().first();
        // Read in full precision: exactly at the given texts.
        const MapCoordinate given{c.location->Lat().toDouble(), c.location->Lng().toDouble()};
        EXPECT_EQ(pin->coordinate, given);
        EXPECT_EQ(map->centerCoordinate(), pin->coordinate);
        // The cast gives null for any other kind of view, so this checks the type of the pin's
        // view as well as its presence.
        auto* view = qobject_cast<ZQLocationAnnotationView*>(map->viewForAnnotation(pin));
        ASSERT_NE(view, nullptr);
        if (QByteArray(c.name) == "named") {
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("record-place-map.png")).isEmpty());
        }
        QPointer<ZQCustomerMapViewController> guarded(screen);
        crmNavigation()->popViewController(false);
        // Waits for the screen to be destroyed, so the next case starts without the previous map.
        ASSERT_TRUE(pumpUntil([&] { return guarded.isNull(); }));
    }
}

TEST_F(PlaceScreens, TheSinglePlaceMapPausesWhenCoveredAndShowsOnePinOnItsReturn)
{
    signIn(kSalesperson);
    ASSERT_TRUE(openCrmTab());
    auto* screen = new ZQCustomerMapViewController;
    screen->location = place(QStringLiteral("海龙大厦"));
    crmNavigation()->pushViewController(screen, false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    // Any other screen would do as a cover; what counts is that the map screen stays in the stack
    // but disappears.
    auto* cover = new WXLocationController;
    crmNavigation()->pushViewController(cover, false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == cover; }));
    EXPECT_FALSE(screen->mapView()->isAppeared());
    // A covered map is paused and detached, so it cannot call back into a screen that is not
    // showing.
    EXPECT_EQ(screen->mapView()->delegate(), nullptr);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    EXPECT_TRUE(screen->mapView()->isAppeared());
    // Each appearance replaces its pin: one place, one pin.
    ASSERT_EQ(screen->mapView()->annotations().size(), 1);
}

// --- The plain nearby list -------------------------------------------------------

class NearbyList : public PlaceScreens {
protected:
    // The navigation stack owns the list, so tests that pop it watch it through a QPointer.
    // Signing in is skipped on later calls, as in pushPicker.
    WXLocationController* pushList()
    {
        if (!mainScreen())
            signIn(kSalesperson);
        if (!openCrmTab())
            return nullptr;
        auto* list = new WXLocationController;
        crmNavigation()->pushViewController(list, false);
        return pumpUntil([&] { return crmTop() == list; }) ? list : nullptr;
    }
    // All places share one coordinate, since the tests look only at the name and address the list
    // shows.
    static GeoPoiInfo poi(const QString& name, const QString& address) { return {name, address, {39.98, 116.31}}; }
    // Places can be given together with an error, which lets a test show that such places are
    // ignored.
    static PoiSearch::Outcome answer(QList<GeoPoiInfo> places, int error = PoiSearch::NoError)
    {
        PoiSearch::Outcome outcome;
        outcome.error = error;
        outcome.places = std::move(places);
        return outcome;
    }
    // An outcome where the search does not start at all, unlike answer() with an error, where it
    // starts and then fails.
    static PoiSearch::Outcome refused()
    {
        PoiSearch::Outcome outcome;
        outcome.refuseStart = true;
        return outcome;
    }
    // Joins each row's two labels as "name|address", so one comparison covers both lines and the
    // order of rows.
    static QStringList texts(WXLocationController* list)
    {
        QStringList shown;
        for (int row = 0; row < list->mainTable()->numberOfRowsInSection(0); ++row) {
            UITableViewCell* c = cell(list->mainTable(), row);
            shown.append(c ? c->textLabel()->text() + QLatin1Char('|') + c->detailTextLabel()->text() : QString());
        }
        return shown;
    }
};

TEST_F(NearbyList, EachUpdateSearchesOnePageOfTenAroundItAndAnAcceptedSearchStopsTheService)
{
    auto* list = pushList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("所在位置"));
    ASSERT_NE(list->locationService(), nullptr);
    EXPECT_NE(list->locationService(), service()); // its own, not the shared one
    ASSERT_TRUE(list->locationService()->isRunning());
    // The outcome must be waiting before the fix arrives, because the fix is what starts the
    // search.
    PoiSearch::scriptNext(answer({poi(QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号")),
                                  poi(QStringLiteral("中关村广场"), QStringLiteral("中关村大街5号"))}));
    CLLocationManager::deliverToAll(kFix);
    ASSERT_TRUE(pumpUntil([&] { return list->mainTable()->numberOfRowsInSection(0) == 2; }));
    const QList<NearbySearchOption> started = PoiSearch::startedForTesting();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().pageIndex, 1);
    EXPECT_EQ(started.first().pageCapacity, 10);
    // The search is centred on the fix as delivered, and the checks below show that neither
    // keyword nor radius is set.
    EXPECT_EQ(started.first().location, (MapCoordinate{39.9834, 116.3153}));
    EXPECT_TRUE(started.first().keyword.isEmpty());
    EXPECT_EQ(started.first().radius, 0);
    // The service stops once a search has been accepted;
    // ARefusedSearchKeepsTheServiceForTheNextUpdate covers the opposite case.
    EXPECT_FALSE(list->locationService()->isRunning());
    EXPECT_EQ(texts(list), (QStringList{QStringLiteral("海龙大厦|中关村大街1号"), QStringLiteral("中关村广场|中关村大街5号")}));
    UITableViewCell* first = cell(list->mainTable(), 0);
    EXPECT_EQ(first->textLabel()->font().pointSizeF(), Style::systemFont(14).pointSizeF());
    EXPECT_EQ(first->detailTextLabel()->font().pointSizeF(), Style::systemFont(12).pointSizeF());
    EXPECT_EQ(list->mainTable()->rectForRowAtIndexPath(IndexPath{0, 0}).height(), WXLocationController::kRowHeight);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("record-nearby-list.png")).isEmpty());
}

TEST_F(NearbyList, ResultsReplaceTheListOnlyWithoutAnError)
{
    struct Case {
        const char* name;
        PoiSearch::Outcome outcome;
        QStringList rows;
    };
    const QStringList first{QStringLiteral("海龙大厦|中关村大街1号")};
    // Each case begins with one place listed. An error must leave it, even if the outcome brings
    // other places; a success with no places must clear it.
    const QList<Case> cases = {
        {"an error keeps the list", answer({poi("别处", "别街")}, PoiSearch::ResultNotFound), first},
        {"a network error keeps it too", answer({}, PoiSearch::NetworkError), first},
        {"no places empties it", answer({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* list = pushList();
        ASSERT_NE(list, nullptr);
        PoiSearch::scriptNext(answer({poi(QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"))}));
        CLLocationManager::deliverToAll(kFix);
        // The list has to be filled first, or keeping it and emptying it would look the same.
        ASSERT_TRUE(pumpUntil([&] { return texts(list) == first; }));
        // The second appearance locates again.
        auto* cover = new ZQCustomerMapViewController;
        cover->location = place(QStringLiteral("海龙大厦"));
        crmNavigation()->pushViewController(cover, false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == cover; }));
        // Leaving the screen stops locating, so the running service awaited after the return was
        // started by the second appearance.
        EXPECT_FALSE(list->locationService()->isRunning());
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == list && list->locationService()->isRunning(); }));
        // Started searches add up over appearances and cases, so the wait is for one more than
        // now.
        const int before = int(PoiSearch::startedForTesting().size());
        PoiSearch::scriptNext(c.outcome);
        CLLocationManager::deliverToAll(CLLocation(39.99, 116.32));
        ASSERT_TRUE(pumpUntil([&] { return PoiSearch::startedForTesting().size() == before + 1; }));
        // When the list is kept there is no change to wait for, so the outcome just gets time to
        // arrive before the rows are read.
        pump(100);
        EXPECT_EQ(texts(list), c.rows);
        QPointer<WXLocationController> guarded(list);
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return guarded.isNull(); }));
    }
}

TEST_F(NearbyList, ARefusedSearchKeepsTheServiceForTheNextUpdate)
{
    auto* list = pushList();
    ASSERT_NE(list, nullptr);
    PoiSearch::scriptNext(refused());
    CLLocationManager::deliverToAll(kFix);
    // The searcher is made even when the search is refused, so its presence shows that the fix has
    // been handled and the checks below are not too early.
    ASSERT_TRUE(pumpUntil([&] { return list->searcher() != nullptr; }));
    EXPECT_TRUE(list->locationService()->isRunning());
    // A refused search is not recorded as started.
    EXPECT_TRUE(PoiSearch::startedForTesting().isEmpty());
    PoiSearch::scriptNext(answer({poi(QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"))}));
    // No restart is needed: the service kept running, so a second fix is enough to try again, and
    // the accepted search then stops it.
    CLLocationManager::deliverToAll(CLLocation(39.99, 116.32));
    ASSERT_TRUE(pumpUntil([&] { return list->mainTable()->numberOfRowsInSection(0) == 1; }));
    EXPECT_FALSE(list->locationService()->isRunning());
}

TEST_F(NearbyList, AResultAfterLeavingIsNotDelivered)
{
    auto* list = pushList();
    ASSERT_NE(list, nullptr);
    // This outcome would give one row if delivered, so the zero rows checked at the end mean that
    // it was dropped.
    PoiSearch::scriptNext(answer({poi(QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"))}));
    CLLocationManager::deliverToAll(kFix);
    // Covered before the answer's turn of the event loop comes.
    auto* cover = new ZQCustomerMapViewController;
    cover->location = place(QStringLiteral("海龙大厦"));
    crmNavigation()->pushViewController(cover, false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == cover; }));
    // Gives the pending answer its chance to arrive while the list is covered.
    pump(100);
    EXPECT_EQ(list->mainTable()->numberOfRowsInSection(0), 0);
    // The list also lets go of its location service on leaving, so later fixes do not reach it
    // either.
    EXPECT_EQ(list->locationService()->delegate(), nullptr);
}

TEST_F(NearbyList, ATappedRowFlashesThenShowsItsAfterColours)
{
    auto* list = pushList();
    ASSERT_NE(list, nullptr);
    PoiSearch::scriptNext(answer({poi(QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"))}));
    CLLocationManager::deliverToAll(kFix);
    ASSERT_TRUE(pumpUntil([&] { return list->mainTable()->numberOfRowsInSection(0) == 1; }));
    UITableViewCell* row = cell(list->mainTable(), 0);
    ASSERT_TRUE(driver.tap(row));
    // Read straight after the tap, without pumping, since the highlight lasts only a short while.
    EXPECT_EQ(row->textLabel()->textColor(), QColor(0x1c, 0xbf, 0x9b));
    EXPECT_EQ(row->detailTextLabel()->textColor(), QColor(0x1c, 0xbf, 0x9b));
    // The after colours arrive later through the event loop, so they are awaited. The two lines
    // end in different colours, though both flash in the same one.
    ASSERT_TRUE(pumpUntil([&] { return row->textLabel()->textColor() == QColor(0x23, 0x18, 0x15); }));
    EXPECT_EQ(row->detailTextLabel()->textColor(), QColor(0x99, 0x99, 0x99));
    EXPECT_FALSE(row->isSelected());
    EXPECT_EQ(crmTop(), list); // nothing is handed back, the list stays
}

} // namespace
