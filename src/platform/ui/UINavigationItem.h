#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class UIBarButtonItem;
class UIView;

// What a screen shows in the navigation bar while it is on top: a title or a
// title view, left and right bar button items, and the back item that the
// next screen's back button uses. Items and the title view set here belong
// to the navigation item.
class UINavigationItem final : public QObject {
    Q_OBJECT
public:
    explicit UINavigationItem(QObject* parent = nullptr);
    ~UINavigationItem() override;

    QString title() const;
    void setTitle(const QString& title);
    UIView* titleView() const;
    void setTitleView(UIView* view);

    UIBarButtonItem* leftBarButtonItem() const;
    void setLeftBarButtonItem(UIBarButtonItem* item, bool animated = false);
    UIBarButtonItem* rightBarButtonItem() const;
    void setRightBarButtonItem(UIBarButtonItem* item, bool animated = false);
    // Left items from the outer edge inwards; right items from the outer edge inwards.
    QList<UIBarButtonItem*> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<UIBarButtonItem*>& items, bool animated = false);
    QList<UIBarButtonItem*> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<UIBarButtonItem*>& items, bool animated = false);

    // The item the back button of the screen pushed after this one shows.
    UIBarButtonItem* backBarButtonItem() const;
    void setBackBarButtonItem(UIBarButtonItem* item);
    bool hidesBackButton() const;
    void setHidesBackButton(bool hides, bool animated = false);
    // When true, left items show beside the back button instead of replacing it.
    bool leftItemsSupplementBackButton() const;
    void setLeftItemsSupplementBackButton(bool supplements);

Q_SIGNALS:
    void changed();

private:
    void adopt(UIBarButtonItem* item);
    void release(const QList<QPointer<UIBarButtonItem>>& items, const QList<UIBarButtonItem*>& keep);
    static QList<UIBarButtonItem*> alive(const QList<QPointer<UIBarButtonItem>>& items);

    QString title_;
    QPointer<UIView> titleView_;
    QList<QPointer<UIBarButtonItem>> left_;
    QList<QPointer<UIBarButtonItem>> right_;
    QPointer<UIBarButtonItem> back_;
    bool hidesBack_ = false;
    bool supplementsBack_ = false;
};
