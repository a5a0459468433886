// The detail screens of a customer, deal and contact in the whole client:
// the summary each asks for when it opens, and the user's rights on the
// object that every answer leaves for the screens opened from it.
#include "DetailAppTest.h"

#include "contacts/ZQCustomerContactViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "foundation/UserDefaults.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "ui/UINavigationItem.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// One customer, one deal and one contact serve the whole set. A test sets the rights the fake
// service will answer with, opens the detail screen, waits until the summary has left them in the
// user defaults, and then looks at what a following screen offers. The order matters, because the
// following screens read what the summary stored.
const QString kCustomer = QStringLiteral("a7");
const QString kDeal = QStringLiteral("d9");
const QString kContact = QStringLiteral("c1");

class DetailRights : public DetailAppTest {
protected:
    void SetUp() override
    {
        DetailAppTest::SetUp();
        CrmModel::Customer customer;
        customer.id = kCustomer;
        customer.name = QStringLiteral("星河科技");
        crm.setCustomers({customer});
        // The customer gets two contacts and the deal one of them; the single contact of the deal
        // is counted again in TheScreenKeepsTheSummarysRightsAndObject.
        crm.setObjectContacts(CrmModel::Customers, kCustomer, {QStringLiteral("c1"), QStringLiteral("c2")});
        crm.setObjectContacts(CrmModel::Deals, kDeal, {QStringLiteral("c1")});
    }
    static QVariant stored(const QString& key) { return UserDefaults::standard().objectForKey(key); }
    // The contacts of the customer or deal, pushed over its detail screen.
    ZQCustomerContactViewController* openContacts(quint64 kind, const QString& id)
    {
        // The fields are set before the push, so that the screen has its object when it appears.
        auto* screen = new ZQCustomerContactViewController;
        screen->iObjId = id;
        screen->objName = QStringLiteral("大单");
        screen->iTypeCusOrBus = kind;
        screen->iCustomerType = 0;
        // For a customer the object's ID already names the customer; a deal has to say in addition
        // whose it is.
        if (kind == 1)
            screen->iIdNameDic = {{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}};
        crmNavigation()->pushViewController(screen, false);
        auto* shown = crmTopIs<ZQCustomerContactViewController>();
        return shown && loaded() ? shown : nullptr;
    }
    // Comes back null when the screen made no button, which is how a refusal is recognised.
    UIView* addButton() { return driver.findByTag(ZQCustomerContactViewController::kAddButtonTag); }
};

