#pragma once

#include "ui/UICollectionViewLayoutAttributes.h"
#include "ui/UIView.h"

#include <QString>

// A view a collection view reuses: the base of its cells and of its section
// headers and footers. A view that scrolls out goes to the reuse queue of its
// identifier; prepareForReuse() runs before it is handed out again.
class UICollectionReusableView : public UIView {
    Q_OBJECT
public:
    explicit UICollectionReusableView(QWidget* parent = nullptr);
    explicit UICollectionReusableView(const QRectF& frame, QWidget* parent = nullptr);
    ~UICollectionReusableView() override;

    // The identifier it was dequeued under; set by the collection view.
    QString reuseIdentifier() const;
    void setReuseIdentifier(const QString& identifier);

    // Called before the view is handed out again by a dequeue call.
    virtual void prepareForReuse();
    // Called with the attributes the layout gives the view before it is shown
    // (after its frame was set).
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes& attributes);

private:
    QString reuseIdentifier_;
};
