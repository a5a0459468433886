#pragma once

#include "toolkit/bars/KRVToolbar.h"

// Three plain slots 10 points apart holding the bar's own comment, favourite
// and share items, which the owner fills (images, captions, tap targets).
class KRVToolbarShow final : public KRVToolbar, public KRVToolbarDelegate {
    Q_OBJECT
public:
    explicit KRVToolbarShow(const QRectF& frame, QWidget* parent = nullptr);

    KRVToolbarItem* commentItem() const;
    void setCommentItem(KRVToolbarItem* item);
    KRVToolbarItem* favoriteItem() const;
    void setFavoriteItem(KRVToolbarItem* item);
    KRVToolbarItem* shareItem() const;
    void setShareItem(KRVToolbarItem* item);

    int numberOfItemsInKRVToolbar(KRVToolbar* bar) override;
    int widthOfSeparatorsInKRVToolbar(KRVToolbar* bar) override;
    UIView* separatorViewAtIndex(KRVToolbar* bar, int index) override;
    KRVToolbarItem* barItemAtIndex(KRVToolbar* bar, int index) override;
    int alignmentOfKRVToolbar(KRVToolbar* bar) override;

private:
    static void keep(QPointer<KRVToolbarItem>& slot, KRVToolbarItem* item);

    QPointer<KRVToolbarItem> commentItem_;
    QPointer<KRVToolbarItem> favoriteItem_;
    QPointer<KRVToolbarItem> shareItem_;
};