TEST_F(DetailRights, EachDetailScreenAsksForItsRecordsSummaryWhenItOpens)
{
    const struct {
        int kind;
        QString id;
        QString path;
    } cases[] = {
        {0, kCustomer, QStringLiteral("/rest/tarnAccount/summary")},
        {1, kDeal, QStringLiteral("/rest/tarnOpportunity/summary")},
        {2, kContact, QStringLiteral("/rest/tarnContact/summary")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_NE(openDetail(c.kind, c.id), nullptr);
        // Waits for the request on the path of this kind, so a screen asking for another record
        // type's summary would fail here.
        const std::optional<RecordedRequest> request = backend.waitForRequest(c.path);
        ASSERT_TRUE(request.has_value());
        const QJsonObject param = CrmModel::paramOf(*request);
        EXPECT_EQ(param.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
        EXPECT_EQ(param.value(QStringLiteral("ID")).toString(), c.id);
        // The wait overlay goes with the answer.
        EXPECT_TRUE(loaded());
    }
}

TEST_F(DetailRights, TheRightsOfTheSummaryDecideWhatTheContactsScreenOffers)
{
    // Refused rows still grant something, which shows that the index counts and not the mere
    // presence of a grant. Entry 9 in the second row would be enough for a deal but does nothing
    // for a customer. In the first row entry 8 is the last of nine, so a list ending there has to
    // work.
    const struct {
        quint64 kind;
        QString id;
        QString key;
        QVariantList privileges;
        bool add;
    } cases[] = {
        // Customers: entry 8 creates a contact; deals: 8 creates, 9 attaches one.
        {0, kCustomer, QStringLiteral("customPrivileges"), grants(9, {8}), true},
        {0, kCustomer, QStringLiteral("customPrivileges"), grants(10, {1, 9}), false},
        {1, kDeal, QStringLiteral("businessPrivileges"), grants(10, {9}), true},
        {1, kDeal, QStringLiteral("businessPrivileges"), grants(10, {1, 7}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + (c.add ? " granted" : " refused"));
        // Clears the list of the previous case, so the wait below can end only on what this
        // summary stored.
        UserDefaults::standard().removeObjectForKey(c.key);
        crm.setPrivileges(static_cast<int>(c.kind), QJsonArray::fromVariantList(c.privileges));
        auto* detail = qobject_cast<ZQListViewController*>(openDetail(static_cast<int>(c.kind), c.id));
        ASSERT_NE(detail, nullptr);
        // Stored as received: the numeric texts, in order.
        ASSERT_TRUE(pumpUntil([&] { return stored(c.key).toList() == c.privileges; }))
            << qPrintable(stored(c.key).toStringList().join(','));
        // The contacts screen may be opened only after the rights are stored and the wait is over,
        // since its button depends on them.
        ASSERT_TRUE(loaded());
        ZQCustomerContactViewController* contacts = openContacts(c.kind, c.id);
        ASSERT_NE(contacts, nullptr);
        EXPECT_EQ(addButton() != nullptr, c.add);
    }
}

TEST_F(DetailRights, TheCustomersSummaryDecidesWhetherItsDetailsOfferEditing)
{
    crm.setCustomerRecord(QJsonObject{{QStringLiteral("ID"), kCustomer}, {QStringLiteral("Name"), QStringLiteral("星河科技")}});
    // Entry 1 decides about editing. The second list grants 8 and 9, which concern contacts, and
    // must leave the button away.
    const struct {
        QVariantList privileges;
        bool edit;
    } cases[] = {{grants(10, {1}), true}, {grants(10, {8, 9}), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit ? "granted" : "refused");
        crm.setPrivileges(CrmModel::Customers, QJsonArray::fromVariantList(c.privileges));
        ASSERT_NE(openDetail(0, kCustomer), nullptr);
        // The form is built after this wait; opened earlier, it could still find the rights of the
        // case before.
        ASSERT_TRUE(pumpUntil([&] { return stored(QStringLiteral("customPrivileges")).toList() == c.privileges; }));
        ASSERT_TRUE(loaded());
        // The customer's details, as the detail screen's full-record tab opens them.
        auto customer = std::make_shared<ZQCustomerRequestModel>();
        customer->setID(kCustomer);
        auto* form = new ZQCustomerViewController;
        form->setCanNotSlideToPop(true);
        form->setShowMode(2, customer, {});
        crmNavigation()->pushViewController(form, false);
        // The form was given an ID and no name, so the name in its field proves that the record
        // has arrived.
        ASSERT_TRUE(pumpUntil([&] {
            auto* name = qobject_cast<UITextField*>(driver.findByTag(ZQCustomerViewController::kNameTag));
            return name && name->text() == QStringLiteral("星河科技");
        }));
        // A granted button may follow the name a little later and is awaited. A refused one is
        // checked at once, after the record is already shown.
        if (c.edit)
            EXPECT_TRUE(pumpUntil([&] { return form->navigationItem()->rightBarButtonItem() != nullptr; }));
        else
            EXPECT_EQ(form->navigationItem()->rightBarButtonItem(), nullptr);
    }
}

TEST_F(DetailRights, TheScreenKeepsTheSummarysRightsAndObject)
{
    // Granting the first and last of interest, 1 and 13 of fourteen, shows that the list is kept
    // at full length and in order.
    crm.setPrivileges(CrmModel::Deals, QJsonArray::fromVariantList(grants(14, {1, 13})));
    auto* deal = qobject_cast<ZQBusinessDetailViewController*>(openDetail(1, kDeal));
    ASSERT_NE(deal, nullptr);
    // The object marks the arrival of the summary; the fields checked below are read after it.
    ASSERT_TRUE(pumpUntil([&] { return deal->obj != nullptr; }));
    ASSERT_NE(deal->privileges, nullptr);
    EXPECT_EQ(*deal->privileges, grants(14, {1, 13}));
    EXPECT_EQ(deal->obj->ID(), kDeal);
    ASSERT_NE(deal->contactSource, nullptr);
    EXPECT_EQ(deal->contactSource->size(), 1);
    // Opening the screen must not leave the flag up that asks for the deal's records to be loaded
    // again.
    EXPECT_FALSE(RefreshFlagTool::instance().reloadBusinessRecordData());
}

TEST_F(DetailRights, ASummaryWithoutRightsLeavesNoOtherObjectsRightsStored)
{
    // Rights stored for an earlier contact are not taken for this one.
    UserDefaults::standard().setObject(QStringLiteral("contactPrivileges"), grants(2, {1}));
    // No rights are set for contacts here, so the summary comes without them.
    auto* contact = qobject_cast<ZQContactDetailViewController*>(openDetail(2, kContact));
    ASSERT_NE(contact, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return contact->obj != nullptr; }));
    // The key is gone instead of holding an empty list, and the screen's own pointer is null too.
    // A screen opened from here finds no rights at all.
    EXPECT_FALSE(stored(QStringLiteral("contactPrivileges")).isValid());
    EXPECT_EQ(contact->privileges, nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("detail-contact-summary.png")).isEmpty());
}

} // namespace
