#pragma once

#include "shell/messenger/UIMainViewController.h"

#include <QStringList>
#include <QVariantMap>

// A list of people in pinyin letter sections: the data array holds one list
// of records per section and `arrayOfCharacters` the sections' titles, which
// the side index shows. The choosers of colleagues, phone-book entries and
// team members read their rows this way. Main thread.
class PinyinSectionedList : public UIMainViewController {
    Q_OBJECT
public:
    explicit PinyinSectionedList(QObject* parent = nullptr);

    QStringList arrayOfCharacters;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    QString titleForHeaderInSection(UITableView* tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView* tableView) override;
    int sectionForSectionIndexTitle(UITableView* tableView, const QString& title, int index) override;

protected:
    // The record of a row; empty when there is none.
    QVariantMap recordAt(const IndexPath& indexPath) const;
};
