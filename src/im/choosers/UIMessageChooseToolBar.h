#pragma once

#include "toolkit/bars/KRVToolbarMessage.h"

#include <QVariantList>

// The source bar of the colleague choosers: four equal entries (部门, 团队,
// 讨论组, 关注) whose taps go to the owner with the entry's tag (0 to 3) on
// the recogniser's view. Which screen a tap opens is the owner's choice; the
// bar never marks an entry as chosen.
class UIMessageChooseToolBar final : public KRVToolbarMessage {
    Q_OBJECT
public:
    static constexpr int kItemCount = 4;
    static constexpr double kImageHeight = 32;

    explicit UIMessageChooseToolBar(const QRectF& frame, QWidget* parent = nullptr);

    using KRVToolbarMessage::addTarget;
    // Fills and wires the entries from one dictionary per entry, in order:
    // "imageName" (default "") and "title" (default "title").
    void addTarget(QObject* target, const std::function<void(UIGestureRecognizer*)>& action,
                   const QVariantList& nameArray);
    // No entry is ever highlighted.
    void resetBar(int index) override;

    int numberOfItemsInKRVToolbar(KRVToolbar* bar) override;
    int widthOfSeparatorsInKRVToolbar(KRVToolbar* bar) override;
    UIView* separatorViewAtIndex(KRVToolbar* bar, int index) override;
    KRVToolbarItem* barItemAtIndex(KRVToolbar* bar, int index) override;
};
