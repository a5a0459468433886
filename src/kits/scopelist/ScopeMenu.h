#pragma once

#include "records/CrmObject.h"
#include "ui/UIViewController.h"

#include <QPointer>
#include <QString>
#include <functional>

class UIButton;
class UIViewController;

// The scope menu that drops from a screen's title button ("全部…", "我负责…",
// …, "按部门查看"), as the CRM lists and the work map show it. It holds the
// open menu; the next opening discards the old one after the current event,
// since the old menu may be the one calling.
class ScopeMenu final {
public:
    enum class Choice {
        Unchanged,  // the row already shown: the menu only closes
        Department, // the department row: the screen opens its picker
        Scope,      // another row: `code` is its scope code (empty if it has none)
    };
    struct Chosen {
        Choice choice = Choice::Unchanged;
        QString code;
    };

    // A tapped row of the open menu: the row and its full text.
    using Tapped = std::function<void(qint64 row, const QString& title)>;

    UIViewController* controller() const { return controller_.data(); }
    bool isOpen() const;

    // Opens a new menu of `kind` under `titleButton`, or closes the open one.
    void toggle(UIViewController* host, ScopeMenuKind kind, UIButton* titleButton, Tapped tapped);
    void open(UIViewController* host, ScopeMenuKind kind, UIButton* titleButton, Tapped tapped);
    void close(UIButton* titleButton);

    // A tapped row: closes the menu and, but for the department row (whose
    // title the pick decides), puts the row's scope on the title by `setTitle`.
    Chosen choose(qint64 row, const QString& title, UIButton* titleButton,
                  const std::function<void(const QString&)>& setTitle);

    // A row's text without its count: "全部客户（12）" → "全部客户".
    static QString scopeOfRowText(const QString& rowText);
    // The noun of a kind's rows ("客户" for the customers, "我的部门" for the departments).
    static QString nounOfKind(ScopeMenuKind kind);

private:
    void discard();

    QPointer<UIViewController> controller_;
};
