#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One labelled value of a multi-value property (a phone number and its label).
struct ABLabeledValue {
    QString label;
    QString value;

    bool operator==(const ABLabeledValue&) const = default;
};

// A postal address of a person; empty parts are absent.
struct ABPostalAddress {
    QString label;
    QString country;
    QString state;
    QString city;
    QString street;

    bool operator==(const ABPostalAddress&) const = default;
};

// An instant-messaging account of a person ("QQ" and the like).
struct ABInstantMessage {
    QString label;
    QString service;
    QString username;

    bool operator==(const ABInstantMessage&) const = default;
};

// A person record of the address book. A record made here has no id until
// the address book it was added to is saved. The birthday keeps a month and
// a day; its year means nothing.
struct ABPerson {
    int recordId = 0;
    QString firstName;  // the given name
    QString lastName;   // the family name
    QString middleName;
    QString nickname;
    QList<ABLabeledValue> phones;
    QDateTime modified;
    QString organization;
    std::optional<QDate> birthday;
    QList<ABLabeledValue> emails;
    QList<ABPostalAddress> addresses;
    QList<ABInstantMessage> instantMessages;
    QByteArray imageData;
    // No for an entry of the book that is no person (a company's card).
    bool isPerson = true;
};

// The labels of a person's values.
namespace ABLabel {
inline constexpr const char* kPhoneMain = "main";
inline constexpr const char* kPhoneMobile = "mobile";
inline constexpr const char* kWork = "work";
} // namespace ABLabel

// The phone's address book, kept as a JSON file in the application's data
// folder (Library/AddressBook.json). A handle reads the file when it is
// made and again on revert(); records added to it join the file on save(),
// after the people another handle saved meanwhile, so no save loses one.
// Access is a setting: granted unless CRM_ADDRESS_BOOK_ACCESS is "denied",
// or as a test sets it. Main thread.
class ABAddressBook final {
public:
    ABAddressBook();

    // Asks whether the address book may be read; `completion` receives the
    // answer later on the main thread, never on the caller's stack (nothing
    // waits for a person). Dropped when `context` has gone by then.
    void requestAccess(QObject* context, std::function<void(bool granted)> completion) const;

    // The people of the file as read, then those added and not saved yet.
    QList<ABPerson> people() const;
    // Re-reads the file; unsaved additions stay.
    void revert();
    void addRecord(const ABPerson& person);
    bool hasUnsavedChanges() const { return !added_.isEmpty(); }
    // Writes the unsaved additions after the file's people, each with a new
    // id and the time of the save. False when the file could not be written
    // (the additions stay unsaved) or without access.
    bool save();

    static QString filePath();
    static bool accessGranted();
    // Overrides the setting; nothing restores it.
    static void setAccessGranted(std::optional<bool> granted);
    // While held, access questions wait for an answer, as when the person
    // has not answered the system's question yet; releasing gives the
    // waiting ones (and the later ones) that answer.
    static void holdAccessAnswers();
    static void releaseAccessAnswers(bool granted);
    static int waitingAccessQuestions();
    // The people stored in the file now.
    static QList<ABPerson> storedPeople();
    // Tests: how many access questions were asked since the start.
    static int accessRequestCount();

    static constexpr const char* kAccessSetting = "CRM_ADDRESS_BOOK_ACCESS";

private:
    QList<ABPerson> stored_;
    QList<ABPerson> added_;
};
