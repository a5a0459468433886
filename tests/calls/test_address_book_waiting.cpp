// The address book's stand-in as the phone-book chooser needs it: an access
// question nobody has answered yet, and entries that are no person.
#include "CrmTest.h"

#include "device/ABAddressBook.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

class AddressBookWaiting : public CrmTest {
protected:
    void TearDown() override
    {
        // The access answer is static, shared by every book, so it goes back to unset here;
        // otherwise one test's grant or refusal would reach the next.
        ABAddressBook::setAccessGranted(std::nullopt);
        CrmTest::TearDown();
    }
};

TEST_F(AddressBookWaiting, AHeldQuestionIsAnsweredWhenReleased)
{
    for (const bool granted : {true, false}) {
        // The opposite answer is set first, so the final comparison shows that the value comes
        // from the release and not from this setting.
        ABAddressBook::setAccessGranted(!granted);
        ABAddressBook::holdAccessAnswers();
        ABAddressBook book;
        QList<bool> answers;
        book.requestAccess(nullptr, [&](bool g) { answers.append(g); });
        auto gone = std::make_unique<QObject>();
        book.requestAccess(gone.get(), [&](bool g) { answers.append(g); });
        // The second question loses its context object while it is held. It still counts as
        // waiting, but its callback must not run, so one answer arrives for two questions.
        gone.reset();
        pump(50);
        EXPECT_TRUE(answers.isEmpty()) << "nobody has answered yet";
        EXPECT_EQ(ABAddressBook::waitingAccessQuestions(), 2);
        ABAddressBook::releaseAccessAnswers(granted);
        EXPECT_TRUE(answers.isEmpty()) << "never on the releaser's stack";
        ASSERT_TRUE(pumpUntil([&] { return !answers.isEmpty(); }));
        // Leaves time for a wrong second answer to turn up before the list is compared.
        pump(20);
        EXPECT_EQ(answers, QList<bool>{granted});
        EXPECT_EQ(ABAddressBook::waitingAccessQuestions(), 0);
        // Released: a later question is answered as before.
        book.requestAccess(nullptr, [&](bool g) { answers.append(g); });
        ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
        EXPECT_EQ(answers.last(), granted);
    }
}

TEST_F(AddressBookWaiting, AnEntryIsAPersonUnlessSavedAsNone)
{
    ABAddressBook::setAccessGranted(true);
    ABPerson person;
    person.firstName = QStringLiteral("三");
    person.lastName = QStringLiteral("张");
    ABPerson company;
    company.lastName = QStringLiteral("远航商贸");
    company.isPerson = false;
    ABAddressBook book;
    book.addRecord(person);
    book.addRecord(company);
    ASSERT_TRUE(book.save());
    const QList<ABPerson> people = ABAddressBook::storedPeople();
    ASSERT_EQ(people.size(), 2);
    EXPECT_TRUE(people.at(0).isPerson);
    // The flag has to survive save() and the reading back; the default of a new ABPerson is true.
    EXPECT_FALSE(people.at(1).isPerson);
    EXPECT_TRUE(ABPerson().isPerson);
}
