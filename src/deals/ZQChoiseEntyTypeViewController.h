#pragma once

#include "shell/ZQListViewController.h"

#include <QList>
#include <QStringList>
#include <functional>

class UINavigationController;

// Picks one value of a small fixed list, made from its resource
// "ZQChoiseEntyTypeViewController". Kinds: 0 deal source ("生意来源"), 1
// contact role ("角色关系"), 2 closeness ("亲密程度"), 3 customer level
// ("客户级别"); any other kind shows no title and no rows. The current value
// comes in as its text and is shown marked; the chosen value goes back
// through `backSelectData` as (text, row number from 1, code), at most once,
// just before the picker closes.
class ZQChoiseEntyTypeViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQChoiseEntyTypeViewController";
    using BackSelectData = std::function<void(const QString& text, int rowNumber, const QString& code)>;

    explicit ZQChoiseEntyTypeViewController(QObject* parent = nullptr);
    ~ZQChoiseEntyTypeViewController() override;

    quint64 iChoiseEntyType = 0;
    QString iShowText;
    bool canClicked = false;
    BackSelectData backSelectData;

    // Rows [image name, text, mark "0"/"1", code].
    const QList<QStringList>& iAllArray() const { return iAllArray_; }
    // The remembered row; the number of rows when none.
    int selectNum() const { return selectNum_; }

    // Pushes a picker of `kind` on `navigation` with `shown` marked; the
    // choice goes to `chosen`. Null without a navigation.
    static ZQChoiseEntyTypeViewController* pushOn(UINavigationController* navigation, quint64 kind,
                                                  const QString& shown, BackSelectData chosen);

    // The title of a kind ("" for an unknown kind).
    static QString titleOfKind(quint64 kind);

    void dataInit();
    void back();

    void viewDidLoad() override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    void hand(int row);

    QList<QStringList> iAllArray_;
    int selectNum_ = 0;
};
