#pragma once

#include "toolkit/bars/KRVToolbarMessage.h"

// Two text tabs; the chosen one has a blue caption and an underline, the
// other a grey caption. A thin grey line stands between the tabs.
class KRVToolbarZoneShowTab final : public KRVToolbarMessage {
    Q_OBJECT
public:
    // Builds the tabs and chooses tab 0.
    explicit KRVToolbarZoneShowTab(const QRectF& frame, QWidget* parent = nullptr);

    void resetBar(int index) override;
    // Hides the top line; the captions take the names of `nameArray`.
    void addTarget(QObject* target, const std::function<void(UIGestureRecognizer*)>& action,
                   const QStringList& nameArray) override;

    int numberOfItemsInKRVToolbar(KRVToolbar* bar) override;
    UIView* separatorViewAtIndex(KRVToolbar* bar, int index) override;
    KRVToolbarItem* barItemAtIndex(KRVToolbar* bar, int index) override;

    static QColor chosenColor();
    static QColor otherColor();
};
