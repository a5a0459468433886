// The address book over its JSON file and the helper's name search.
#include "PlatformTest.h"

#include "device/ABAddressBook.h"
#include "device/AddressBookHelper.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The given name comes first and the family name second, so 张三 is written person("三", "张").
ABPerson person(const QString& first, const QString& last, const QString& middle = {}, const QString& nick = {})
{
    ABPerson p;
    p.firstName = first;
    p.lastName = last;
    p.middleName = middle;
    p.nickname = nick;
    return p;
}

} // namespace

class AddressBook : public PlatformTest {
protected:
    // The access answer is static and would outlast the test, so it is cleared here for the next
    // one.
    void TearDown() override
    {
        ABAddressBook::setAccessGranted(std::nullopt);
        PlatformTest::TearDown();
    }
    // Stores `people` through one handle.
    static void store(const QList<ABPerson>& people)
    {
        ABAddressBook book;
        for (const ABPerson& p : people)
            book.addRecord(p);
        ASSERT_TRUE(book.save());
    }
};

TEST_F(AddressBook, AccessIsAnsweredLaterOnTheMainThread)
{
    for (const bool granted : {true, false}) {
        ABAddressBook::setAccessGranted(granted);
        ABAddressBook book;
        int calls = 0;
        // Starts as the opposite of the expected answer, so the check below passes only if the
        // callback really set it.
        bool answer = !granted;
        QThread* thread = nullptr;
        book.requestAccess(nullptr, [&](bool g) {
            ++calls;
            answer = g;
            thread = QThread::currentThread();
        });
        EXPECT_EQ(calls, 0) << "never on the caller's stack";
        ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
        // Keeps pumping after the first call so that a second one would be counted.
        pump(20);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(answer, granted);
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
}

TEST_F(AddressBook, AnAnswerForAGoneContextIsDropped)
{
    ABAddressBook book;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    book.requestAccess(context.get(), [&](bool) { ++calls; });
    // The context goes before the event loop has run, so the answer is still pending when its
    // receiver disappears. It must then be discarded, not delivered late.
    context.reset();
    pump(50);
    EXPECT_EQ(calls, 0);
}

TEST_F(AddressBook, SavedPeopleKeepTheirNamesAndLabelledNumbersInOrder)
{
    ABPerson p = person(QStringLiteral("Toot"), QStringLiteral("Toot"));
    p.phones = {{QStringLiteral("Tootle 1"), QStringLiteral("010-1")}, {QStringLiteral("Tootle 2"), QStringLiteral("010-2")}};
    // Two people go through one save, so the checks below also cover their order in the file and
    // that each gets a record id of its own.
    store({p, person(QStringLiteral("三"), QStringLiteral("张"))});
    const QList<ABPerson> stored = ABAddressBook::storedPeople();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).phones, p.phones);
    EXPECT_EQ(stored.at(0).firstName, QStringLiteral("Toot"));
    EXPECT_EQ(stored.at(1).lastName, QStringLiteral("张"));
    EXPECT_NE(stored.at(0).recordId, stored.at(1).recordId);
    EXPECT_TRUE(stored.at(1).modified.isValid());
    EXPECT_TRUE(isPrivateFile(ABAddressBook::filePath()));
}

TEST_F(AddressBook, TwoHandlesLoseNothing)
{
    // Both handles exist before either saves, so the second knows nothing of the first one's
    // record. Its save must add to what the file holds by then; writing only its own view would
    // leave one person instead of two.
    ABAddressBook first;
    ABAddressBook second;
    first.addRecord(person(QStringLiteral("A"), QStringLiteral("a")));
    second.addRecord(person(QStringLiteral("B"), QStringLiteral("b")));
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(second.save());
    EXPECT_EQ(ABAddressBook::storedPeople().size(), 2);
    EXPECT_FALSE(second.hasUnsavedChanges());
}

TEST_F(AddressBook, NothingIsWrittenWithoutAccessOrBeforeSave)
{
    ABAddressBook book;
    book.addRecord(person(QStringLiteral("A"), QStringLiteral("a")));
    // An added record is visible through its own handle at once, but reaches the file only with
    // save().
    EXPECT_EQ(book.people().size(), 1);
    EXPECT_TRUE(ABAddressBook::storedPeople().isEmpty());
    ABAddressBook::setAccessGranted(false);
    EXPECT_FALSE(book.save());
    EXPECT_FALSE(QFile::exists(ABAddressBook::filePath()));
    // A refused save keeps the pending record, so it is not lost and the handle still reports it
    // as unsaved.
    EXPECT_TRUE(book.hasUnsavedChanges());
}

TEST_F(AddressBook, ADamagedFileReadsAsEmpty)
{
    {
        // The inner block closes the file, which flushes the damaged text to disk before it is
        // read back.
        QFile file(ABAddressBook::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{not json");
    }
    EXPECT_TRUE(ABAddressBook::storedPeople().isEmpty());
    // Damage must not block later use: saving over the broken file gives a readable one with just
    // the new person.
    store({person(QStringLiteral("A"), QStringLiteral("a"))});
    EXPECT_EQ(ABAddressBook::storedPeople().size(), 1);
}

TEST_F(AddressBook, TheHelperSearchesEveryNameIgnoringCaseAndDiacritics)
{
    store({person(QStringLiteral("Toot"), QStringLiteral("Toot")), person(QStringLiteral("Zoë"), QStringLiteral("TOOTSIE")),
           person(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("tóot")),
           person(QStringLiteral("x"), QStringLiteral("y"), QString(), QStringLiteral("Mr Toot")),
           person(QStringLiteral("Tom"), QStringLiteral("Otto"))});
    AddressBookHelper helper;
    EXPECT_TRUE(helper.contacts().isEmpty()) << "nothing cached before a refresh";
    // The helper answers from its own copy of the contacts, which stays empty until refresh()
    // reads the address book.
    helper.refresh();
    ASSERT_EQ(helper.contacts().size(), 5);
    struct Case {
        QString first;
        QString second;
        int expected;
    };
    // Both words must match, each in any of a person's names and also as part of one. "Toot" finds
    // Toot, TOOTSIE, tóot and the nickname Mr Toot, but not Tom Otto, which makes four. "Toot"
    // with "Mr" leaves only the person with that nickname.
    const QList<Case> cases{{QStringLiteral("Toot"), QStringLiteral("Toot"), 4},
                            {QStringLiteral("zoe"), QStringLiteral("toot"), 1},
                            {QStringLiteral("TOM"), QStringLiteral("otto"), 1},
                            {QStringLiteral("Toot"), QStringLiteral("Mr"), 1},
                            {QStringLiteral("nobody"), QString(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(helper.contactsMatching(c.first, c.second).size(), c.expected)
            << c.first.toStdString() << "/" << c.second.toStdString();
}
