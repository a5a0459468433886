#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// The data files of a demo company's folder (company.json, customers.json,
// records.json, messages.json, home.json, ...), each read whole and checked
// when the data set is loaded, with the people of company.json placed in its
// org chart. The calendar moves their dates to the data set's today
// (DemoCalendar::moveDatesToDataSetToday); every other part of the data set
// reads them as they are then.
class DemoDataFiles final {
public:
    // Reads and checks every data file; "" when all are sound, else what is
    // wrong, naming the file.
    QString load(const QString& folder);

    const QJsonObject& company() const { return company_; }
    const QJsonObject& customers() const { return customers_; }
    const QJsonObject& records() const { return records_; }
    const QJsonObject& deals() const { return deals_; }
    const QJsonObject& detail() const { return detail_; }
    const QJsonObject& heads() const { return heads_; }
    const QJsonObject& fieldwork() const { return fieldwork_; }
    const QJsonObject& profileData() const { return profileData_; }
    const QJsonObject& messages() const { return messages_; }
    const QJsonObject& briefings() const { return briefings_; }
    const QJsonObject& briefingSums() const { return briefingSums_; }
    const QJsonObject& home() const { return home_; }
    const QJsonObject& choosers() const { return choosers_; }
    const QJsonObject& payments() const { return payments_; }
    // The files whose full dates are moved to the data set's today (all but
    // company.json).
    QList<QJsonObject*> datedFiles();

    // The demo account of company.json, and the second account, whose mobile
    // number is not bound ("" when the data set has none).
    QString accountPhone() const;
    QString accountPassword() const;
    QString unboundPhone() const;
    QString unboundPassword() const;
    // The company served: the first of company.json's companies.
    QString companyId() const;

    // A company's name as it is known in talk: without "(股份)有限公司".
    static QString spokenName(QString name);

private:
    // "" when no data file types what the service works out (a deal's paid
    // total) or writes a comment in keys the client does not read; else what is wrong.
    QString typedFields(const QString& folder) const;
    // Why the data refuses to load for typing a right or a relation the
    // service works out per asker (heads.json, profile.json); "" when none.
    QString typedRightsIn(const QString& folder) const;
    // Gives each colleague the department of the org chart, and each account
    // its person's department and title (load()).
    void placePeopleInTheChart();

    QJsonObject company_;
    QJsonObject customers_;
    QJsonObject records_;
    QJsonObject deals_;
    QJsonObject detail_;
    QJsonObject heads_;
    QJsonObject fieldwork_;
    QJsonObject profileData_;
    QJsonObject messages_;
    QJsonObject briefings_;
    QJsonObject briefingSums_;
    QJsonObject home_;
    QJsonObject choosers_;
    QJsonObject payments_;
};
