#pragma once

#include "ui/UICollectionView.h"
#include "ui/UIViewController.h"

// A screen whose view is a collection view, with the screen as its data
// source and delegate. Subclasses override the data-source and delegate
// operations (and may adopt UICollectionViewDelegateFlowLayout as well).
//
// With clearsSelectionOnViewWillAppear (on by default) the selection is
// cleared when the screen appears again (on return from a screen above it);
// a selection made before the first appearance stays.
class UICollectionViewController : public UIViewController,
                                   public UICollectionViewDataSource,
                                   public virtual UICollectionViewDelegate {
    Q_OBJECT
public:
    // A null layout: a new flow layout. The screen's collection view owns it.
    explicit UICollectionViewController(UICollectionViewLayout* layout = nullptr, QObject* parent = nullptr);
    ~UICollectionViewController() override;

    // Loads the view on first access.
    UICollectionView* collectionView();
    UICollectionViewLayout* collectionViewLayout();

    bool clearsSelectionOnViewWillAppear() const;
    void setClearsSelectionOnViewWillAppear(bool clears);

    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<UICollectionViewLayout> layout_;
    bool clearsSelection_ = true;
    bool appeared_ = false;
};
