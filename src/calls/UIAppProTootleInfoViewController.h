#pragma once

#include "shell/messenger/UIMainViewController.h"

#include <QColor>
#include <QPointer>

class NSAttributedString;
class UILabel;

// The company's call minutes of this month: the used and the remaining
// minutes side by side over a bar whose grey part marks the used share.
// Created plainly and pushed by the call participant chooser; the space comes
// from the signed-in account. A pull-down asks again; nothing is cached.
class UIAppProTootleInfoViewController final : public UIMainViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "UIAppProTootleInfoViewController";
    // 80 for the texts and the bars, and room for the rule under them (a
    // view draws nothing outside itself).
    static constexpr double kCardHeight = 85;
    static constexpr double kMargin = 15;
    static constexpr double kTextHeight = 22;
    static constexpr double kBarTop = 52;
    static constexpr double kBarHeight = 12;

    explicit UIAppProTootleInfoViewController(QObject* parent = nullptr);
    ~UIAppProTootleInfoViewController() override;

    QPointer<UILabel> usedTimeLabel;
    QPointer<UILabel> restTimeLabel;
    QPointer<UILabel> totalTimeBarLabel;
    QPointer<UILabel> usedTimeBarLabel;
    QPointer<UILabel> totalTimeLabel;

    bool prevInit() override;
    void viewDidLoad() override;
    bool needHeaderRefreshing() override { return true; }
    bool needFooterRefreshing() override { return false; }
    void initTopToolbarView() override;
    void initBottomToolbarView() override {}
    void loadData() override;
    void updateData();

    // The used share of the month's minutes, held within [0, 1]: an account
    // without minutes shows no grey, one that reports more left than it had
    // shows no grey either, and the grey never runs past the bar.
    static double usedFraction(qint64 total, qint64 rest);
    // `format` holds one "%1"; the number with the space on each side of it
    // is drawn in `highlight` at 20 points, the rest in grey.
    static NSAttributedString minutesText(const QString& format, qint64 minutes, const QColor& highlight);

    // The card stands alone: the table under it has no rows.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    void initTitle(const QString& title) override;
};
