#pragma once

#include "toolkit/bars/KRVToolbar.h"

#include <QStringList>

class UIGestureRecognizer;

// Four image tabs, each with a red dot, 1 point apart; the chosen tab shows
// its "-hover" image and an underline. Its own delegate. Items bear their
// slot index as tag.
//
// A class derived from it builds with the protected constructor and then
// calls reloadData() and resetBar(0) itself, so that its own slots and its
// own way of marking the chosen tab are used.
class KRVToolbarMessage : public KRVToolbar, public KRVToolbarDelegate {
    Q_OBJECT
public:
    static constexpr int kUnderlineTag = 9999;

    // Builds the tabs and chooses tab 0.
    explicit KRVToolbarMessage(const QRectF& frame, QWidget* parent = nullptr);
    // Only the delegate is set; the owner calls reloadData when ready.
    static KRVToolbarMessage* initWithFrameSimple(const QRectF& frame);

    // Marks the tab at `index` as chosen.
    virtual void resetBar(int index);
    // Chooses the tab whose item the recogniser sits on.
    void select(UIGestureRecognizer* recognizer);
    // Wires every item's tap to `target` and `action` and adds the underlines.
    virtual void addTarget(QObject* target, const std::function<void(UIGestureRecognizer*)>& action,
                           const QStringList& nameArray);

    int numberOfItemsInKRVToolbar(KRVToolbar* bar) override;
    int widthOfSeparatorsInKRVToolbar(KRVToolbar* bar) override;
    UIView* separatorViewAtIndex(KRVToolbar* bar, int index) override;
    KRVToolbarItem* barItemAtIndex(KRVToolbar* bar, int index) override;
    int alignmentOfKRVToolbar(KRVToolbar* bar) override;

protected:
    struct Simple {};
    KRVToolbarMessage(const QRectF& frame, Simple, QWidget* parent = nullptr);

    // Runs `step` on the shown item of every slot the bar has, with its index.
    void forEachItem(const std::function<void(KRVToolbarItem* item, int index)>& step);
    // The grey underline of the chosen tab, added to `item` (shown for item 0 only).
    static void addUnderline(KRVToolbarItem* item, int index);
    static void showUnderline(KRVToolbarItem* item, bool shown);
};
